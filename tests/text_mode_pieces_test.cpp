// SPDX-License-Identifier: MIT
// Each set of vector pieces of text mode the processor can run, finished a
// byte at a time as the translations finish them, against the translation
// done a byte at a time all through: a CR, an LF or a CR LF at every place
// about the edges of the pieces, text that is all line ends, random text
// dense in them, and the output written into no more than its room.
#include "windows_text/text_mode.h"
#include "windows_text/text_mode_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct pieces_path {
	const char *name;
	const byte_pieces *pieces;
};

// The sets of vector pieces the processor can run, as the choice sees them.
std::vector<pieces_path> paths_here()
{
	std::vector<pieces_path> paths;
	for (int set = pieces_sse2; set < pieces_set_count; set++)
		if (pieces_available(pieces_set(set)))
			paths.push_back(
				{pieces_name(pieces_set(set)), &pieces_of(pieces_set(set))});
	return paths;
}

std::string without_cr_before_lf(const std::string &text)
{
	std::string out;
	for (size_t i = 0; i < text.size(); i++)
		if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
			out += text[i];
	return out;
}

std::string with_cr_before_lf(const std::string &text)
{
	std::string out;
	for (char c : text) {
		if (c == '\n')
			out += '\r';
		out += c;
	}
	return out;
}

bool is_cr_or_ctrl_z(char byte)
{
	return byte == '\r' || byte == '\x1a';
}

// Where the search for a CR or a Ctrl-Z ends once the pieces have gone as far
// as they go; it fails the test when they went past one.
size_t found_at(const byte_pieces &pieces, const std::string &text)
{
	const char *const start = text.data(), *const end = start + text.size();
	const char *at = pieces.skip_to_cr_or_ctrl_z(start, end);
	EXPECT_LE(at, end);
	EXPECT_EQ(std::find_if(start, at, is_cr_or_ctrl_z), at) << "the pieces went past a match";
	while (at < end && !is_cr_or_ctrl_z(*at))
		at++;
	return size_t(at - start);
}

// The text compacted in place, read from 16 bytes or more behind where its
// output goes: the pieces are called once 16 CRs have been dropped, and stop
// before a Ctrl-Z.
std::string compacted(const byte_pieces &pieces, const std::string &text, size_t behind)
{
	std::vector<char> block(behind + text.size());
	std::copy(text.begin(), text.end(), block.begin() + long(behind));
	const char *from = block.data() + behind, *const end = block.data() + block.size();
	char *to = block.data();
	pieces.compact(from, end, to);
	const size_t moved = size_t(from - (block.data() + behind));
	EXPECT_EQ(text.find('\x1a'), text.find('\x1a', moved)) << "the pieces went past a Ctrl-Z";
	for (; from < end; from++)
		if (!(*from == '\r' && from + 1 < end && from[1] == '\n'))
			*to++ = *from;
	return std::string(block.data(), to);
}

// The text expanded into the room expansion_room gives it, less what held
// bytes take; what follows the room must stay as it was.
std::string expanded(const byte_pieces &pieces, const std::string &text)
{
	const size_t room = expansion_room(text.size()) - 2 * most_output_held, past = 64;
	std::vector<char> out(room + past, '#');
	const char *from = text.data(), *const end = from + text.size();
	char *to = out.data();
	pieces.expand(from, end, to);
	for (; from < end; from++) {
		if (*from == '\n')
			*to++ = '\r';
		*to++ = *from;
	}
	EXPECT_EQ(std::string(out.end() - past, out.end()), std::string(past, '#'))
		<< "written past the room";
	return std::string(out.data(), to);
}

void expect_translated(const pieces_path &path, const std::string &text)
{
	const byte_pieces &pieces = *path.pieces;
	const size_t stop = text.find_first_of("\r\x1a");
	ASSERT_EQ(found_at(pieces, text), stop == std::string::npos ? text.size() : stop)
		<< path.name << ", text " << testing::PrintToString(text);
	for (size_t behind : {16, 17, 31, 32, 33, 64})
		ASSERT_EQ(compacted(pieces, text, behind), without_cr_before_lf(text))
			<< path.name << ", behind " << behind << ", text "
			<< testing::PrintToString(text);
	ASSERT_EQ(expanded(pieces, text), with_cr_before_lf(text))
		<< path.name << ", text " << testing::PrintToString(text);
}

// The text mode takes the fastest set here; the line names the sets run and
// the one taken, for CI to hold to what the processor it emulates has.
TEST(TextModePieces, TheFastestHereIsTaken)
{
	std::string run;
	for (const pieces_path &path : paths_here())
		run += std::string(" ") + path.name;
	pieces_set taken = pieces_set_count;
	for (int set = 0; set < pieces_set_count; set++)
		if (pieces_available(pieces_set(set)) &&
		    &pieces_of(pieces_set(set)) == &chosen_byte_pieces())
			taken = pieces_set(set);
	std::cout << "text-mode pieces run:" << run << "; chosen: " << pieces_name(taken) << "\n";
	EXPECT_EQ(taken, fastest_pieces());
}

TEST(TextModePieces, LineEndsAtEveryPlaceAboutThePieces)
{
	const std::vector<pieces_path> paths = paths_here();
	if (paths.empty())
		GTEST_SKIP() << "no vector pieces on this processor";
	for (const pieces_path &path : paths) {
		for (size_t size = 0; size <= 200; size++) {
			for (const std::string mark : {"\n", "\r", "\r\n", "\x1a"}) {
				for (size_t at = 0; at + mark.size() <= size; at++) {
					std::string text(size, 'a');
					text.replace(at, mark.size(), mark);
					expect_translated(path, text);
				}
			}
			expect_translated(path, std::string(size, '\n'));
			std::string crlf;
			while (crlf.size() <= size)
				crlf += "\r\n";
			expect_translated(path, crlf.substr(0, size));
			expect_translated(path, crlf.substr(1, size));
		}
	}
}

TEST(TextModePieces, RandomTextDenseInLineEnds)
{
	const std::vector<pieces_path> paths = paths_here();
	if (paths.empty())
		GTEST_SKIP() << "no vector pieces on this processor";
	std::mt19937 random(5);
	const char alphabet[] = {'\r', '\n', 'a', ' ', '\x1a', '\0', '\xff'};
	for (int trial = 0; trial < 2000; trial++) {
		std::string text(random() % 700, 'a');
		const unsigned kinds = 2 + random() % (sizeof alphabet - 1);
		for (char &c : text)
			c = alphabet[random() % kinds];
		for (const pieces_path &path : paths)
			expect_translated(path, text);
	}
}

} // namespace
