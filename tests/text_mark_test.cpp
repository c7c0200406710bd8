// SPDX-License-Identifier: MIT
// Which first bytes of the input are a byte-order mark, and what comes of
// the input when they are one, or the start of one cut short.
#include "text_cases.h"

namespace {

struct start_case {
	const char *what;
	std::string bytes;
	bool decided;
	text_units units;
	size_t mark_length;
};

const start_case starts[] = {
	{"no byte yet", "", false, byte_units, 0},
	{"a first byte of no mark decides at once", "a", true, byte_units, 0},
	{"FF", "\xff", false, byte_units, 0},
	{"FE", "\xfe", false, byte_units, 0},
	{"EF", "\xef", false, byte_units, 0},
	{"EF BB", "\xef\xbb", false, byte_units, 0},
	{"UTF-16LE", "\xff\xfe", true, utf16le_units, 2},
	{"UTF-16BE", "\xfe\xff", true, utf16be_units, 2},
	{"UTF-8", "\xef\xbb\xbf", true, byte_units, 3},
	{"UTF-16LE mark, then text", std::string("\xff\xfe\x61\0", 4), true, utf16le_units, 2},
	{"UTF-8 mark, then text", "\xef\xbb\xbf\x61\n", true, byte_units, 3},
	{"FF, then not FE", "\xff\xff", true, byte_units, 0},
	{"FE, then not FF", "\xfe\xfe", true, byte_units, 0},
	{"EF, then not BB", "\xef\xbf", true, byte_units, 0},
	{"EF BB, then not BF", "\xef\xbb\xbe", true, byte_units, 0},
	{"a mark after the first byte", " \xff\xfe", true, byte_units, 0},
};

TEST(TextMark, FirstBytesDecide)
{
	for (const start_case &c : starts) {
		EXPECT_EQ(mark_decided(c.bytes.data(), c.bytes.size()), c.decided) << c.what;
		const text_mark mark = mark_of(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(mark.units, c.units) << c.what;
		ASSERT_EQ(mark.length, c.mark_length) << c.what;
		EXPECT_EQ(std::string(mark.bytes, mark.length), c.bytes.substr(0, c.mark_length))
			<< c.what;
	}
}

// A UTF-8 mark is passed on and the first line is judged without it; the
// start of a mark, cut short by the end of the input, is bytes.  (A UTF-16
// mark alone is among the UTF-16 cases.)
TEST(TextMark, Utf8MarkAndShortInputs)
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
