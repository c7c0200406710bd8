// SPDX-License-Identifier: MIT
// The fast pass of the word scanner (word_scanner.h): most words hold no
// blank line and do not end inside a line's leading spaces, and it goes over
// them with the least work, the state in locals and nothing carried into
// them.  Built into each scan path with its ops, with internal linkage.
#ifndef DROPBLANK_FAST_PASS_H
#define DROPBLANK_FAST_PASS_H

#include "bits.h"
#include "default_ops.h"
#include "places.h"

namespace {

// The line feeds of a word, taken by the compiler as unknown: so it works a
// word's sums out again where it has more to do, rather than keep the fast
// pass's in registers for the few words that need them.
template <class bitmap> inline bitmap worked_out_again(bitmap lf)
{
	asm("" : "+r"(lf));
	return lf;
}

// A word ends inside a line's leading spaces, its spaces in `sp`: whether
// they end in the next word, whose bitmaps are next_lf and next_sp, on a
// byte that is not a line feed and short of the window.  Then the line is
// kept, and the next word can be taken as one where a line begins at bit 0.
template <class text, class bitmap>
inline bool spaces_end_short_in_next(bitmap sp, bitmap next_lf, bitmap next_sp)
{
	const bitmap next_nonspace = ~next_sp;
	if (!next_nonspace)
		return false;
	const unsigned end = lowest_bit(next_nonspace);
	if ((next_lf >> end) & 1)
		return false;
	// Spaces over two words fall short of the window but for single
	// bytes in 64-byte words.
	if constexpr (text::window < 2 * bits_of<bitmap>) {
		// A word of spaces alone ends in a line that began at its bit 0.
		const unsigned before = ~sp ? bits_above_highest<bitmap>(~sp) : bits_of<bitmap>;
		return before + end < text::window;
	}
	return true;
}

// Goes over spans of two words of two-byte units from `word`, where the ops
// see a span as one word of its units (classify_units): the rule on units
// is the rule on bytes, so a span with nothing to do is passed with the steps
// of one word.  Stops at the first span that has more to do, for its words to
// be taken as the scan sees them, or where less than a span is left before
// last_word.  `after` says whether the unit before the span is a line feed,
// and is moved on with it.
template <class ops, class text, class bitmap>
__attribute__((always_inline)) inline const unsigned char *
pass_unit_spans(const unsigned char *word, const unsigned char *last_word, bitmap &after)
{
	const unsigned span_bytes = 2 * bits_of<bitmap>;
	while (place_of(word) + span_bytes <= place_of(last_word)) {
		bitmap lf, sp;
		ops::template classify_units<text>(word, lf, sp);
		// A sum that wraps clears the top bit of the space it passes.
		const bitmap sum = sp + (lf << 1) + after;
		if ((sum & lf) || top_bit_set<bitmap>(sp & ~sum))
			break;
		after = lf >> (bits_of<bitmap> - 1);
		word += span_bytes;
	}
	return word;
}

// The ops of a path that sees a span of two words of UTF-16LE as one word of
// its units, each packed to a byte, and brings classify_units(span,
// line_feeds, spaces) for them: one bit for each unit, in line_feeds where
// it is a line feed, in spaces where it is a space.
struct unit_span_ops : default_ops {
	// Little-endian two-byte units, packed to a byte each with unsigned
	// saturation, keep a value below 256 and make any other 0 or 255,
	// neither a space nor a line feed.  Units in the other byte order
	// would be turned first, which cost more than it saved on 64-bit words.
	template <class text>
	static constexpr bool units_pack_to_bytes = text::unit == 2 && text::value_at == 0;

	template <class ops, class text, class bitmap>
	__attribute__((always_inline)) static const unsigned char *
	pass_spans(const unsigned char *word, const unsigned char *last_word, bitmap &after)
	{
		if constexpr (units_pack_to_bytes<text>)
			return pass_unit_spans<ops, text>(word, last_word, after);
		return word;
	}
};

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
		word = ops::template pass_spans<ops, text>(word, last_word, after);
		if (word == last_word)
			break;
		ops::template classify<text>(word, lf, sp);
	}
	after_line_feed = after;
	return word;
}

} // namespace

#endif
