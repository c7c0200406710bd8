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
// Blank lines are the gaps between the kept runs; the runs are handed to the
// sink as they are, without copying.  The leading spaces of a line that is
// still undecided at the end of a block are held back: they are known to be
// spaces, so when the line turns out to be kept they are written from a
// constant string.
#ifndef DROPBLANK_SCAN_BLOCK_H
#define DROPBLANK_SCAN_BLOCK_H

#include "line_filter.h"

#include <cstring>

void scan_with_scalar(line_filter *, const char *, size_t, kept_sink *);
void scan_with_sse2(line_filter *, const char *, size_t, kept_sink *);
void scan_with_avx2(line_filter *, const char *, size_t, kept_sink *);
void scan_with_neon(line_filter *, const char *, size_t, kept_sink *);

extern const char blank_window_of_spaces[blank_window + 1];

namespace {

inline unsigned lowest_bit(uint64_t bits) { return __builtin_ctzll(bits); }
inline unsigned bits_above_highest(uint64_t bits) { return __builtin_clzll(bits); }

// classify sets one bit for each of 64 bytes: in line_feeds where the byte
// is a line feed, in spaces where it is a space.
template <void classify(const unsigned char *, uint64_t &line_feeds, uint64_t &spaces)>
__attribute__((always_inline)) inline void
scan_block(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(block);
	const uint64_t block_at = f->offset;
	uint64_t emit_from = f->emit_from, line_start = f->line_start;
	uint64_t after_lf = f->after_line_feed, carry = f->in_leading_spaces;
	bool dropping = f->dropping;
	kept_span *span = sink->spans + sink->count;
	kept_span *const spans_end = sink->spans + kept_span_capacity;

	auto keep = [&](const char *from, size_t count) __attribute__((always_inline)) {
		*span++ = {from, count};
		if (__builtin_expect(span == spans_end, 0)) {
			sink->count = kept_span_capacity;
			sink->flush(sink);
			span = sink->spans + sink->count;
		}
	};
	// Passes on the input from offset `from` up to `to`, both in this block.
	auto keep_range = [&](uint64_t from, uint64_t to) __attribute__((always_inline)) {
		if (to > from)
			keep(block + (from - block_at), to - from);
	};

	// Drops the blank lines that end at the line feeds in blank_ends.  A
	// blank line begins after the last byte before it that is not a space;
	// with none in this word, it began at `otherwise`.
	auto drop_blank_lines = [&](uint64_t blank_ends, uint64_t sp, uint64_t word_at,
				    uint64_t otherwise) __attribute__((always_inline)) {
		for (; blank_ends; blank_ends &= blank_ends - 1) {
			uint64_t before = ~sp & ((blank_ends & -blank_ends) - 1);
			uint64_t from = before ? word_at + 64 - bits_above_highest(before) : otherwise;
			keep_range(emit_from, from);
			emit_from = word_at + lowest_bit(blank_ends) + 1;
		}
	};
	// A word that begins or ends inside a line's leading spaces, or inside
	// a line being dropped, or that is short: `count` bytes.
	auto careful_step = [&](uint64_t lf, uint64_t sp, unsigned count,
				uint64_t word_at) __attribute__((always_inline)) {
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
			} else if (emit_from < block_at) {
				// The line is kept, and began in an earlier block: its
				// leading spaces there were held back, and are fewer
				// than blank_window.
				keep(blank_window_of_spaces, block_at - emit_from);
				emit_from = block_at;
			}
		}

		drop_blank_lines(sum & lf, sp, word_at, carry ? line_start : word_at);

		if (carry_out) {
			// The word ends in the leading spaces of a line: remember
			// where that line began.
			if (uint64_t nonspace = ~sp & valid)
				line_start = word_at + 64 - bits_above_highest(nonspace);
			else if (!carry)
				line_start = word_at;
		}
		carry = carry_out;
		after_lf = (lf >> (count - 1)) & 1;
	};

	const unsigned char *word = bytes, *const last_word = bytes + size - (size % 64);
	while (word != last_word) {
		uint64_t lf, sp, sum;
		classify(word, lf, sp);
		if (__builtin_expect(carry | dropping, 0)) {
			careful_step(lf, sp, 64, block_at + uint64_t(word - bytes));
			word += 64;
			continue;
		}
		// Most words hold no blank line and do not end inside a line's
		// leading spaces: pass over them with the least work.
		bool carry_out;
		while (!(carry_out = __builtin_add_overflow(sp, (lf << 1) | after_lf, &sum)) &&
		       !(sum & lf)) {
			after_lf = lf >> 63;
			word += 64;
			if (word == last_word)
				break;
			classify(word, lf, sp);
		}
		if (word == last_word)
			break;
		if (carry_out) {
			careful_step(lf, sp, 64, block_at + uint64_t(word - bytes));
		} else {
			const uint64_t word_at = block_at + uint64_t(word - bytes);
			drop_blank_lines(sum & lf, sp, word_at, word_at);
			after_lf = lf >> 63;
		}
		word += 64;
	}
	const size_t at = size_t(word - bytes);
	if (at < size) {
		// Zero bytes are neither line feeds nor spaces, so padding adds
		// nothing to either bitmap.
		unsigned char word[64] = {0};
		memcpy(word, bytes + at, size - at);
		uint64_t lf, sp;
		classify(word, lf, sp);
		careful_step(lf, sp, unsigned(size - at), block_at + at);
	}

	if (!dropping) {
		uint64_t hold = carry ? line_start : block_at + size;
		keep_range(emit_from, hold);
		emit_from = hold;
	}
	f->offset = block_at + size;
	f->emit_from = emit_from;
	f->line_start = line_start;
	f->after_line_feed = after_lf;
	f->in_leading_spaces = carry;
	f->dropping = dropping;
	sink->count = size_t(span - sink->spans);
	if (sink->count)
		sink->flush(sink);
}

} // namespace

#endif
