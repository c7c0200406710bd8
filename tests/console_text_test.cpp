// SPDX-License-Identifier: MIT
// Kept text made into console characters, handed over in runs of every size
// and written through buffers small enough to fill many times.
#include "windows_text/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct handed_over {
	std::u16string units;
	std::vector<std::u16string> writes;
};

void record(void *context, const char16_t *units, size_t count)
{
	auto *out = static_cast<handed_over *>(context);
	out->units.append(units, count);
	out->writes.emplace_back(units, count);
}

// The text in runs of `run` bytes, through a buffer of `capacity` units.
handed_over show(text_units encoding, size_t mark_length, const std::string &text, size_t run,
		 size_t capacity)
{
	handed_over out;
	std::vector<char16_t> buffer(capacity);
	console_text console;
	start_console_text(&console, encoding, mark_length, buffer.data(), capacity, record, &out);
	for (size_t at = 0; at < text.size(); at += run) {
		add_console_text(&console, text.data() + at, std::min(run, text.size() - at));
		if (at % 3 == 0)
			write_console_text(&console); // as at the end of a block
	}
	finish_console_text(&console);
	return out;
}

std::string utf16(const std::u16string &units, text_units encoding)
{
	std::string bytes;
	for (char16_t unit : units) {
		const char low = char(unit & 0xff), high = char(unit >> 8);
		bytes +=
			encoding == utf16le_units ? std::string{low, high} : std::string{high, low};
	}
	return bytes;
}

struct showing {
	const char *what;
	text_units encoding;
	std::string text; // as the kept runs give it, the mark first
	size_t mark_length;
	std::u16string shown;
};

const std::string utf8_mark = "\xef\xbb\xbf";
const std::u16string lines = u"h\u00e9llo w\u00f6rld\nsecond \u00e4\n",
		     lines_shown = u"h\u00e9llo w\u00f6rld\r\nsecond \u00e4\r\n",
		     astral = u"a\U0001F600\n\U0001F600\U00010000\n",
		     astral_shown = u"a\U0001F600\r\n\U0001F600\U00010000\r\n";

const showing showings[] = {
	{"UTF-16LE", utf16le_units, "\xff\xfe" + utf16(lines, utf16le_units), 2, lines_shown},
	{"UTF-16BE", utf16be_units, "\xfe\xff" + utf16(lines, utf16be_units), 2, lines_shown},
	{"UTF-16 pairs", utf16le_units, "\xff\xfe" + utf16(astral, utf16le_units), 2, astral_shown},
	{"the mark alone", utf16le_units, "\xff\xfe", 2, u""},
	{"UTF-16LE units whose second byte is 0A", utf16le_units,
	 "\xff\xfe" + utf16(u"\u0a05a\u0a0a\n\u0a05", utf16le_units), 2,
	 u"\u0a05a\u0a0a\r\n\u0a05"},
	{"UTF-16BE units whose second byte is 00", utf16be_units,
	 "\xfe\xff" + utf16(u"\u0100b\u4e00\n\u2000", utf16be_units), 2,
	 u"\u0100b\u4e00\r\n\u2000"},
	{"UTF-16LE ending in an odd byte", utf16le_units,
	 std::string("\xff\xfe"
		     "a\0\n\0 \0b\n\0",
		     11),
	 2, u"a\r\n \ufffd\r\n"},
	{"UTF-16BE ending in an odd byte", utf16be_units, std::string("\xfe\xff \0\n", 5), 2,
	 u"\ufffd\r\n"},
	{"UTF-8", byte_units, utf8_mark + "h\xc3\xa9llo\n\xf0\x9f\x98\x80\n\xe2\x82\xac\n", 3,
	 u"h\u00e9llo\r\n\U0001F600\r\n\u20ac\r\n"},
	{"UTF-8 pairs", byte_units,
	 utf8_mark + "a\xf0\x9f\x98\x80\n\xf0\x9f\x98\x80\xf0\x90\x80\x80\n", 3, astral_shown},
	{"bytes that begin no character", byte_units, utf8_mark + "\xff\x80\xc0\xaf\xf5x\n", 3,
	 u"\ufffd\ufffd\ufffd\ufffd\ufffdx\r\n"},
	{"sequences cut short", byte_units, utf8_mark + "\xc3x\xe2\x82\n\xf0\x9f\x98", 3,
	 u"\ufffdx\ufffd\r\n\ufffd"},
	{"overlong forms, surrogates, past U+10FFFF", byte_units,
	 utf8_mark + "\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80\n", 3,
	 u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\r\n"},
};

// Shows each text in runs of every size through buffers of each size, and
// hands check what was handed over and how it was shown.
template <class Check> void show_every_way(Check check)
{
	for (const showing &s : showings)
		for (size_t run = 1; run <= s.text.size(); run++)
			for (size_t capacity : {2, 3, 5, 64})
				check(s, show(s.encoding, s.mark_length, s.text, run, capacity),
				      std::string(s.what) + ", runs of " + std::to_string(run) +
					      ", buffer " + std::to_string(capacity));
}

TEST(ConsoleText, CharactersWithCrLfAndNoMark)
{
	show_every_way([](const showing &s, const handed_over &out, const std::string &how) {
		EXPECT_EQ(out.units, s.shown) << how;
	});
}

// A pair cut by the end of a run or of the buffer waits for its second half.
TEST(ConsoleText, PairsAreHandedOverWhole)
{
	show_every_way([](const showing &s, const handed_over &out, const std::string &how) {
		for (const std::u16string &w : out.writes) {
			ASSERT_FALSE(w.empty()) << s.what;
			EXPECT_FALSE(w.back() >= 0xd800 && w.back() < 0xdc00) << how;
			EXPECT_FALSE(w.front() >= 0xdc00 && w.front() < 0xe000) << how;
		}
	});
}

} // namespace
