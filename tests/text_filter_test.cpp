// SPDX-License-Identifier: MIT
// The line logic on the text a mark names, UTF-16 against the plain model, on
// every scan path, with blocks of every size down to one byte, so that a mark
// and a unit are split across reads too.
#include "text_cases.h"

#include <random>

namespace {

struct utf16_case {
	const char *what;
	std::u16string input, output;
};

const std::vector<utf16_case> utf16_cases = {
	{"empty text", u"", u""},
	{"empty and space-only lines dropped", u"a\n\n \n" + spaces(300) + u"\nb\n\n", u"a\nb\n"},
	{"only blank lines", u"\n\n  \n", u""},
	{"last line gets a line feed", u"a\nb", u"a\nb\n"},
	{"last line of spaces without line feed", u"a\n   ", u"a\n"},
	{"window full of spaces", spaces(70) + u"x\nk\n", u"k\n"},
	{"window one short", spaces(69) + u"x\n", spaces(69) + u"x\n"},
	{"spaces alone about the window",
	 spaces(69) + u"\n" + spaces(70) + u"\n" + spaces(71) + u"\nk\n", u"k\n"},
	{"window full far past a word", spaces(140) + u"x\n" + spaces(33) + u"y\n",
	 spaces(33) + u"y\n"},
	// 32 units fill a word of 64 bytes.
	{"leading spaces about a word",
	 spaces(31) + u"a\n" + spaces(32) + u"b\n" + spaces(33) + u"c\n",
	 spaces(31) + u"a\n" + spaces(32) + u"b\n" + spaces(33) + u"c\n"},
	{"line feed at the end of a word",
	 std::u16string(31, u'w') + u"\n\n" + spaces(30) + u"\nz\n",
	 std::u16string(31, u'w') + u"\nz\n"},
	{"several blank lines in a word", u"a\n\n \n\n  \nb\n \nc\n\n\nd\n", u"a\nb\nc\nd\n"},
	{"window full at the end", u"a\n" + spaces(70) + u"x", u"a\n"},
	{"leading spaces across blocks", spaces(40) + u"x\n" + spaces(3) + u"y",
	 spaces(40) + u"x\n" + spaces(3) + u"y\n"},
	// Their bytes hold 0x0A and 0x20, which make no line feed nor space
	// unless they are the unit.
	{"units holding 0x0A and 0x20 bytes are data",
	 u"\u0a20\n\u200a\n \u0a0a\n\u2020\n\u0a00\n\u2000\n",
	 u"\u0a20\n\u200a\n \u0a0a\n\u2020\n\u0a00\n\u2000\n"},
	{"carriage return is data", u"\r\n  \r\na\r\n", u"\r\n  \r\na\r\n"},
	{"zero unit is data", std::u16string(u"\0\n  \0\n", 6), std::u16string(u"\0\n  \0\n", 6)},
	{"lines beyond Latin-1 kept whole", u"  \u00e9t\u00e9\n\n\u4e2d\u6587 \n",
	 u"  \u00e9t\u00e9\n\u4e2d\u6587 \n"},
	{"a second mark is data", u"\ufeff\n\ufffe\n", u"\ufeff\n\ufffe\n"},
	// Half the range of the narrow test build's places, in bytes (see
	// line_filter_test.cpp).
	{"kept line after spaces past half the range",
	 std::u16string(13, u'a') + u"\n" + spaces((1 << 14) + 1) + u"\nabc\n\ndef\n",
	 std::u16string(13, u'a') + u"\nabc\ndef\n"},
	{"long line", std::u16string(100000, u'q') + u"\n\nnext\n",
	 std::u16string(100000, u'q') + u"\nnext\n"},
};

TEST(Utf16Text, CasesInBothByteOrders)
{
	for (const utf16_case &c : utf16_cases) {
		expect_filtered(le_mark + utf16(c.input, false), le_mark + utf16(c.output, false),
				std::string(c.what) + ", UTF-16LE");
		expect_filtered(be_mark + utf16(c.input, true), be_mark + utf16(c.output, true),
				std::string(c.what) + ", UTF-16BE");
	}
}

// An odd byte at the end is the last character of the last line, no space:
// the line is judged with it and, when kept, passed on with it.
TEST(Utf16Text, OddByteAtTheEnd)
{
	struct {
		const char *what;
		std::u16string before, kept;
		bool odd_kept;
	} cases[] = {
		{"alone", u"", u"", true},
		{"after a line feed", u"a\n", u"a\n", true},
		{"ending a line", u"a\nbc", u"a\nbc", true},
		{"after leading spaces", u"a\n" + spaces(69), u"a\n" + spaces(69), true},
		{"past the window", u"a\n" + spaces(70), u"a\n", false},
		// Bytes past half the range of the narrow test build's places.
		{"after spaces past half the range", spaces((1 << 15) + 5), u"", false},
	};
	for (const auto &c : cases)
		for (bool big_endian : {false, true}) {
			const std::string mark = big_endian ? be_mark : le_mark;
			const std::string line_feed = utf16(u"\n", big_endian);
			expect_filtered(mark + utf16(c.before, big_endian) + "\x7f",
					mark + utf16(c.kept, big_endian) +
						(c.odd_kept ? "\x7f" + line_feed : ""),
					std::string("odd byte ") + c.what);
		}
}

// On the vector paths UTF-16LE is taken in spans of two words, each unit
// packed to a byte.  A unit one of whose bytes is a line feed's or a space's
// must not pass there for either, at any place in a span and at its last:
// after a span taken for plain, an empty line would be dropped with the line
// feed before it, and spaces would be taken for a blank line's.
TEST(Utf16Text, UnitsWithLineFeedOrSpaceBytesAtEveryPlaceOfTheSpans)
{
	const std::u16string spans_before = std::u16string(200, u'k') + u"\n";
	for (char16_t unit : {u'\u010a', u'\u0120', u'\u200a', u'\u0a0a'})
		for (char16_t leading : {u'x', u' '})
			for (const char16_t *after : {u"\n\n", u"   \n", u"\n   \n"})
				for (size_t at = 0; at <= 130; at++) {
					const std::u16string text =
						spans_before + std::u16string(at, leading) + unit +
						after + std::u16string(100, u'z') + u"\n";
					for (bool big_endian : {false, true}) {
						const std::string input =
							(big_endian ? be_mark : le_mark) +
							utf16(text, big_endian);
						const std::string expected = text_model(input);
						for (scan_path path : available_paths())
							ASSERT_EQ(
								filter_text(
									input, path,
									[&] {
										return input.size();
									})
									.bytes,
								expected)
								<< scan_path_name(path) << ", U+"
								<< std::hex << unsigned(unit)
								<< std::dec << " after " << at
								<< " of '" << char(leading)
								<< "', big-endian " << big_endian;
					}
				}
}

// Kept lines are passed on where they lie: the mark, then one run up to a
// blank line and one after it, whatever the lines.
TEST(Utf16Text, KeptLinesLeaveAsOneRun)
{
	std::u16string lines;
	for (int i = 0; i < 1000; i++)
		lines += u"  line \u00e9\n";
	const std::string input = le_mark + utf16(lines + u"\n   \n" + lines, false);
	if (!fits_one_block(input))
		GTEST_SKIP() << "the input is more than one block may be in this build";
	filtered out = filter_text(input, scan_scalar, [&] { return input.size(); });
	EXPECT_EQ(out.bytes, le_mark + utf16(lines + lines, false));
	EXPECT_EQ(out.spans, 3u);
}

// More runs than a flush of the sink holds, so that it fills up inside a
// block: by spans, as runs of copy_below bytes are passed on where they lie,
// a span each, and by the bytes of short runs, which are copied and joined
// into one span for each buffer's worth, a buffer being flushed once fewer
// than copy_below bytes of it are free.  The mark is a span of its own.
TEST(Utf16Text, SinkFillsInsideABlock)
{
	const std::u16string long_line = std::u16string(copy_below / 2 - 1, u'L') + u"\n";
	const std::u16string short_line = u"s\n";
	const size_t short_runs = 3 * copy_capacity / (2 * short_line.size());
	const size_t buffer_worth = copy_capacity - copy_below;
	std::u16string by_spans, by_spans_out, by_bytes, by_bytes_out;
	for (size_t i = 0; i < 3 * kept_span_capacity; i++) {
		by_spans += u"\n" + long_line + u" \n";
		by_spans_out += long_line;
	}
	for (size_t i = 0; i < short_runs; i++) {
		by_bytes += short_line + u"\n";
		by_bytes_out += short_line;
	}
	const struct {
		std::u16string in, out;
		size_t spans;
	} cases[] = {{by_spans, by_spans_out, 1 + 3 * kept_span_capacity},
		     {by_bytes, by_bytes_out,
		      1 + (2 * by_bytes_out.size() + buffer_worth - 1) / buffer_worth}};
	for (bool big_endian : {false, true}) {
		const std::string mark = big_endian ? be_mark : le_mark;
		for (const auto &c : cases) {
			const std::string input = mark + utf16(c.in, big_endian);
			if (!fits_one_block(input))
				GTEST_SKIP()
					<< "the input is more than one block may be in this build";
			filtered out =
				filter_text(input, scan_scalar, [&] { return input.size(); });
			EXPECT_EQ(out.bytes, mark + utf16(c.out, big_endian));
			EXPECT_EQ(out.spans, c.spans);
		}
	}
}

// Random UTF-16 made of the parts where the logic can go wrong: runs of
// spaces about the window, line feeds, units whose bytes are a line feed's or
// a space's, a carriage return, and now and then an odd byte at the end.
std::string random_utf16(std::mt19937 &rng, bool big_endian)
{
	static const size_t runs[] = {0, 1, 2, 3, 31, 32, 33, 68, 69, 70, 71, 72, 200};
	static const char16_t others[] = {u'x',   u'\t',  u'\r',  u'\0',  0x0a20, 0x200a,
					  0x0a0a, 0x2020, 0x0a00, 0x2000, 0x00e9, 0x4e2d};
	std::u16string text;
	const size_t parts = rng() % 60;
	for (size_t i = 0; i < parts; i++) {
		switch (rng() % 6) {
		case 0:
			text += spaces(runs[rng() % (sizeof runs / sizeof *runs)]);
			break;
		case 1:
		case 2:
			text += u'\n';
			break;
		case 3:
			text += others[rng() % (sizeof others / sizeof *others)];
			break;
		case 4:
			text += std::u16string(copy_below / 2 - 2 + rng() % 4, u'r') + u"\n\n";
			break;
		default:
			text += spaces(rng() % 80) + u"\n";
		}
	}
	std::string bytes = utf16(text, big_endian);
	if (rng() % 4 == 0)
		bytes += char(rng());
	return bytes;
}

// Each of the marks, or none, in front of random text.
std::string random_input(std::mt19937 &rng)
{
	switch (rng() % 4) {
	case 0:
		return le_mark + random_utf16(rng, false);
	case 1:
		return be_mark + random_utf16(rng, true);
	case 2:
		return utf8_mark + random_utf16(rng, rng() % 2);
	default:
		return random_utf16(rng, rng() % 2);
	}
}

TEST(Utf16Text, MatchesModelOnRandomInputAndBlocks)
{
	std::mt19937 rng(20261221);
	for (int round = 0; round < 3000; round++) {
		const std::string input = random_input(rng);
		const std::string expected = text_model(input);
		filter_in_random_pieces(
			input, true, rng, [&](const std::string &got, const std::string &how) {
				ASSERT_EQ(got, expected) << how << ", round " << round;
			});
		if (HasFatalFailure())
			return;
	}
}

// Large blocks, cut anywhere, an odd size too: a path may take a block in
// parts, and a line may cross from one part to the next.
TEST(Utf16Text, MatchesModelOnLargeBlocks)
{
	std::mt19937 rng(1221);
	for (bool big_endian : {false, true}) {
		std::string input = big_endian ? be_mark : le_mark;
		while (input.size() < (3u << 20) / 2) {
			const std::string part = random_utf16(rng, big_endian);
			input += part.substr(0, part.size() & ~size_t(1));
		}
		input += "\x7f";
		const std::string expected = text_model(input);
		for (scan_path path : available_paths()) {
			std::mt19937 sizes(rng());
			filtered got =
				filter_text(input, path, [&] { return 1 + sizes() % (1u << 20); });
			ASSERT_EQ(got.bytes, expected)
				<< scan_path_name(path) << " path, big-endian " << big_endian;
		}
	}
}

// A UTF-8 mark is passed on and the first line is judged without it; the
// start of a mark, cut short by the end of the input, is bytes.  (A UTF-16
// mark alone is among the UTF-16 cases.)
TEST(TextFilter, Utf8MarkAndShortInputs)
{
	const struct {
		const char *what;
		std::string input, output;
	} cases[] = {
		{"first line of spaces after a UTF-8 mark", utf8_mark + "   \nx\n",
		 utf8_mark + "x\n"},
		{"empty first line after a UTF-8 mark", utf8_mark + "\n\nx", utf8_mark + "x\n"},
		{"UTF-8 mark alone", utf8_mark, utf8_mark},
		{"FF alone", "\xff", "\xff\n"},
		{"FE alone", "\xfe", "\xfe\n"},
		{"EF BB alone", "\xef\xbb", "\xef\xbb\n"},
		{"FF then a line feed", "\xff\n\n", "\xff\n"},
		{"UTF-16 text without a mark is bytes", std::string("a\0\n\0\n\0", 6),
		 std::string("a\0\n\0\n\0\n", 7)},
		{"a mark after the first byte is data", " \xef\xbb\xbf\n\n", " \xef\xbb\xbf\n"},
	};
	for (const auto &c : cases)
		expect_filtered(c.input, c.output, c.what);
}

} // namespace
