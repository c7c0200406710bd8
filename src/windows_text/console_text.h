// SPDX-License-Identifier: MIT
// Kept text made into characters for a Windows console, which takes UTF-16
// units (WriteConsoleW): UTF-16 in either byte order, or UTF-8, as the
// kept runs give it, without the byte-order mark that begins it, and with
// each line feed written as CR LF.  A character cut by the end of a run is
// held until the next, and a surrogate pair is never handed over in two.
#ifndef DROPBLANK_CONSOLE_TEXT_H
#define DROPBLANK_CONSOLE_TEXT_H

#include "held_units.h"
#include "text/text_units.h"

#include <cstddef>

// Hands `count` units to the console; it returns only once they are written.
typedef void (*write_units_fn)(void *context, const char16_t *units, size_t count);

struct console_text {
	text_units encoding;    // UTF-16's units, or bytes, which after a mark are UTF-8
	size_t mark_left;       // bytes of the mark still to drop
	held_units held;        // bytes of characters not yet made into units
	size_t sequence_length; // in UTF-8, the length of the held sequence
	char16_t *units;        // the units made, until they are written
	size_t capacity, count; // capacity at least 4
	write_units_fn write;
	void *context;
};

void start_console_text(console_text *console, text_units encoding, size_t mark_length,
			char16_t *units, size_t capacity, write_units_fn write, void *context);

// Adds the next `count` bytes of the kept text; units are written whenever
// the buffer fills.
void add_console_text(console_text *console, const char *from, size_t count);

// Writes the units made so far, all but a high surrogate at their end,
// which waits for the rest of its pair.
void write_console_text(console_text *console);

// The text ends: what is held, as characters where it makes any and as
// U+FFFD where it does not, and every unit, is written.
void finish_console_text(console_text *console);

#endif
