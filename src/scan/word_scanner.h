// SPDX-License-Identifier: MIT
// The line logic of a block, shared by the scan paths.  Each path's file
// compiles it with its own ops (see default_ops.h) and instruction set, for
// each kind of text (text_form.h), so the word loop inlines whole.
// Everything here has internal linkage: a copy built for one instruction set
// must never stand in for another.
//
// The input is taken in words, each seen as two bitmaps, one bit a byte:
// where the line feeds are and where the spaces are.  The ops give the
// bitmaps' type, the machine's own word, so a word is 32 bytes where the
// machine's word is 32 bits and 64 bytes where it is 64.  Adding a
// bit at every line start to the space bitmap carries through the run of
// spaces that begins the line and lands on the first byte after it; where
// that byte is a line feed, the line was blank.  So a word costs a handful of
// integer operations whatever its lines hold, and only blank lines and the
// rare run of leading spaces that crosses a word take a branch.
//
// Blank lines are the gaps between the kept runs (blank_lines.h).  The
// leading spaces of a line that is still undecided at the end of a block are
// held back: they are known to be spaces, so when the line turns out to be
// kept they are written from a constant string of the text's space units.
#ifndef DROPBLANK_WORD_SCANNER_H
#define DROPBLANK_WORD_SCANNER_H

#include "bits.h"
#include "blank_lines.h"
#include "fast_pass.h"
#include "kept_output.h"
#include "line_filter.h"
#include "line_state.h"
#include "places.h"
#include "text_form.h"

#include <cstring>

namespace {

// The scan of a block's words, from the line's state at the block's start,
// in places, to that at its end.
template <class ops, class text> struct word_scanner : line_state<place, typename ops::bitmap> {
	typedef typename ops::bitmap bitmap;
	typedef line_state<place, bitmap> state;
	using state::emit_from, state::line_start, state::after_line_feed, state::in_leading_spaces,
		state::dropping;
	static constexpr unsigned word_bytes = bits_of<bitmap>;

	kept_output<ops> out;
	const char *block;

	// The bitmaps of a word, as the text's units give them.
	__attribute__((always_inline)) static void classify(const unsigned char *word, bitmap &lf,
							    bitmap &sp)
	{
		ops::template classify<text>(word, lf, sp);
	}

	// The word ends in the leading spaces of a line: remembers where that
	// line began, after the word's last byte that is not a space (its bits
	// in nonspace), or at the word's start, right after a line feed, when
	// there is none and no line's spaces carried into the word.
	__attribute__((always_inline)) void note_line_start(bitmap nonspace, place word_at)
	{
		if (nonspace)
			line_start = word_at + word_bytes - bits_above_highest(nonspace);
		else if (!in_leading_spaces)
			line_start = word_at;
	}

	// The leading spaces carried in from earlier words end in this word, at
	// bit `end`, on a byte that is not a line feed: the line is blank only
	// if the spaces fill the window.
	__attribute__((always_inline)) void end_carried_spaces(unsigned end, bitmap lf,
							       place word_at)
	{
		if (bytes_from(line_start, word_at + end) >= text::window) {
			out.keep_range(emit_from, line_start);
			bitmap later_lf = lf & ~((bitmap(2) << end) - 1);
			if (later_lf)
				emit_from = word_at + lowest_bit(later_lf) + 1;
			else
				dropping = true;
		} else if (follows(place_of(block), emit_from)) {
			// The line is kept, and began in an earlier block: its
			// leading spaces there were held back, and are fewer than
			// the window.
			out.keep(strings_of<text>.spaces, bytes_from(emit_from, place_of(block)));
			emit_from = place_of(block);
		}
	}

	// A word that begins or ends inside a line's leading spaces, or inside
	// a line being dropped, or that is short: `count` bytes.
	__attribute__((always_inline)) void careful_word(const unsigned char *word, bitmap lf,
							 bitmap sp, unsigned count, place word_at)
	{
		const bitmap valid = count == word_bytes ? ~bitmap(0) : bits_below<bitmap>(count);
		const bitmap starts = ((lf << 1) | after_line_feed) & valid;

		// A line start and a carry never meet on one bit: the carry comes
		// from a run of spaces, a line start follows a line feed.
		bitmap sum;
		bitmap carry_out = __builtin_add_overflow(sp, starts, &sum);
		carry_out |= __builtin_add_overflow(sum, in_leading_spaces, &sum);
		if (count < word_bytes)
			carry_out = (sum >> count) & 1;

		if (dropping) {
			if (lf) {
				emit_from = word_at + lowest_bit(lf) + 1;
				dropping = false;
			}
		} else if (bitmap landed = in_leading_spaces ? sum & ~sp & valid : 0) {
			// Ended by a line feed, the line is blank and dropped below.
			const unsigned end = lowest_bit(landed);
			if (!((lf >> end) & 1))
				end_carried_spaces(end, lf, word_at);
		}

		drop_blank_lines(out, emit_from, sum & lf,
				 {lf, sp, starts | in_leading_spaces, sum & ~sp}, word, word_at,
				 in_leading_spaces ? line_start : word_at, false);

		if (carry_out)
			note_line_start(~sp & valid, word_at);
		in_leading_spaces = carry_out;
		after_line_feed = (lf >> (count - 1)) & 1;
	}

	// A word of the fast pass whose last line's leading spaces run on into
	// the next word.  Nothing carries into it and nothing of it is being
	// dropped, and its last byte is a space.
	__attribute__((always_inline)) void word_ending_in_leading_spaces(const unsigned char *word,
									  bitmap lf, bitmap sp,
									  place word_at)
	{
		const bitmap starts = (lf << 1) | after_line_feed;
		const bitmap sum = sp + starts;
		drop_blank_lines(out, emit_from, sum & lf, {lf, sp, starts, sum & ~sp}, word,
				 word_at, word_at, false);
		note_line_start(~sp, word_at);
		in_leading_spaces = 1;
		after_line_feed = 0;
	}

	// Whether a word of the fast pass has blank lines, its sum worked out
	// again so that the fast pass need not keep it.
	__attribute__((always_inline)) bool has_blank_lines(bitmap lf, bitmap sp) const
	{
		const bitmap starts = (worked_out_again(lf) << 1) | after_line_feed;
		return (sp + starts) & lf;
	}

	// Whether the leading spaces carried into a word end in it on a byte
	// that is not a line feed, short of the window, on a line that began in
	// this block: then the line is kept, and nothing is left to do for it.
	__attribute__((always_inline)) bool carried_spaces_end_in_kept_line(bitmap lf, bitmap sp,
									    place word_at) const
	{
		const bitmap nonspace = ~sp;
		if (dropping || !nonspace)
			return false;
		const unsigned end = lowest_bit(nonspace);
		return !((lf >> end) & 1) && bytes_from(line_start, word_at + end) < text::window &&
		       !follows(place_of(block), emit_from);
	}

	// The whole words of the block, from `word` to `last_word`.
	__attribute__((always_inline)) void scan_words(const unsigned char *word,
						       const unsigned char *last_word)
	{
		while (word != last_word) {
			bitmap lf, sp, sum;
			classify(word, lf, sp);
			if (__builtin_expect(in_leading_spaces | dropping, 0)) {
				if (!carried_spaces_end_in_kept_line(lf, sp, place_of(word))) {
					careful_word(word, lf, sp, word_bytes, place_of(word));
					word += word_bytes;
					continue;
				}
				// From here on the line is like one that began at bit 0.
				in_leading_spaces = 0;
				after_line_feed = 1;
			}
			// A word with blank lines whose sum does not wrap leaves no
			// carry, so the fast pass goes on after it; so does one whose
			// last line's spaces end short in the next word.
			for (;;) {
				word = fast_pass<ops, text>(word, last_word, lf, sp, sum,
							    after_line_feed);
				if (word == last_word)
					return;
				if (sum < sp) {
					const unsigned char *next = word + word_bytes;
					bitmap next_lf, next_sp;
					if (has_blank_lines(lf, sp) || next == last_word)
						break;
					classify(next, next_lf, next_sp);
					if (!spaces_end_short_in_next<text>(sp, next_lf, next_sp))
						break;
					// The line is kept: in the next word it is like
					// one that began at bit 0.
					word = next;
					classify(word, lf, sp);
					after_line_feed = 1;
					continue;
				}
				const bitmap starts = (worked_out_again(lf) << 1) | after_line_feed;
				drop_blank_lines(out, emit_from, sum & lf,
						 {lf, sp, starts, (sp + starts) & ~sp}, word,
						 place_of(word), place_of(word), true);
				after_line_feed = lf >> (word_bytes - 1);
				word += word_bytes;
				word = ops::word_copies::template next_word<ops, text>(
					out, emit_from, word, last_word, lf, sp, after_line_feed);
				if (word == last_word)
					return;
			}
			word_ending_in_leading_spaces(word, worked_out_again(lf), sp,
						      place_of(word));
			word += word_bytes;
		}
	}

	// The bytes after the last whole word, and what is left to pass on.
	__attribute__((always_inline)) void finish_block(const unsigned char *tail, size_t count)
	{
		const place tail_at = place_of(tail);
		if (count) {
			unsigned char word[word_bytes] = {0};
			memcpy(word, tail, count);
			bitmap lf, sp;
			ops::template classify_tail<ops, text>(tail, word, lf, sp);
			careful_word(word, lf, sp, unsigned(count), tail_at);
		}
		if (!dropping) {
			place hold = in_leading_spaces ? line_start : tail_at + count;
			out.keep_range(emit_from, hold);
			emit_from = hold;
		}
		out.flush();
	}
};

} // namespace

#endif
