// SPDX-License-Identifier: MIT
// The blank lines that end in a word of the scan, dropped: the kept runs
// between them go to kept_output.  A word with several blank lines gets a
// mask of the bytes to drop, and its kept bytes are copied out together;
// words of short lines in a row, each with several, one after another.
// Built into each scan path with its ops, as word_scanner.h is, with
// internal linkage.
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
// last are kept, whatever follows the word: where the ops compact whole
// words, they go out with the word's other kept bytes.
template <class ops, class bitmap>
__attribute__((always_inline)) inline void
drop_blank_lines(kept_output<ops> &out, place &emit_from, bitmap blank_ends,
		 const word_lines<bitmap> &lines, const unsigned char *word, place word_at,
		 place otherwise, bool rest_kept)
{
	const unsigned word_bytes = bits_of<bitmap>;
	if (!several_set(blank_ends)) {
		// One blank line: the runs on either side may be long.
		if (blank_ends) {
			bitmap before = ~lines.spaces & (blank_ends - 1);
			out.keep_range(emit_from,
				       before ? word_at + word_bytes - bits_above_highest(before)
					      : otherwise);
			emit_from = word_at + lowest_bit(blank_ends) + 1;
		}
		return;
	}
	// Several: the run up to the first is passed on, and the kept bytes
	// of the word after it are copied out together; where the ops compact
	// whole words, a run that begins in the word is copied with them.
	const bitmap blank = ops::blank_bytes(blank_ends, lines);
	bitmap kept = ~blank;
	rest_kept &= ops::compacts_whole_words;
	if (!ops::compacts_whole_words || follows(word_at, emit_from)) {
		const place first = blank & 1 ? otherwise : word_at + lowest_bit(blank);
		// After a run long enough to be passed on where it lies, the
		// bytes after the last blank line may begin another: they are
		// left to the words that follow.
		rest_kept &= bytes_from(emit_from, first) < copy_below;
		out.keep_range(emit_from, first);
		kept &= -lowest_set(blank);
	} else {
		kept &= ~bits_below<bitmap>(unsigned(bytes_from(word_at, emit_from)));
	}
	// Else they are copied too, up to the word's end, so that the next
	// word has nothing before it to pass on.
	if (rest_kept) {
		emit_from = word_at + word_bytes;
	} else {
		const unsigned last = word_bytes - 1 - bits_above_highest(blank);
		kept &= bits_below<bitmap>(last);
		emit_from = word_at + last + 1;
	}
	if (kept)
		out.copy_word(word, kept);
}

// Whether the scan copies words of short lines out word after word, as
// copy_words_of_short_lines does: in 32-byte words, where what a word costs
// whatever its lines hold is paid twice as often a byte.  On 64-byte words it
// saved a fifth on double-spaced text, but g++ 12 laid out the rest of the
// scan worse, 1.7% more on source text (4.7% on AVX2).
template <class ops>
constexpr bool copies_words_of_short_lines = (ops::compacts_whole_words &&
					      bits_of<typename ops::bitmap> == 32);

// The words from `word` on, after one whose kept bytes were copied out to
// its end, where the ops compact whole words: while each has several blank
// lines and no line's leading spaces run out of it, nothing before it is
// left to pass on, and all its kept bytes are copied out, as
// drop_blank_lines would.  Stops at last_word, or at the first word that is
// not such, with its bitmaps; after_line_feed says whether the byte before
// the word is a line feed, and is moved on with it.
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

} // namespace

#endif
