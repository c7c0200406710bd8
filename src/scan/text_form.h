// SPDX-License-Identifier: MIT
// How the text's units look to the line logic.  The scan sees bytes, one
// bit a byte in two bitmaps (word_scanner.h); a unit of two bytes is given
// the bits that make the byte rule the rule on units.  A space unit is a
// space in both its bytes.  A line-feed unit is a line feed in its byte at
// the higher address and a space in the other.  Any other unit is neither.
// Then a line of units is blank exactly when its bytes are blank under the
// byte rule with a window twice as long, every line begins on a unit, and
// every run kept or dropped is whole units.
#ifndef DROPBLANK_TEXT_FORM_H
#define DROPBLANK_TEXT_FORM_H

#include "text/text_units.h"

#include <cstdint>

// A line is blank when its first n units are spaces, n the smaller of its
// length and blank_window.
const unsigned blank_window = 70;

// The most bytes a unit has.
const unsigned most_unit_bytes = 2;

// A text of units of `bytes` bytes, as the scan is built for it.
template <unsigned bytes, bool big_endian> struct unit_text {
	static constexpr unsigned unit = bytes;
	static constexpr unsigned window = bytes * blank_window;
	// The byte of a unit that holds its value, the others being zero.
	static constexpr unsigned value_at = big_endian ? bytes - 1 : 0;
	// The space and line-feed units as their bytes read in little-endian
	// order, as the scan's loads read them.
	static constexpr uint32_t space = uint32_t(' ') << 8 * value_at;
	static constexpr uint32_t line_feed = uint32_t('\n') << 8 * value_at;
};
typedef unit_text<1, false> byte_text;
typedef unit_text<2, false> utf16le_text;
typedef unit_text<2, true> utf16be_text;

// The bits of the bytes at the highest address of each unit in a word's
// bitmap: 0xaaaa...aaaa for two-byte units.
template <class text, class bitmap> constexpr bitmap last_bytes_of_units()
{
	bitmap bits = 0;
	for (unsigned i = text::unit - 1; i < 8 * sizeof(bitmap); i += text::unit)
		bits |= bitmap(1) << i;
	return bits;
}

// The scan's bitmaps of a word from the bytes of its line-feed units and of
// its space units (both bytes of each): a line-feed unit is a line feed in
// its last byte and a space in the others.  For bytes, the two as they are.
template <class text, class bitmap>
inline void unit_bitmaps(bitmap line_feed_units, bitmap space_units, bitmap &line_feeds,
			 bitmap &spaces)
{
	const bitmap last = last_bytes_of_units<text, bitmap>();
	line_feeds = line_feed_units & last;
	spaces = space_units | (line_feed_units & ~last);
}

// Constant text in a text's units: a window's worth of spaces, written for
// leading spaces held back, and a line end, added to a last line that lacks
// one.
template <class text> struct unit_strings {
	char spaces[text::window];
	char line_end[text::unit];
	constexpr unit_strings() : spaces(), line_end()
	{
		for (unsigned i = 0; i < text::window; i++)
			spaces[i] = i % text::unit == text::value_at ? ' ' : '\0';
		line_end[text::value_at] = '\n';
	}
};
template <class text> inline constexpr unit_strings<text> strings_of{};

// What the line logic needs of a text at run time.
struct text_form {
	unsigned unit;        // bytes a unit
	unsigned window;      // the window in bytes
	const char *spaces;   // `window` bytes of space units
	const char *line_end; // the line-feed unit
};

template <class text> constexpr text_form form_of_text()
{
	return {text::unit, text::window, strings_of<text>.spaces, strings_of<text>.line_end};
}

inline constexpr text_form text_forms[text_units_count] = {
	form_of_text<byte_text>(), form_of_text<utf16le_text>(), form_of_text<utf16be_text>()};

#endif
