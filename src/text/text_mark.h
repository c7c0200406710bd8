// SPDX-License-Identifier: MIT
// The byte-order mark that may begin the input, and what it says the text
// is made of.  Only the first bytes decide, never the text after them:
// FF FE is UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8; any other start is
// bytes with no mark.
#ifndef DROPBLANK_TEXT_MARK_H
#define DROPBLANK_TEXT_MARK_H

#include "text_units.h"

#include <cstddef>

struct text_mark {
	text_units units;
	const char *bytes; // the mark as it came, to be written first
	size_t length;     // 0 when the input begins with none
};

// Whether the first `count` bytes of the input decide its mark.  They do
// not while they are fewer than a mark's bytes and begin it, so a first byte
// other than FF, FE or EF decides at once.
bool mark_decided(const char *bytes, size_t count);

// The mark that the first `count` bytes begin with, or none: bytes too few
// to hold a whole mark are bytes.
text_mark mark_of(const char *bytes, size_t count);

// Reads up to `size` bytes of the input into `to`: how many, 0 at its end, or
// -1 when the read failed.
typedef long (*read_fn)(void *context, char *to, size_t size);

// The start of the input, read until its first bytes decide the mark or it
// ends.  An input that carries no marks (on Windows, a console's or a serial
// port's) is bytes, decided by its first read.
struct text_start {
	text_mark mark;
	size_t count; // the bytes read after the mark, moved to the block's start
	long last;    // the last read's result: 0 or -1 when the input ended there
};

text_start read_text_start(char *block, size_t size, bool carries_marks, read_fn read,
			   void *context);

#endif
