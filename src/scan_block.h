// SPDX-License-Identifier: MIT
// The scan of one block, shared by the scan paths.  Each path's file
// compiles it with its own classifier and its own instruction set, so the
// word loop inlines whole.  Everything here has internal linkage: a copy
// built for one instruction set must never stand in for another.
//
// The input is taken in words of 64 bytes.  Each word becomes two bitmaps,
// one bit a byte: where the line feeds are and where the spaces are.  Adding
// a bit at every line start to the space bitmap carries through the run of
// spaces that begins the line and lands on the first byte after it; where
// that byte is a line feed, the line was blank.  So a word costs a handful of
// integer operations whatever its lines hold, and only blank lines and the
// rare run of leading spaces that crosses a word take a branch.
//
// Blank lines are the gaps between the kept runs.  A long run is handed to
// the sink where it lies; a short one is copied into the sink's buffer,
// joining the copied run before it (see copy_below).  A word with several
// blank lines gets a mask of the bytes to drop, and its kept bytes are
// copied out together.  The leading spaces of a line that is still
// undecided at the end of a block are held back: they are known to be
// spaces, so when the line turns out to be kept they are written from a
// constant string.
#ifndef DROPBLANK_SCAN_BLOCK_H
#define DROPBLANK_SCAN_BLOCK_H

#include "scan_entry_points.h"

#include <cstring>

inline constexpr char blank_window_of_spaces[blank_window + 1] =
	"                                                                      ";

namespace {

inline unsigned lowest_bit(uint64_t bits)
{
	return __builtin_ctzll(bits);
}
inline unsigned bits_above_highest(uint64_t bits)
{
	return __builtin_clzll(bits);
}

// The bits of a word in the opposite order, so that a carry can run down.
inline uint64_t reverse_bits(uint64_t x)
{
	x = __builtin_bswap64(x);
	x = ((x >> 4) & 0x0f0f0f0f0f0f0f0f) | ((x & 0x0f0f0f0f0f0f0f0f) << 4);
	x = ((x >> 2) & 0x3333333333333333) | ((x & 0x3333333333333333) << 2);
	return ((x >> 1) & 0x5555555555555555) | ((x & 0x5555555555555555) << 1);
}

// Where the blank lines that end at the line feeds blank_ends begin, given
// the bitmaps of a word, its line starts (bit 0 when a line's leading spaces
// run on into the word) and where the leading spaces of each line end.  A
// blank line inside the word is spaces from the line feed before it up to
// its own: a carry started below each line feed and run down through the
// spaces lands on that earlier line feed.  The first line of the word
// begins at bit 0.
inline uint64_t blank_starts_portable(uint64_t blank_ends, uint64_t lf, uint64_t sp, uint64_t,
				      uint64_t)
{
	const uint64_t reversed_lf = reverse_bits(lf);
	const uint64_t landed = (reverse_bits(sp) + (reversed_lf << 1)) & reversed_lf;
	return (reverse_bits(landed) << 1) | ((blank_ends & lf & -lf) != 0);
}

// Copies the bytes of a 64-byte word whose bits are set in `keep` to `to`,
// in order, and returns the end of the copy.  It stores whole 8-byte
// pieces, so up to 7 bytes past the end may be overwritten.  This is the
// portable way: a run of kept bytes at a time, each read with 8-byte loads
// that stay inside the word.
inline char *compact_portable(const unsigned char *word, uint64_t keep, char *to)
{
	while (keep) {
		const unsigned from = lowest_bit(keep);
		// Filling the zeros below the run and adding one clears the run
		// and sets the bit above it.
		const uint64_t above = (keep | (keep - 1)) + 1;
		const unsigned end = above ? lowest_bit(above) : 64;
		keep &= above;
		const unsigned count = end - from;
		if (count <= 8) {
			const unsigned at = from < 56 ? from : 56;
			uint64_t piece;
			memcpy(&piece, word + at, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
			piece >>= 8 * (from - at);
#else
			piece <<= 8 * (from - at);
#endif
			memcpy(to, &piece, 8);
		} else {
			for (unsigned at = from; at + 8 < end; at += 8)
				memcpy(to + (at - from), word + at, 8);
			memcpy(to + count - 8, word + end - 8, 8);
		}
		to += count;
	}
	return to;
}

// Hands the kept runs to the sink's flush and empties the sink.  Kept out of
// line, so that the scanner's state never leaves registers for it.
__attribute__((noinline, cold)) inline void hand_on(kept_sink *sink, kept_span *span_end,
						    char *copy_end)
{
	sink->count = size_t(span_end - sink->spans);
	sink->copied_count = size_t(copy_end - sink->copied);
	empty_sink(sink);
}

// Copies a run shorter than copy_below in whole 64-byte pieces, cheaper
// than a call to memcpy.  It may read and write up to copy_reach bytes from
// where the run begins.
const size_t copy_reach = (copy_below + 63) / 64 * 64;
static_assert(copy_reach - copy_below < copy_slack, "the last piece stays in the copy buffer");

inline void copy_short_portable(const char *from, size_t count, char *to)
{
	for (size_t at = 0; at < count; at += 64)
		memcpy(to + at, from + at, 64);
}

// The state of the scan inside one block, and its steps.  classify sets one
// bit for each of 64 bytes: in line_feeds where the byte is a line feed, in
// spaces where it is a space.  It is given each whole word of the block
// once, in order, and then the bytes after them padded with zero bytes; a
// path that classifies ahead (see classify_ahead_fn) gives the bitmaps it
// made in that order.  compact, given a word and a mask, copies the
// bytes under the mask as compact_portable does; blank_starts finds where
// blank lines begin as blank_starts_portable does; copy_short copies a short
// run as copy_short_portable does.  A scan path must bring its classify and
// may bring faster ones of the others.
typedef char *compact_fn(const unsigned char *, uint64_t, char *);
typedef uint64_t blank_starts_fn(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);
typedef void copy_short_fn(const char *, size_t, char *);
template <void classify(const unsigned char *, uint64_t &line_feeds, uint64_t &spaces),
	  compact_fn compact = compact_portable,
	  blank_starts_fn blank_starts = blank_starts_portable,
	  copy_short_fn copy_short = copy_short_portable>
struct block_scanner {
	kept_sink *sink;
	const char *block;
	const char *block_end;
	uint64_t emit_from;   // first byte not yet passed on nor dropped
	uint64_t line_start;  // where the line whose leading spaces run on began
	uint64_t after_lf;    // the byte before this word was a line feed
	uint64_t carry;       // this word begins inside a line's leading spaces
	bool dropping;        // the current line is blank and its rest is skipped
	kept_span *span;      // next free span
	kept_span *span_stop; // a span is flushed from here on, leaving room for two
	char *copy_to;        // next free byte of the copy buffer
	char *copy_stop;      // the copy buffer is flushed past here
	char *copy_start;     // where the copied bytes not yet in a span begin

	// Inside a block a byte is known by its place: its address as a 64-bit
	// number, so that finding a byte of the block costs nothing.  The bytes
	// of earlier blocks have the places they would have before this one,
	// which may wrap below zero, so places are only ever compared by their
	// difference.
	static uint64_t place_of(const void *at) { return uintptr_t(at); }
	static const char *byte_at(uint64_t place)
	{
		return reinterpret_cast<const char *>(uintptr_t(place));
	}
	static bool follows(uint64_t place, uint64_t other) { return int64_t(place - other) > 0; }

	__attribute__((always_inline)) void start_sink()
	{
		span = sink->spans + sink->count;
		span_stop = sink->spans + kept_span_capacity - 1;
		copy_to = sink->copied + sink->copied_count;
		copy_start = copy_to;
		// Leaves room in the copy buffer for one more run below copy_below.
		copy_stop = sink->copied + copy_capacity - copy_below;
	}

	// Copied runs that follow each other are one span, written when a run
	// that is not copied comes, or at a flush.
	__attribute__((always_inline)) void close_copied()
	{
		if (copy_to != copy_start) {
			*span++ = {copy_start, size_t(copy_to - copy_start)};
			copy_start = copy_to;
		}
	}

	__attribute__((always_inline)) void flush()
	{
		close_copied();
		hand_on(sink, span, copy_to);
		start_sink();
	}

	__attribute__((always_inline)) void gather(const char *from, size_t count)
	{
		close_copied();
		*span++ = {from, count};
		if (__builtin_expect(span >= span_stop, 0))
			flush();
	}

	// Takes the `count` bytes just stored at copy_to as kept.
	__attribute__((always_inline)) void take_copied(size_t count)
	{
		copy_to += count;
		if (__builtin_expect(copy_to > copy_stop, 0))
			flush();
	}

	// Copies the bytes of a word under a mask.
	__attribute__((always_inline)) void copy_word(const unsigned char *word, uint64_t keep)
	{
		take_copied(size_t(compact(word, keep, copy_to) - copy_to));
	}

	__attribute__((always_inline)) void keep(const char *from, size_t count)
	{
		if (count < copy_below) {
			memcpy(copy_to, from, count);
			take_copied(count);
		} else {
			gather(from, count);
		}
	}

	// Passes on the input from place `from` up to `to`, both in this block.
	__attribute__((always_inline)) void keep_range(uint64_t from, uint64_t to)
	{
		if (!follows(to, from))
			return;
		const char *const bytes = byte_at(from);
		const size_t count = to - from;
		if (count < copy_below && bytes + copy_reach <= block_end) {
			copy_short(bytes, count, copy_to);
			take_copied(count);
		} else {
			keep(bytes, count);
		}
	}

	// Drops the blank lines that end at the line feeds in blank_ends.  A
	// blank line begins after the last byte before it that is not a space;
	// the first line of the word, when blank, began at `otherwise`.
	__attribute__((always_inline)) void drop_blank_lines(uint64_t blank_ends, uint64_t lf,
							     uint64_t sp, uint64_t starts,
							     uint64_t sum,
							     const unsigned char *word,
							     uint64_t word_at, uint64_t otherwise)
	{
		if (!(blank_ends & (blank_ends - 1))) {
			// One blank line: the runs on either side may be long.
			if (blank_ends) {
				uint64_t before = ~sp & (blank_ends - 1);
				keep_range(emit_from,
					   before ? word_at + 64 - bits_above_highest(before)
						  : otherwise);
				emit_from = word_at + lowest_bit(blank_ends) + 1;
			}
			return;
		}
		// Several: the run up to the first is passed on, the kept bytes
		// between the first and the last are copied out together.
		// Each blank line is the bits from its start up to its line
		// feed: the bit above the line feed less the bit of the start.
		const uint64_t blank =
			(blank_ends << 1) - blank_starts(blank_ends, lf, sp, starts, sum & ~sp);
		keep_range(emit_from, blank & 1 ? otherwise : word_at + lowest_bit(blank));
		const unsigned last = 63 - bits_above_highest(blank);
		const uint64_t between = -(blank & -blank) & ((uint64_t(1) << last) - 1);
		if (uint64_t kept = between & ~blank)
			copy_word(word, kept);
		emit_from = word_at + last + 1;
	}

	// The word ends in the leading spaces of a line: remembers where that
	// line began, after the word's last byte that is not a space (its bits
	// in nonspace), or at the word's start, right after a line feed, when
	// there is none and no line's spaces carried into the word.
	__attribute__((always_inline)) void note_line_start(uint64_t nonspace, uint64_t word_at)
	{
		if (nonspace)
			line_start = word_at + 64 - bits_above_highest(nonspace);
		else if (!carry)
			line_start = word_at;
	}

	// A word that begins or ends inside a line's leading spaces, or inside
	// a line being dropped, or that is short: `count` bytes.
	__attribute__((always_inline)) void careful_word(const unsigned char *word, uint64_t lf,
							 uint64_t sp, unsigned count,
							 uint64_t word_at)
	{
		const uint64_t valid = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
		const uint64_t starts = ((lf << 1) | after_lf) & valid;

		// A line start and a carry never meet on one bit: the carry comes
		// from a run of spaces, a line start follows a line feed.
		uint64_t sum;
		uint64_t carry_out = __builtin_add_overflow(sp, starts, &sum);
		carry_out |= __builtin_add_overflow(sum, carry, &sum);
		if (count < 64)
			carry_out = (sum >> count) & 1;

		if (dropping) {
			if (lf) {
				emit_from = word_at + lowest_bit(lf) + 1;
				dropping = false;
			}
		} else if (uint64_t landed = carry ? sum & ~sp & valid : 0) {
			// The leading spaces carried in from earlier words end here.
			// Ended by a line feed, the line is blank and dropped below;
			// ended by anything else, it is blank only if the spaces
			// fill the window.
			unsigned end = lowest_bit(landed);
			if ((lf >> end) & 1) {
				// Blank: dropped below.
			} else if (word_at + end - line_start >= blank_window) {
				keep_range(emit_from, line_start);
				uint64_t later_lf = lf & ~((uint64_t(2) << end) - 1);
				if (later_lf)
					emit_from = word_at + lowest_bit(later_lf) + 1;
				else
					dropping = true;
			} else if (follows(place_of(block), emit_from)) {
				// The line is kept, and began in an earlier block: its
				// leading spaces there were held back, and are fewer
				// than blank_window.
				keep(blank_window_of_spaces, place_of(block) - emit_from);
				emit_from = place_of(block);
			}
		}

		drop_blank_lines(sum & lf, lf, sp, starts | carry, sum, word, word_at,
				 carry ? line_start : word_at);

		if (carry_out)
			note_line_start(~sp & valid, word_at);
		carry = carry_out;
		after_lf = (lf >> (count - 1)) & 1;
	}

	// A word of the fast pass whose last line's leading spaces run on into
	// the next word.  Nothing carries into it and nothing of it is being
	// dropped, and its last byte is a space.
	__attribute__((always_inline)) void word_ending_in_leading_spaces(const unsigned char *word,
									  uint64_t lf, uint64_t sp,
									  uint64_t starts,
									  uint64_t word_at)
	{
		const uint64_t sum = sp + starts;
		drop_blank_lines(sum & lf, lf, sp, starts, sum, word, word_at, word_at);
		note_line_start(~sp, word_at);
		carry = 1;
		after_lf = 0;
	}

	// Whether the leading spaces carried into a word end in it on a byte
	// that is not a line feed, short of the window, on a line that began in
	// this block: then the line is kept, and nothing is left to do for it.
	__attribute__((always_inline)) bool
	carried_spaces_end_in_kept_line(uint64_t lf, uint64_t sp, uint64_t word_at) const
	{
		const uint64_t nonspace = ~sp;
		if (dropping || !nonspace)
			return false;
		const unsigned end = lowest_bit(nonspace);
		return !((lf >> end) & 1) && word_at + end - line_start < blank_window &&
		       !follows(place_of(block), emit_from);
	}

	// The line starts of a word that leaves the fast pass.  The compiler
	// must take its line feeds as unknown here, so that it works the starts
	// and the sum out again rather than keep the pass's in registers for the
	// few words that leave it.
	uint64_t starts_again(uint64_t lf) const
	{
		asm("" : "+r"(lf));
		return (lf << 1) | after_lf;
	}

	// The whole words of the block, from `word` to `last_word`.
	__attribute__((always_inline)) void scan_words(const unsigned char *word,
						       const unsigned char *last_word)
	{
		while (word != last_word) {
			uint64_t lf, sp, sum;
			classify(word, lf, sp);
			if (__builtin_expect(carry | dropping, 0)) {
				if (!carried_spaces_end_in_kept_line(lf, sp, place_of(word))) {
					careful_word(word, lf, sp, 64, place_of(word));
					word += 64;
					continue;
				}
				// From here on the line is like one that began at bit 0.
				carry = 0;
				after_lf = 1;
			}
			// Most words hold no blank line and do not end inside a
			// line's leading spaces: pass over them with the least
			// work, the state in locals.  A word whose sum does not
			// wrap leaves no carry, so after its blank lines the pass
			// goes on.  The pass holds on to a word's bitmaps alone: a
			// word that leaves it works its sum out again.
			uint64_t after;
			for (;;) {
				after = after_lf;
				for (;;) {
					// Bit 0 of the shifted line feeds is clear, so adding
					// the line start carried over sets it.
					if (__builtin_add_overflow(sp, (lf << 1) + after, &sum))
						goto wrapped;
					if (sum & lf)
						break;
					after = lf >> 63;
					word += 64;
					if (word == last_word)
						break;
					classify(word, lf, sp);
				}
				after_lf = after;
				if (word == last_word)
					return;
				const uint64_t starts = starts_again(lf);
				drop_blank_lines(sum & lf, lf, sp, starts, sp + starts, word,
						 place_of(word), place_of(word));
				after_lf = lf >> 63;
				word += 64;
				if (word == last_word)
					return;
				classify(word, lf, sp);
			}
		wrapped:
			// The sum wrapped: the word ends in leading spaces.
			after_lf = after;
			word_ending_in_leading_spaces(word, lf, sp, starts_again(lf),
						      place_of(word));
			word += 64;
		}
	}

	// The bytes after the last whole word, and what is left to pass on.
	__attribute__((always_inline)) void finish_block(const unsigned char *tail, size_t count)
	{
		const uint64_t tail_at = place_of(tail);
		if (count) {
			// Zero bytes are neither line feeds nor spaces, so padding
			// adds nothing to either bitmap.
			unsigned char word[64] = {0};
			memcpy(word, tail, count);
			uint64_t lf, sp;
			classify(word, lf, sp);
			careful_word(word, lf, sp, unsigned(count), tail_at);
		}
		if (!dropping) {
			uint64_t hold = carry ? line_start : tail_at + count;
			keep_range(emit_from, hold);
			emit_from = hold;
		}
		flush();
	}
};

// A path that classifies ahead brings classify_ahead: given the whole words
// from `word` up to last_word and the `tail` bytes after them, it classifies
// words from `word` on, as many as it can hold, and the tail too when it
// reaches last_word.  It returns the end of the words it classified, which
// are then scanned.
typedef const unsigned char *classify_ahead_fn(const unsigned char *word,
					       const unsigned char *last_word, size_t tail);
template <
	void classify(const unsigned char *, uint64_t &line_feeds, uint64_t &spaces),
	compact_fn compact = compact_portable, blank_starts_fn blank_starts = blank_starts_portable,
	copy_short_fn copy_short = copy_short_portable, classify_ahead_fn *classify_ahead = nullptr>
__attribute__((always_inline)) inline void scan_block(line_filter *f, const char *block,
						      size_t size, kept_sink *sink)
{
	block_scanner<classify, compact, blank_starts, copy_short> s;
	s.sink = sink;
	s.block = block;
	s.block_end = block + size;
	// A byte's offset in the input less its place.
	const uint64_t origin = f->offset - s.place_of(block);
	s.emit_from = f->emit_from - origin;
	s.line_start = f->line_start - origin;
	s.after_lf = f->after_line_feed;
	s.carry = f->in_leading_spaces;
	s.dropping = f->dropping;
	s.start_sink();

	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(block);
	const unsigned char *last_word = bytes + size - size % 64;
	if constexpr (classify_ahead != nullptr) {
		const unsigned char *word = bytes;
		do {
			const unsigned char *classified =
				classify_ahead(word, last_word, size % 64);
			s.scan_words(word, classified);
			word = classified;
		} while (word != last_word);
	} else {
		s.scan_words(bytes, last_word);
	}
	s.finish_block(last_word, size % 64);

	f->offset += size;
	f->emit_from = s.emit_from + origin;
	f->line_start = s.line_start + origin;
	f->after_line_feed = s.after_lf;
	f->in_leading_spaces = s.carry;
	f->dropping = s.dropping;
}

} // namespace

#endif
