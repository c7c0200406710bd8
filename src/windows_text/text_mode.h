// SPDX-License-Identifier: MIT
// Windows' text mode, done by the program on streams read and written as
// they are: on the way in CR LF reads as LF and a Ctrl-Z ends the input, on
// the way out each LF is written as CR LF.  The text is made of units of one
// byte or of two (UTF-16 in either byte order), and CR, LF and Ctrl-Z are
// the units 0x0D, 0x0A and 0x1A.  Nothing here calls the system: the reads
// and writes are the caller's, so all of it runs and is tested anywhere.
#ifndef DROPBLANK_TEXT_MODE_H
#define DROPBLANK_TEXT_MODE_H

#include "held_units.h"
#include "text/text_mark.h"
#include "text/text_units.h"

#include <cstddef>

// What the end of a read may leave undecided until the next: a CR unit, and
// the first byte of a two-byte unit after it.
const size_t most_held = 3;

struct text_input {
	text_units units;
	size_t held; // bytes at the end of the last read that wait for what follows
	char held_bytes[most_held];
	bool ended;  // a Ctrl-Z or the end of the input was read: nothing more is
	bool failed; // a read failed after bytes held back, which went out first
};

void start_text_input(text_input *in, text_units units);

// Turns the `size` bytes in `block`, as they were read, into text in place:
// how many bytes of text they make.  What their end leaves undecided is held
// for the next read.  The bytes read before the text began go through here.
size_t translate_text(text_input *in, char *block, size_t size);

// Reads through read_raw, which gives the bytes as they come, into `block`,
// which has room for `size` bytes, more than most_held, until it has some
// text: how many bytes of text, 0 at the end of it, or -1 when a read failed.
// When the failed read follows bytes held back, they are the text of that
// call and the next returns -1 without reading: a failure that a stream
// reports once (a reset connection) is not lost.
long read_text(text_input *in, char *block, size_t size, read_fn read_raw, void *context);

// The most expand_line_feeds holds between runs: a byte that begins a unit,
// and a whole unit before it whose second byte could begin an LF unit.
const size_t most_output_held = 3;

struct text_output {
	text_units units;
	held_units held; // the last bytes given, not yet written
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

// The system's page.  It copies between its cache and a buffer several times
// slower when the buffer's place within a page is a little ahead of the
// file's, so the output is laid in its buffer where it lands in the page.
const size_t system_page = 4096;

// Writes all `count` bytes, or ends the program with the reason.
typedef void (*write_all_fn)(void *context, const char *from, size_t count);

// The translated output of a block, collected in a buffer and written in one
// call when the block's output ends, or sooner when the buffer is full: a
// block's output at most doubles, and begins up to a page in.
struct output_buffer {
	text_output text;
	char *bytes;
	size_t capacity;
	size_t start, count;   // the output waiting: `count` bytes from `start` on
	unsigned long long at; // where in the file the next write lands
	write_all_fn write_all;
	void *context;
};

// `capacity` is more than a page and an expansion_room(1) together.
void start_output_buffer(output_buffer *out, text_units units, char *bytes, size_t capacity,
			 unsigned long long at, write_all_fn write_all, void *context);
void add_output(output_buffer *out, const char *from, size_t count);
// Writes the output collected so far.
void write_output(output_buffer *out);
// The output ends: what text_output holds joins it, and all is written.
void finish_output_buffer(output_buffer *out);

#endif
