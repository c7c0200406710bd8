// SPDX-License-Identifier: MIT
// The blank lines that end in a word of the scan, dropped: the kept runs
// between them go to kept_output.  A word with several blank lines gets a
// mask of the bytes to drop, and its kept bytes are copied out together,
// in one of two ways, which each path's ops name as their word_copies:
// kept_runs, or whole_word_copies where compact costs the same whatever it
// keeps.  Built into each scan path with its ops, as word_scanner.h is,
// with internal linkage.
#ifndef DROPBLANK_BLANK_LINES_H
#define DROPBLANK_BLANK_LINES_H

#include "bits.h"
#include "default_ops.h"
#include "kept_output.h"
#include "places.h"

namespace {

// Drops the blank lines that end at the line feeds in blank_ends, passing
// on the runs before them from emit_from, the first byte not yet passed on
// nor dropped, which it moves past the last.  A blank line begins after the
// last byte before it that is not a space; the first line of the word, when
// blank, began at `otherwise`.  rest_kept says that the bytes after the
// last are kept, whatever follows the word.
template <class ops, class bitmap>
__attribute__((always_inline)) inline void
drop_blank_lines(kept_output<ops> &out, place &emit_from, bitmap blank_ends,
		 const word_lines<bitmap> &lines, const unsigned char *word, place word_at,
		 place otherwise, bool rest_kept)
{
	if (!several_set(blank_ends)) {
		// One blank line: the runs on either side may be long.
		if (blank_ends) {
			bitmap before = ~lines.spaces & (blank_ends - 1);
			out.keep_range(emit_from, before ? word_at + bits_of<bitmap> -
								   bits_above_highest(before)
							 : otherwise);
			emit_from = word_at + lowest_bit(blank_ends) + 1;
		}
		return;
	}
	ops::word_copies::keep_around(out, emit_from, ops::blank_bytes(blank_ends, lines), word,
				      word_at, otherwise, rest_kept);
}

// The kept bytes of a word with several blank lines, whose bytes are set
// in `blank`, as runs: the run up to the first blank line is passed on, and
// the word's kept bytes after it, up to the last, are copied out together.
struct kept_runs {
	template <class ops, class bitmap>
	__attribute__((always_inline)) static void
	keep_around(kept_output<ops> &out, place &emit_from, bitmap blank,
		    const unsigned char *word, place word_at, place otherwise, bool)
	{
		out.keep_range(emit_from, blank & 1 ? otherwise : word_at + lowest_bit(blank));
		const unsigned last = bits_of<bitmap> - 1 - bits_above_highest(blank);
		emit_from = word_at + last + 1;
		if (const bitmap kept = ~blank & -lowest_set(blank) & bits_below<bitmap>(last))
			out.copy_word(word, kept);
	}

	// The word after one of the fast pass that had blank lines, `word`,
	// with its bitmaps made unless it is last_word.
	template <class ops, class text, class bitmap>
	__attribute__((always_inline)) static const unsigned char *
	next_word(kept_output<ops> &, place &, const unsigned char *word,
		  const unsigned char *last_word, bitmap &lf, bitmap &sp, bitmap &)
	{
		if (word != last_word)
			ops::template classify<text>(word, lf, sp);
		return word;
	}
};

// The words from `word` on, after one whose kept bytes were copied out to
// its end, where the ops compact whole words: while each has several blank
// lines and no line's leading spaces run out of it, nothing before it is
// left to pass on, and all its kept bytes are copied out, as keep_around
// would.  Stops at last_word, or at the first word that is not such, with
// its bitmaps; after_line_feed says whether the byte before the word is a
// line feed, and is moved on with it.
template <class ops, class text, class bitmap>
__attribute__((always_inline)) inline const unsigned char *
copy_words_of_short_lines(kept_output<ops> &out, const unsigned char *word,
			  const unsigned char *last_word, bitmap &lf, bitmap &sp,
			  bitmap &after_line_feed)
{
	const unsigned word_bytes = bits_of<bitmap>;
	bitmap after = after_line_feed;
	for (; word != last_word; word += word_bytes) {
		ops::template classify<text>(word, lf, sp);
		const bitmap starts = (lf << 1) | after;
		bitmap sum;
		if (__builtin_add_overflow(sp, starts, &sum) || !several_set(sum & lf))
			break;
		// The blank lines' bytes, as drop_blank_lines finds them.
		const bitmap blank_ends = sum & lf;
		out.copy_word(word, ~ops::blank_bytes(blank_ends, {lf, sp, starts, sum & ~sp}));
		after = lf >> (word_bytes - 1);
	}
	after_line_feed = after;
	return word;
}

// The kept bytes of a word with several blank lines, where compact costs
// the same whatever it keeps, so that a run more is free: a run that begins
// in the word is copied with them, and so are the bytes after the last
// blank line, up to the word's end, when rest_kept says that they are kept,
// so that the next word has nothing before it to pass on.
struct whole_word_copies {
	template <class ops, class bitmap>
	__attribute__((always_inline)) static void
	keep_around(kept_output<ops> &out, place &emit_from, bitmap blank,
		    const unsigned char *word, place word_at, place otherwise, bool rest_kept)
	{
		bitmap kept = ~blank;
		if (follows(word_at, emit_from)) {
			const place first = blank & 1 ? otherwise : word_at + lowest_bit(blank);
			// After a run long enough to be passed on where it lies,
			// the bytes after the last blank line may begin another:
			// they are left to the words that follow.
			rest_kept &= bytes_from(emit_from, first) < copy_below;
			out.keep_range(emit_from, first);
			kept &= -lowest_set(blank);
		} else {
			kept &= ~bits_below<bitmap>(unsigned(bytes_from(word_at, emit_from)));
		}
		if (rest_kept) {
			emit_from = word_at + bits_of<bitmap>;
		} else {
			const unsigned last = bits_of<bitmap> - 1 - bits_above_highest(blank);
			kept &= bits_below<bitmap>(last);
			emit_from = word_at + last + 1;
		}
		if (kept)
			out.copy_word(word, kept);
	}

	// In 32-byte words, where what a word costs whatever its lines hold is
	// paid twice as often a byte, the words of short lines after one copied
	// out to its end are copied out word after word.  On 64-byte words that
	// saved a fifth on double-spaced text, but g++ 12 laid out the rest of
	// the scan worse, 1.7% more on source text (4.7% on AVX2).
	template <class ops, class text, class bitmap>
	__attribute__((always_inline)) static const unsigned char *
	next_word(kept_output<ops> &out, place &emit_from, const unsigned char *word,
		  const unsigned char *last_word, bitmap &lf, bitmap &sp, bitmap &after_line_feed)
	{
		if constexpr (bits_of<bitmap> == 32) {
			if (__builtin_expect(emit_from == place_of(word), 0)) {
				word = copy_words_of_short_lines<ops, text>(
					out, word, last_word, lf, sp, after_line_feed);
				emit_from = place_of(word);
				return word;
			}
		}
		return kept_runs::next_word<ops, text>(out, emit_from, word, last_word, lf, sp,
						       after_line_feed);
	}
};

} // namespace

#endif
