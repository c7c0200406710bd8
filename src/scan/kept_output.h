// SPDX-License-Identifier: MIT
// The output side of the scan: where the kept runs of a block go, the
// sink's spans and its copy buffer, written through cursors that stay in
// registers.  It knows nothing of lines; the line logic tells it what to keep.
//
// A long run is handed to the sink where it lies; a short one is copied
// into the sink's buffer, joining the copied run before it (see copy_below),
// and copied runs in a row become one span.
#ifndef DROPBLANK_KEPT_OUTPUT_H
#define DROPBLANK_KEPT_OUTPUT_H

#include "default_ops.h"
#include "places.h"
#include "sink/kept_sink.h"

#include <cstring>

namespace {

// Hands the runs up to the cursors on and empties the sink.  Kept out of
// line, so that the scanner's state never leaves registers for it.
__attribute__((noinline, cold)) inline void hand_on(kept_sink *sink, kept_span *span_end,
						    char *copy_end)
{
	sink->count = size_t(span_end - sink->spans);
	sink->copied_count = size_t(copy_end - sink->copied);
	empty_sink(sink);
}

template <class ops> struct kept_output {
	kept_sink *sink;
	const char *block_end;
	kept_span *span;      // next free span
	kept_span *span_stop; // a span is flushed from here on, leaving room for two
	char *copy_to;        // next free byte of the copy buffer
	char *copy_stop;      // the copy buffer is flushed past here
	char *copy_start;     // where the copied bytes not yet in a span begin

	__attribute__((always_inline)) void start()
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
		start();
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
	__attribute__((always_inline)) void copy_word(const unsigned char *word,
						      typename ops::bitmap keep)
	{
		take_copied(size_t(ops::compact(word, keep, copy_to) - copy_to));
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
	__attribute__((always_inline)) void keep_range(place from, place to)
	{
		if (!follows(to, from))
			return;
		const char *const bytes = byte_at(from);
		const size_t count = bytes_from(from, to);
		if (count < copy_below && bytes + copy_reach <= block_end) {
			ops::copy_short(bytes, count, copy_to);
			take_copied(count);
		} else {
			keep(bytes, count);
		}
	}
};

} // namespace

#endif
