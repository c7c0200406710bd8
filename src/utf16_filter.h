// SPDX-License-Identifier: MIT
// The line logic for UTF-16 text, apart from any I/O: the rule of
// line_filter.h on 16-bit code units in place of bytes.  A line ends at
// U+000A; it is blank when it is empty or its first n units are U+0020, n
// being the smaller of its length and blank_window.  Kept lines are passed on
// whole, each ended by U+000A in the text's byte order.  An odd byte at the
// end of the input is no whole unit: it is taken as one more character of the
// last line, never a space, and passed on as it came.
#ifndef DROPBLANK_UTF16_FILTER_H
#define DROPBLANK_UTF16_FILTER_H

#include "kept_sink.h"
#include "text_units.h"

#include <cstddef>
#include <cstdint>

// The units of one byte order as they lie in memory: a space and a line
// feed as two bytes read into a uint16_t, and the constant text written for
// a line's held-back leading spaces and for a line end.
struct unit_order {
	uint16_t space;
	uint16_t line_feed;
	const char *spaces;
	const char *line_end;
};

// A unit that one block ends inside: its first byte, and then the whole unit
// once the next block brings the second.
struct split_unit {
	bool held;
	char first;
	char joined[2];
};

enum utf16_line { in_leading_spaces, keeping_line, dropping_line };

// What the filter knows between blocks.
struct utf16_filter {
	unit_order order;
	utf16_line line;         // where the current line stands
	unsigned leading_spaces; // the current line's spaces so far, while they lead it
	split_unit split;
};

// units is utf16le_units or utf16be_units.
void utf16_init(utf16_filter *filter, text_units units);
void utf16_block(utf16_filter *filter, const char *block, size_t size, kept_sink *sink);
// Ends the input: the line in hand is handled like any other.
void utf16_finish(utf16_filter *filter, kept_sink *sink);

#endif
