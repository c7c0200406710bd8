// SPDX-License-Identifier: MIT
// The fast pass of the block scanner (block_scanner.h): most words hold no
// blank line and do not end inside a line's leading spaces, and it goes over
// them with the least work, the state in locals and nothing carried into
// them.  Built into each scan path with its ops, with internal linkage.
#ifndef DROPBLANK_FAST_PASS_H
#define DROPBLANK_FAST_PASS_H

#include "bits.h"

namespace {

// Goes over the words from `word`, whose bitmaps lf and sp are made, and
// stops at the first word that has more to do, with its bitmaps and their
// sum, or at last_word.  It holds on to a word's bitmaps alone: a word with
// more to do works its sums out again.  after_line_feed says whether the
// byte before the word is a line feed, and is moved on with it.
template <class ops, class text, class bitmap>
__attribute__((always_inline)) inline const unsigned char *
fast_pass(const unsigned char *word, const unsigned char *last_word, bitmap &lf, bitmap &sp,
	  bitmap &sum, bitmap &after_line_feed)
{
	const unsigned word_bytes = bits_of<bitmap>;
	bitmap after = after_line_feed;
	// Bit 0 of the shifted line feeds is clear, so adding the line start
	// carried over sets it; a sum that wraps leaves the word in a line's
	// leading spaces.
	while (!__builtin_add_overflow(sp, (lf << 1) + after, &sum) && !(sum & lf)) {
		after = lf >> (word_bytes - 1);
		word += word_bytes;
		if (word == last_word)
			break;
		ops::template classify<text>(word, lf, sp);
	}
	after_line_feed = after;
	return word;
}

} // namespace

#endif
