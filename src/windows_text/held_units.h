// SPDX-License-Identifier: MIT
// UTF-16 handed on in runs that may cut a unit, for the text mode's output
// (text_mode_output.cpp) and a console's characters (console_text.cpp).
// Units are known by their place in the whole text, so a byte that begins a
// unit is held for the next run.  So is a whole unit whose second byte could
// begin an LF unit (0A in UTF-16LE, 00 in UTF-16BE), until what follows
// shows it to be a unit: at the end it may be the text's lone last byte and
// the first byte of its line's LF unit.
#ifndef DROPBLANK_HELD_UNITS_H
#define DROPBLANK_HELD_UNITS_H

#include "text/text_units.h"

#include <cstddef>
#include <cstring>

// At most a unit that may hide a line feed and a byte after it, and room for
// the byte that shows the unit whole.
struct held_units {
	size_t count;
	char bytes[4];
};

inline bool may_hide_line_feed(const char *unit, text_units units)
{
	return unit[1] == (units == utf16le_units ? '\n' : '\0');
}

// Holds the next byte of the text, and hands put each unit it shows whole.
template <class put_unit_fn>
void hold_byte(held_units *held, char byte, text_units units, put_unit_fn put)
{
	held->bytes[held->count++] = byte;
	if (held->count == 4) {
		put(held->bytes);
		memmove(held->bytes, held->bytes + 2, 2);
		held->count = 2;
	}
	if (held->count == 2 && !may_hide_line_feed(held->bytes, units)) {
		put(held->bytes);
		held->count = 0;
	}
}

// The text ends: hands on what is held, whole units to put and a lone last
// byte to put_lone, which comes before its line's LF unit.
template <class put_unit_fn, class put_lone_fn>
void release_held(held_units *held, text_units units, put_unit_fn put, put_lone_fn put_lone)
{
	const char *const bytes = held->bytes;
	if (held->count == 3 && unit_at(bytes + 1, units) == 0x0a) {
		put_lone(bytes[0]);
		put(bytes + 1);
	} else {
		if (held->count >= 2)
			put(bytes);
		if (held->count % 2)
			put_lone(bytes[held->count - 1]);
	}
	held->count = 0;
}

#endif
