// SPDX-License-Identifier: MIT
// The line logic against a plain model of the rule, on every scan path the
// machine has, with blocks of every size down to one byte.
#include "model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

std::string spaces(size_t n)
{
	return std::string(n, ' ');
}

// The range of the scan's differences of places in the narrow test build:
// lines about it and half of it show there, within kilobytes, what would go
// wrong past 2 and 4 GiB on a 32-bit machine.
const size_t narrow_range = size_t(1) << 16;

struct behaviour {
	const char *what;
	std::string input, output;
};

const std::vector<behaviour> behaviours = {
	{"empty input", "", ""},
	{"empty line between", "a\n\nb\n", "a\nb\n"},
	{"only empty lines", "\n\n\n", ""},
	{"last line without line feed", "a\nb", "a\nb\n"},
	{"no line after the final line feed", "a\n", "a\n"},
	{"spaces only", " \n" + spaces(5) + "\n" + spaces(300) + "\nz\n", "z\n"},
	{"last line of spaces without line feed", "a\n   ", "a\n"},
	{"window full of spaces", spaces(70) + "x\n", ""},
	{"window full of spaces at the end", "a\n" + spaces(70) + "x", "a\n"},
	{"window one short", spaces(69) + "x\n", spaces(69) + "x\n"},
	{"leading spaces across a word", spaces(64) + "x\n" + spaces(63) + "y\n",
	 spaces(64) + "x\n" + spaces(63) + "y\n"},
	{"long run of spaces then data", spaces(200) + "x" + spaces(100) + "\nk\n", "k\n"},
	{"indented lines kept whole", "  a  \n    b\n", "  a  \n    b\n"},
	{"tab", "\t\n  \t \n", "\t\n  \t \n"},
	{"carriage return is data", "\r\n  \r\na\r\n", "\r\n  \r\na\r\n"},
	{"zero byte is data", std::string("\0\n  \0\n", 6), std::string("\0\n  \0\n", 6)},
	{"zero byte inside a line", std::string("ab\0cd\n", 6), std::string("ab\0cd\n", 6)},
	{"byte 255 is data",
	 "\xff\na\xff"
	 "b\n\xff",
	 "\xff\na\xff"
	 "b\n\xff\n"},
	{"line of 16383 bytes", std::string(16383, 'q') + "\n", std::string(16383, 'q') + "\n"},
	{"line longer than 16383 bytes", std::string(100000, 'q') + "\n\nnext\n",
	 std::string(100000, 'q') + "\nnext\n"},
	{"utf-16 text", std::string("a\0\n\0\n\0 \0\n\0", 10),
	 std::string("a\0\n\0\n\0 \0\n\0\n", 11)},
	// A byte is compared whole: line feed and space with the top bit set,
	// or one bit off, are data, next to a real line feed or space too.
	{"line feed and space a bit away", "\x8a\n\xa0\n \xa0\n\x0b\n!\n \x21\n\x2a\n\n  \n",
	 "\x8a\n\xa0\n \xa0\n\x0b\n!\n \x21\n\x2a\n"},
	{"kept line after spaces past half the range",
	 std::string(29, 'a') + "\n" + spaces(narrow_range / 2 + 2) + "\nabc\n\ndef\n",
	 std::string(29, 'a') + "\nabc\ndef\n"},
	{"spaces past the whole range, then data",
	 "a\n" + spaces(narrow_range + 10) + "x\n" + spaces(narrow_range + 69) + "y\nz\n",
	 "a\nz\n"},
	{"blank lines among bytes above 127",
	 "\xc3\xa9\n\n   \n\xe2\x82\xac \n" + spaces(70) + "\xff\n", "\xc3\xa9\n\xe2\x82\xac \n"},
};

// Tests list a behaviour by what it is, not by its bytes.
void PrintTo(const behaviour &b, std::ostream *out)
{
	*out << b.what;
}

class Behaviour : public testing::TestWithParam<behaviour> {};

TEST_P(Behaviour, OnEveryPathAndBlockSize)
{
	const behaviour &b = GetParam();
	const size_t sizes[] = {1, 2, 3, 7, 63, 64, 65, 200, 1 << 20};
	for (scan_path path : available_paths())
		for (size_t size : sizes)
			EXPECT_EQ(filter(b.input, path, [&] { return size; }).bytes, b.output)
				<< b.what << ", " << scan_path_name(path) << " path, blocks of "
				<< size;
}

// Each behaviour is a test named after it, so that ctest says which failed.
std::string test_name(const testing::TestParamInfo<behaviour> &info)
{
	std::string name;
	for (const char *c = info.param.what; *c; c++)
		name += isalnum((unsigned char)*c) ? *c : '_';
	return name;
}

INSTANTIATE_TEST_SUITE_P(LineFilter, Behaviour, testing::ValuesIn(behaviours), test_name);

TEST(LineFilter, KeptLinesLeaveAsOneRun)
{
	std::string lines;
	for (int i = 0; i < 1000; i++)
		lines += "  line " + std::to_string(i) + "\n";
	const std::string input = lines + "\n   \n" + lines;
	for (scan_path path : available_paths()) {
		filtered out = filter(input, path, [&] { return input.size(); });
		EXPECT_EQ(out.bytes, lines + lines) << scan_path_name(path);
		EXPECT_EQ(out.spans, 2u) << scan_path_name(path);
	}
}

// Kept runs shorter than copy_below are copied and joined into one span;
// longer ones are passed on where they lie, one span each.  Runs of every
// length about the crossover and about the word size, each between blank
// lines, come out whole at every block size and through short writes.
TEST(LineFilter, RunsAboutTheCopyCrossover)
{
	std::vector<size_t> lengths;
	for (size_t n = 2; n <= 5; n++)
		lengths.push_back(n);
	for (size_t n = 62; n <= 66; n++)
		lengths.push_back(n);
	for (size_t n = copy_below - 3; n <= copy_below + 3; n++)
		lengths.push_back(n);
	const size_t sizes[] = {1, 2, 5, 64, 255, 256, 257, 1 << 20};
	const size_t write_limits[] = {1, 3, 100, size_t(-1)};
	for (size_t length : lengths) {
		std::string input, expected;
		const std::string line = std::string(length - 1, 'k') + "\n";
		for (int i = 0; i < 40; i++) {
			input += line + (i % 2 ? "\n" : "  \n");
			expected += line;
		}
		for (scan_path path : available_paths()) {
			filtered whole = filter(input, path, [&] { return input.size(); });
			EXPECT_EQ(whole.bytes, expected) << "runs of " << length;
			EXPECT_EQ(whole.spans, length < copy_below ? 1u : 40u)
				<< "runs of " << length << ", " << scan_path_name(path) << " path";
			for (size_t size : sizes)
				for (size_t limit : write_limits)
					EXPECT_EQ(filter(
							  input, path, [&] { return size; }, limit)
							  .bytes,
						  expected)
						<< "runs of " << length << ", "
						<< scan_path_name(path) << " path, blocks of "
						<< size << ", writes of " << limit;
		}
	}
}

// A copied run is one span with the copied runs right before it, ended by
// a run that is gathered: runs short and long in turn are a span each, in
// order, also when the spans fill up and are flushed inside a block.
TEST(LineFilter, CopiedAndGatheredRunsInTurn)
{
	const std::string short_line = "s\n", long_line = std::string(copy_below, 'L') + "\n";
	for (size_t pairs : {size_t(1), size_t(7), 2 * kept_span_capacity + 3}) {
		std::string input, expected;
		for (size_t i = 0; i < pairs; i++) {
			input += short_line + "\n" + long_line + "   \n";
			expected += short_line + long_line;
		}
		if (!fits_one_block(input))
			GTEST_SKIP() << "the input is more than one block may be in this build";
		for (scan_path path : available_paths()) {
			const char *name = scan_path_name(path);
			filtered whole = filter(input, path, [&] { return input.size(); });
			EXPECT_EQ(whole.bytes, expected) << pairs << " pairs, " << name;
			EXPECT_EQ(whole.spans, 2 * pairs) << pairs << " pairs, " << name;
			filtered in_blocks = filter(
				input, path, [] { return size_t(97); }, 50);
			EXPECT_EQ(in_blocks.bytes, expected)
				<< pairs << " pairs, " << name << ", blocks of 97";
		}
	}
}

// More short runs than a flush of the sink holds, so that it fills up in
// the middle of a block: by spans (one-byte runs between lines of spaces
// are copied; with a line longer than copy_below between them, they are
// not joined) and by bytes.
TEST(LineFilter, SinkFillsInsideABlock)
{
	std::string by_spans, by_spans_out, by_bytes, by_bytes_out;
	const std::string long_line = std::string(copy_below, 'L') + "\n";
	for (size_t i = 0; i < 3 * kept_span_capacity; i++) {
		by_spans += "\n" + long_line + "x\n";
		by_spans_out += long_line + "x\n";
	}
	const std::string short_line = std::string(copy_below - 2, 's') + "\n";
	for (size_t i = 0; i < 3 * copy_capacity / copy_below; i++) {
		by_bytes += short_line + "\n";
		by_bytes_out += short_line;
	}
	for (scan_path path : available_paths()) {
		EXPECT_EQ(filter(by_spans, path, [&] { return by_spans.size(); }).bytes,
			  by_spans_out)
			<< scan_path_name(path);
		EXPECT_EQ(filter(by_bytes, path, [&] { return by_bytes.size(); }).bytes,
			  by_bytes_out)
			<< scan_path_name(path);
	}
}

// A gathered run may bring a copied one with it, two spans at once, so the
// sink is flushed while it still has room for two.  One long run alone,
// then short and long runs in turn, two spans each, keep the count odd and
// bring the sink to its last free span with a pair still to come.
TEST(LineFilter, SinkFillsToItsLastSpan)
{
	const std::string short_line = "s\n", long_line = std::string(copy_below - 1, 'L') + "\n";
	std::string input = long_line + "\n", expected = long_line;
	for (size_t i = 0; i < kept_span_capacity; i++) {
		input += short_line + "\n" + long_line + "\n";
		expected += short_line + long_line;
	}
	if (!fits_one_block(input))
		GTEST_SKIP() << "the input is more than one block may be in this build";
	for (scan_path path : available_paths()) {
		filtered whole = filter(input, path, [&] { return input.size(); });
		EXPECT_EQ(whole.bytes, expected) << scan_path_name(path);
		EXPECT_EQ(whole.spans, 1 + 2 * kept_span_capacity) << scan_path_name(path);
	}
}

// Random input made of the parts where the logic can go wrong: runs of
// spaces about the window and the word size, line feeds, bytes that look
// blank but are not, long lines.
std::string random_input(std::mt19937 &rng)
{
	static const size_t run_lengths[] = {0,  1,  2,  3,  31, 32, 33,  62,  63,  64, 65,
					     66, 68, 69, 70, 71, 72, 127, 128, 129, 200};
	static const char others[] = {'x', '\t', '\r', '\0', '\xff', '\n', ' '};
	std::string s;
	size_t parts = rng() % 60;
	for (size_t i = 0; i < parts; i++) {
		switch (rng() % 9) {
		case 0:
		case 1:
			s += spaces(
				run_lengths[rng() % (sizeof run_lengths / sizeof *run_lengths)]);
			break;
		case 2:
		case 3:
			s += '\n';
			break;
		case 4:
			s += others[rng() % sizeof others];
			break;
		case 5:
			s += "word";
			break;
		case 7:
			s += std::string(copy_below - 2 + rng() % 4, 'r') + "\n\n";
			break;
		case 6:
			if (rng() % 16 == 0)
				s += std::string(16382 + rng() % 4, rng() % 2 ? ' ' : 'y');
			else if (rng() % 64 == 0)
				s += spaces(narrow_range / (1 + rng() % 2) + rng() % 140);
			break;
		default:
			s += spaces(rng() % 80) + "\n";
		}
	}
	return s;
}

TEST(LineFilter, MatchesModelOnRandomInputAndBlocks)
{
	std::mt19937 rng(20261220);
	for (int round = 0; round < 3000; round++) {
		const std::string input = random_input(rng);
		const std::string expected = model(input);
		filter_in_random_pieces(
			input, false, rng, [&](const std::string &got, const std::string &how) {
				ASSERT_EQ(got, expected) << how << ", round " << round;
			});
		if (HasFatalFailure())
			return;
	}
}

// Large blocks, cut anywhere: a path may take a block in parts, and a line
// may cross from one part to the next.
TEST(LineFilter, MatchesModelOnLargeBlocks)
{
	std::mt19937 rng(1220);
	for (int round = 0; round < 3; round++) {
		std::string input;
		while (input.size() < (3u << 20) / 2)
			input += random_input(rng);
		const std::string expected = model(input);
		for (scan_path path : available_paths()) {
			std::mt19937 sizes(rng());
			filtered got =
				filter(input, path, [&] { return 1 + sizes() % (1u << 20); });
			ASSERT_EQ(got.bytes, expected)
				<< scan_path_name(path) << " path, round " << round;
		}
	}
}

#ifdef __x86_64__
// Every x86-64 processor has SSE2; without it the vector paths would
// silently go untested.  A 32-bit x86 one may lack it (CI runs one).
TEST(LineFilter, VectorPathFoundOnX86)
{
	EXPECT_TRUE(scan_path_available(scan_sse2));
	EXPECT_NE(fastest_scan_path(), scan_scalar);
}
#endif

#ifdef __aarch64__
TEST(LineFilter, NeonPathFoundOnArm64)
{
	EXPECT_TRUE(scan_path_available(scan_neon));
	EXPECT_EQ(fastest_scan_path(), scan_neon);
}
#endif

} // namespace
