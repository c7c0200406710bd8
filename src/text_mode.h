// SPDX-License-Identifier: MIT
// Windows' text mode, done by the program on streams read and written as
// they are: on the way in CR LF reads as LF and a Ctrl-Z ends the input, on
// the way out each LF is written as CR LF.  The text is made of units of one
// byte or of two (UTF-16 in either byte order), and CR, LF and Ctrl-Z are
// the units 0x0D, 0x0A and 0x1A.
#ifndef DROPBLANK_TEXT_MODE_H
#define DROPBLANK_TEXT_MODE_H

#include "text_units.h"

#include <cstddef>

// What the end of a read may leave undecided until the next: a CR unit, and
// the first byte of a two-byte unit after it.
const size_t most_held = 3;

struct text_input {
	text_units units;
	size_t pending; // bytes at the start of the next block, read before the text began
	size_t held;    // bytes at the end of the last read that wait for what follows
	char held_bytes[most_held];
	bool ended;  // a Ctrl-Z or the end of the input was read: nothing more is
	bool failed; // a read failed after bytes held back, which went out first
};

// Reads some bytes, as they are, into `to`: how many, 0 at the end of the
// input, or -1 on failure.
typedef long (*read_raw_fn)(void *context, char *to, size_t size);

// The text begins; the `pending` bytes at the start of the next block are
// its first.
void start_text_input(text_input *in, text_units units, size_t pending);

// Reads through read_raw into `block`, which has room for `size` bytes, more
// than most_held, until it has some text: how many bytes of text, 0 at the
// end of it, or -1 when a read failed.  When the failed read follows bytes
// held back, they are the text of that call and the next returns -1 without
// reading: a failure that a stream reports once (a reset connection) is not
// lost.
long read_text(text_input *in, char *block, size_t size, read_raw_fn read_raw, void *context);

// The most expand_line_feeds holds between runs: a byte that begins a unit,
// and a whole unit before it whose second byte could begin an LF unit.
const size_t most_output_held = 3;

struct text_output {
	text_units units;
	size_t held; // the last bytes given, not yet written
	char held_bytes[most_output_held + 1];
};

void start_text_output(text_output *out, text_units units);

// The room the output of expand_line_feeds takes for `count` bytes, at most:
// held bytes join them, each LF unit doubles, and whole 16-byte stores may
// run past the end.
inline size_t expansion_room(size_t count)
{
	return 2 * (count + most_output_held) + 16;
}

// Copies the next `count` bytes of the output to `to`, with a CR unit before
// each LF unit; says how many bytes it wrote there.  Units are known by
// their place in the whole output, so a run may end inside one.
size_t expand_line_feeds(text_output *out, const char *from, size_t count, char *to);

// The output ends: the bytes held, at most 5 once translated.  Output of an
// odd length is text that ended in a lone byte, which the LF unit ending its
// line follows: that byte goes as it is, and the LF unit after it as one.
size_t finish_output(text_output *out, char *to);

#endif
