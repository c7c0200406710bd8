// SPDX-License-Identifier: MIT
// Which first bytes of the input are a byte-order mark, and how far the start
// of the input is read to know.
#include "text/text_mark.h"

#include <gtest/gtest.h>

#include <string>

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

// The start of the text as read_text_start reads it, one byte a read: as
// far as the mark is decided and no further, the mark taken off the front;
// not looked for where the input carries none; and the read that ended it.
TEST(TextMark, TheStartIsReadUntilTheMarkIsDecided)
{
	const struct {
		const char *what;
		std::string input;
		bool carries_marks;
		long fails_after; // bytes read before a read fails, or -1 for none
		std::string text;
		text_units units;
		long last;
	} cases[] = {
		{"no mark: one read decides", "ab", true, -1, "a", byte_units, 1},
		{"a UTF-16LE mark", std::string("\xff\xfe\x61\0", 4), true, -1, "", utf16le_units,
		 1},
		{"a UTF-8 mark", "\xef\xbb\xbfx", true, -1, "", byte_units, 1},
		{"a mark cut short by the end", "\xef\xbb", true, -1, "\xef\xbb", byte_units, 0},
		{"a mark cut short by a failed read", "\xff\xfe", true, 1, "\xff", byte_units, -1},
		{"no input", "", true, -1, "", byte_units, 0},
		{"a device's input has no mark", "\xff\xfe", false, -1, "\xff", byte_units, 1},
	};
	for (const auto &c : cases) {
		struct one_byte_reads {
			const std::string *input;
			size_t at;
			long fails_after;
		} reads = {&c.input, 0, c.fails_after};
		const auto read = [](void *context, char *to, size_t size) -> long {
			auto *in = static_cast<one_byte_reads *>(context);
			if (long(in->at) == in->fails_after)
				return -1;
			if (in->at == in->input->size() || size == 0)
				return 0;
			*to = (*in->input)[in->at++];
			return 1;
		};
		char block[16];
		const text_start start =
			read_text_start(block, sizeof block, c.carries_marks, read, &reads);
		EXPECT_EQ(std::string(block, start.count), c.text) << c.what;
		EXPECT_EQ(start.mark.units, c.units) << c.what;
		EXPECT_EQ(start.last, c.last) << c.what;
	}
}

} // namespace
