// SPDX-License-Identifier: MIT
// What the scan asks of an instruction set, done in plain C++.  Each scan
// path's ops derive from default_ops, bring their own classify and may
// bring faster forms of the rest:
//
//   bitmap: the type of a word's bitmaps, one bit a byte, so a word is
//     8 * sizeof(bitmap) bytes; the machine's own word unless the ops say
//     otherwise.
//   classify(word, line_feeds, spaces): one bit for each byte of a word, in
//     line_feeds where it is a line feed, in spaces where it is a space;
//     any whole word of the block that prepare readied.
//   compact(word, keep, to): copies the bytes of a word whose bits are set
//     in keep to `to`, in order; returns the end of the copy.  It may store
//     up to copy_slack bytes past it.
//   word_copies: how the kept bytes of a word with several blank lines go
//     out (blank_lines.h): kept_runs, or whole_word_copies where compact
//     costs the same whatever keep holds.
//   blank_bytes(blank_ends, lines): the bytes of the blank lines that end
//     at the line feeds in blank_ends, each from its start to its line feed.
//   copy_short(from, count, to): copies a run shorter than copy_below; it
//     may read and write up to copy_reach bytes from where the run begins.
#ifndef DROPBLANK_DEFAULT_OPS_H
#define DROPBLANK_DEFAULT_OPS_H

#include "bits.h"
#include "sink/kept_sink.h"

#include <cstring>

namespace {

struct kept_runs;

const size_t copy_reach = (copy_below + 63) / 64 * 64;
static_assert(copy_reach - copy_below < copy_slack, "the last load stays in the copy buffer");

// The lines of a word as the scan sees them: its line feeds and spaces,
// where its lines start (bit 0 too when a line's leading spaces run on into
// it), and where the leading spaces of each line end.
template <class bitmap> struct word_lines {
	bitmap line_feeds, spaces, starts, space_ends;
};

struct default_ops {
	typedef machine_word bitmap;

	// Ops may make the bitmaps of a stretch of the block before the scan
	// reads them: prepare(word, last_word, tail) readies the whole words
	// from `word` on, as many as they hold, and the `tail` bytes after
	// last_word when they reach it, and returns the end of those words.
	// Here each word is classified as the scan reads it.
	template <class text>
	static const unsigned char *prepare(const unsigned char *, const unsigned char *last_word,
					    size_t)
	{
		return last_word;
	}

	// The bitmaps of the bytes after the block's last whole word, at
	// `tail`, from `padded`, a word of them padded with zero bytes, which
	// are neither line feeds nor spaces.  `ops` are the path's own.
	template <class ops, class text, class bitmap>
	static void classify_tail(const unsigned char *, const unsigned char *padded, bitmap &lf,
				  bitmap &sp)
	{
		ops::template classify<text>(padded, lf, sp);
	}

	// Ops may pass stretches of plain text faster than word by word:
	// pass_spans(word, last_word, after) goes over those it can from
	// `word`, as pass_unit_spans does (fast_pass.h), and returns where it
	// stopped.  Here none are passed so.  `ops` are the path's own.
	template <class ops, class text, class bitmap>
	static const unsigned char *pass_spans(const unsigned char *word, const unsigned char *,
					       bitmap &)
	{
		return word;
	}

	typedef kept_runs word_copies;

	// A run of kept bytes at a time, each read with loads of a bitmap's
	// size, a machine word, that stay inside the word.
	template <class bitmap>
	static char *compact(const unsigned char *word, bitmap keep, char *to)
	{
		const unsigned load_bytes = sizeof(bitmap),
			       last_load = bits_of<bitmap> - load_bytes;
		while (keep) {
			const unsigned from = lowest_bit(keep);
			const bitmap above = past_lowest_run(keep);
			const unsigned end = above ? lowest_bit(above) : bits_of<bitmap>;
			keep &= above;
			const unsigned count = end - from;
			if (count <= load_bytes) {
				const unsigned at = from < last_load ? from : last_load;
				bitmap loaded;
				memcpy(&loaded, word + at, load_bytes);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
				loaded >>= 8 * (from - at);
#else
				loaded <<= 8 * (from - at);
#endif
				memcpy(to, &loaded, load_bytes);
			} else {
				for (unsigned at = from; at + load_bytes < end; at += load_bytes)
					memcpy(to + (at - from), word + at, load_bytes);
				memcpy(to + count - load_bytes, word + end - load_bytes,
				       load_bytes);
			}
			to += count;
		}
		return to;
	}

	// A blank line is its line feed and the run of spaces just below it:
	// the byte before a line's start is a line feed, never a space, and
	// the word's first line, begun at or before bit 0, stops there.
	template <class bitmap>
	static bitmap blank_bytes(bitmap blank_ends, const word_lines<bitmap> &lines)
	{
		// Empty lines are their line feeds alone.
		if (!(lines.spaces & (blank_ends >> 1)))
			return blank_ends;
		return fill_down(blank_ends, lines.spaces);
	}

	// In whole 64-byte loads, cheaper than a call to memcpy.
	static void copy_short(const char *from, size_t count, char *to)
	{
		for (size_t at = 0; at < count; at += 64)
			memcpy(to + at, from + at, 64);
	}
};

} // namespace

#endif
