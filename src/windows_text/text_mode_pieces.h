// SPDX-License-Identifier: MIT
// The pieces of text mode: its byte translations done a vector at a time,
// where the processor has the instructions for it.  Each goes as far as
// whole vectors take it and leaves the rest to be done a byte at a time;
// `from` and `to` are moved on to where it stopped.
#ifndef DROPBLANK_TEXT_MODE_PIECES_H
#define DROPBLANK_TEXT_MODE_PIECES_H

struct byte_pieces {
	// The first CR or Ctrl-Z in [from, end), or a place before end with
	// neither before it: one search finds both a line end and the end of
	// the text.
	const char *(*skip_to_cr_or_ctrl_z)(const char *from, const char *end);
	// Moves the bytes down to `to`, which is behind `from`, dropping each CR
	// before an LF; it moves none while `to` is less than 32 bytes behind,
	// and stops before a vector that holds a Ctrl-Z.
	void (*compact)(const char *&from, const char *end, char *&to);
	// Copies the bytes to `to`, with a CR before each LF.
	void (*expand)(const char *&from, const char *end, char *&to);
};

// 16 and 32 bytes at a time, with SSE2 (text_mode_sse2.cpp).
extern const byte_pieces sse2_pieces;
// 32 bytes at a time, with AVX2 and BMI1 (text_mode_avx2.cpp).
extern const byte_pieces avx2_pieces;
// 32 bytes at a time, with no branch for a line end, with AVX-512 VBMI2
// (text_mode_avx512.cpp).
extern const byte_pieces avx512_pieces;

// The sets of pieces, and which of them this processor can run; "none"
// leaves every byte to be done one at a time.
enum pieces_set { pieces_none, pieces_sse2, pieces_avx2, pieces_avx512, pieces_set_count };

bool pieces_available(pieces_set set);
pieces_set fastest_pieces();
const char *pieces_name(pieces_set set);
// The pieces of a set this build has; "none"'s for any other.
const byte_pieces &pieces_of(pieces_set set);

// Makes the text mode use `set`, which this build has, in place of the
// fastest: for tests and benchmarks, before the first translation.
void choose_byte_pieces(pieces_set set);
// The pieces the text mode uses: the fastest the processor has, unless
// others were chosen before the first call.
const byte_pieces &chosen_byte_pieces();

#endif
