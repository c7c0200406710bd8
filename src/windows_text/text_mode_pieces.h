// SPDX-License-Identifier: MIT
// The byte translations of text mode, whole pieces at a time where the
// processor has the instructions for it.  Each goes as far as its pieces
// take it and leaves the rest to be done a byte at a time; `from` and `to`
// are moved on to where it stopped.
#ifndef DROPBLANK_TEXT_MODE_PIECES_H
#define DROPBLANK_TEXT_MODE_PIECES_H

struct byte_pieces {
	// The first CR or Ctrl-Z in [from, end), or a place before end with
	// neither before it: one search finds both a line end and the end of
	// the text.
	const char *(*skip_to_cr_or_ctrl_z)(const char *from, const char *end);
	// Moves the bytes down to `to`, which is behind `from`, dropping each CR
	// before an LF; it moves none while `to` is less than 32 bytes behind,
	// and stops before a piece that holds a Ctrl-Z.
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

// The pieces for this processor, chosen at the first call: AVX-512's, AVX2's
// or SSE2's where it has them, else ones that leave every byte to be done
// one at a time.
const byte_pieces &chosen_byte_pieces();

#endif
