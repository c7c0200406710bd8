// SPDX-License-Identifier: MIT
// Text mode written as plainly as it can be, and drivers that take the
// translations of text_mode.h through reads in pieces and runs of output:
// what text_mode_test.cpp compares.
#ifndef DROPBLANK_TESTS_TEXT_MODE_MODEL_H
#define DROPBLANK_TESTS_TEXT_MODE_MODEL_H

#include "windows_text/text_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

inline size_t unit_size(text_units units)
{
	return units == byte_units ? 1 : 2;
}

inline unsigned unit_at(const std::string &s, size_t at, text_units units)
{
	const unsigned first = (unsigned char)s[at];
	if (units == byte_units)
		return first;
	const unsigned second = (unsigned char)s[at + 1];
	return units == utf16le_units ? first | second << 8 : first << 8 | second;
}

inline std::string unit_bytes(unsigned unit, text_units units)
{
	if (units == byte_units)
		return std::string(1, char(unit));
	const char low = char(unit & 0xff), high = char(unit >> 8);
	return units == utf16le_units ? std::string{low, high} : std::string{high, low};
}

// Text mode one unit at a time over the whole input: a Ctrl-Z ends it, a
// CR right before an LF goes, and anything else is kept, a unit cut short
// by the end included.
inline std::string model_read(const std::string &raw, text_units units)
{
	const size_t unit = unit_size(units);
	std::string text;
	size_t at = 0;
	for (; at + unit <= raw.size(); at += unit) {
		const unsigned c = unit_at(raw, at, units);
		if (c == 0x1a)
			return text;
		if (c == '\r' && at + 2 * unit <= raw.size() &&
		    unit_at(raw, at + unit, units) == '\n')
			continue;
		text.append(raw, at, unit);
	}
	return text.append(raw, at, std::string::npos);
}

// Units by their place in the text; a text of odd length that ends in an LF
// unit ended in a lone byte, which that LF unit follows.
inline std::string model_write(const std::string &text, text_units units)
{
	const size_t unit = unit_size(units);
	const bool lone_byte = unit == 2 && text.size() % 2 && text.size() >= 3 &&
			       unit_at(text, text.size() - 2, units) == '\n';
	if (lone_byte)
		return model_write(text.substr(0, text.size() - 2), units) +
		       model_write(text.substr(text.size() - 2), units);
	std::string out;
	size_t at = 0;
	for (; at + unit <= text.size(); at += unit) {
		if (unit_at(text, at, units) == '\n')
			out += unit_bytes('\r', units);
		out.append(text, at, unit);
	}
	return out.append(text, at, std::string::npos);
}

// The raw input as a stream or a file gives it: each read takes the next of
// `pieces` bytes at most, and may fail once the input reaches `fail_at`:
// every read from there, or only the first, the rest finding the end, as
// on a connection that is reset.
struct raw_input {
	const std::string *raw;
	size_t at = 0;
	std::function<size_t()> next_piece;
	size_t fail_at = std::string::npos;
	bool fails_once = false;
	bool failed = false;
	size_t calls = 0;
};

inline long read_pieces(void *context, char *to, size_t size)
{
	auto *in = static_cast<raw_input *>(context);
	in->calls++;
	if (in->failed && in->fails_once)
		return 0;
	if (in->at >= in->fail_at) {
		in->failed = true;
		return -1;
	}
	const size_t piece = std::min({in->next_piece(), size, in->raw->size() - in->at});
	memcpy(to, in->raw->data() + in->at, piece);
	in->at += piece;
	return long(piece);
}

struct read_result {
	std::string text;
	bool failed = false;
	size_t raw_read = 0; // bytes the reads had taken when the text ended
};

// Reads all the text through read_text into a block of `block_size` bytes,
// spoilt between reads; the first `pending` bytes are in the block before
// the text begins, as bytes read ahead, and go through translate_text as
// the program's do.  Reads after the end give nothing, and read no more.
inline read_result read_all(const std::string &raw, text_units units, size_t block_size,
			    std::function<size_t()> next_piece, size_t pending = 0,
			    size_t fail_at = std::string::npos, bool fails_once = false)
{
	raw_input input;
	input.raw = &raw;
	input.next_piece = next_piece;
	input.fail_at = fail_at;
	input.fails_once = fails_once;
	std::vector<char> block(block_size, '#');
	pending = std::min({pending, raw.size(), block_size});
	memcpy(block.data(), raw.data(), pending);
	input.at = pending;
	text_input in;
	start_text_input(&in, units);
	read_result result;
	result.text.append(block.data(), translate_text(&in, block.data(), pending));
	std::fill(block.begin(), block.end(), '#');
	long got;
	while ((got = read_text(&in, block.data(), block_size, read_pieces, &input)) > 0) {
		EXPECT_LE(size_t(got), block_size);
		result.text.append(block.data(), size_t(got));
		std::fill(block.begin(), block.end(), '#');
	}
	result.failed = got < 0;
	result.raw_read = input.at;
	if (!result.failed) {
		const size_t calls = input.calls;
		EXPECT_EQ(read_text(&in, block.data(), block_size, read_pieces, &input), 0);
		EXPECT_EQ(input.calls, calls) << "read on after the end";
	}
	return result;
}

// Hands the text to expand_line_feeds in runs of next_run bytes, each in a
// buffer of its own, and checks that no run's output passes the room it was
// given.
inline std::string write_all(const std::string &text, text_units units,
			     std::function<size_t()> next_run)
{
	const size_t guard = 32;
	text_output out;
	start_text_output(&out, units);
	std::string written;
	for (size_t at = 0; at < text.size();) {
		const size_t count = std::min(next_run(), text.size() - at);
		const std::vector<char> run(text.begin() + at, text.begin() + at + count);
		std::vector<char> to(expansion_room(count) + guard, '#');
		const size_t wrote = expand_line_feeds(&out, run.data(), count, to.data());
		EXPECT_LE(wrote, 2 * (count + most_output_held));
		EXPECT_EQ(std::string(to.end() - guard, to.end()), std::string(guard, '#'))
			<< "wrote past the room of a run of " << count;
		written.append(to.data(), wrote);
		at += count;
	}
	char tail[expansion_room(0)];
	return written.append(tail, finish_output(&out, tail));
}

inline const text_units all_units[] = {byte_units, utf16le_units, utf16be_units};

inline std::string units_of(std::initializer_list<unsigned> units, text_units as)
{
	std::string s;
	for (unsigned unit : units)
		s += unit_bytes(unit, as);
	return s;
}

// Random text, mostly the units that matter: CR, LF and their bytes in the
// other place of a two-byte unit, with a Ctrl-Z now and then if asked.
inline std::string random_text(std::mt19937 &random, text_units units, size_t count, bool ctrl_z)
{
	static const unsigned common[] = {'\r', '\n', '\r', '\n', ' ', 'x', 0, 0xff};
	static const unsigned wide[] = {0x0d0a, 0x0a0d, 0x0d00, 0x0a00, 0x1a00, 0xfffe, 0x2028};
	std::string s;
	while (s.size() < count) {
		const unsigned pick = random() % 200;
		unsigned unit = common[pick % 8];
		if (pick == 0 && ctrl_z)
			unit = 0x1a;
		else if (units != byte_units && pick < 40)
			unit = wide[pick % 7];
		s += unit_bytes(unit, units);
	}
	if (units != byte_units && random() % 2)
		s += char(random() % 2 ? '\r' : '\n'); // half a unit at the end
	return s;
}

inline std::function<size_t()> fixed(size_t n)
{
	return [n] { return n; };
}

// Whether two byte strings are the same; if not, where they first differ,
// without printing them whole.
inline testing::AssertionResult same_bytes(const std::string &got, const std::string &want)
{
	if (got == want)
		return testing::AssertionSuccess();
	size_t at = 0;
	while (at < got.size() && at < want.size() && got[at] == want[at])
		at++;
	const size_t from = at < 8 ? 0 : at - 8;
	return testing::AssertionFailure()
	       << got.size() << " bytes, not " << want.size() << "; they differ from " << at
	       << ": got " << testing::PrintToString(got.substr(from, 24)) << ", not "
	       << testing::PrintToString(want.substr(from, 24));
}

#endif
