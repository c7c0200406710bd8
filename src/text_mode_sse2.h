// SPDX-License-Identifier: MIT
// The byte translations of text_mode.cpp, 16 bytes at a time with SSE2.  Each
// goes as far as its pieces take it and leaves the rest to be done a byte at
// a time; `from` and `to` are moved on to where it stopped.
#ifndef DROPBLANK_TEXT_MODE_SSE2_H
#define DROPBLANK_TEXT_MODE_SSE2_H

// The first `byte` in [from, end), or a place fewer than 16 bytes before end
// with none before it.
const char *skip_pieces_without(const char *from, const char *end, char byte);

// Moves the bytes down to `to`, which is behind `from`, dropping each CR
// before an LF.
void compact_pieces(const char *&from, const char *end, char *&to);

// Copies the bytes to `to`, with a CR before each LF.
void expand_pieces(const char *&from, const char *end, char *&to);

#endif
