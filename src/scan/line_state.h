// SPDX-License-Identifier: MIT
// What the scan knows of the line in hand.  Between blocks a byte is known by
// its offset in the input and the flags are plain; inside a block a byte is
// known by its place (places.h) and the two flags a word's sums take in are
// bitmaps of one bit.  One declaration serves both, and each turns into the
// other here alone.
#ifndef DROPBLANK_LINE_STATE_H
#define DROPBLANK_LINE_STATE_H

#include "places.h"

#include <cstddef>
#include <cstdint>

template <class position, class flag> struct line_state {
	position emit_from;     // first byte not yet passed on nor dropped
	position line_start;    // where the line whose leading spaces run on began
	flag after_line_feed;   // the byte before the next is a line feed, or none was seen
	flag in_leading_spaces; // the next byte is in a line's leading spaces, or ends them
	bool dropping;          // the current line is blank and its rest is skipped
};

typedef line_state<uint64_t, bool> line_state_in_offsets;

namespace {

// The state inside a block that begins at block_offset in the input.
template <class bitmap>
__attribute__((always_inline)) inline void take_into_block(line_state<place, bitmap> &to,
							   const line_state_in_offsets &from,
							   const char *block, uint64_t block_offset)
{
	to.emit_from = place_of_offset(from.emit_from, block, block_offset);
	to.line_start = place_of_offset(from.line_start, block, block_offset);
	to.after_line_feed = from.after_line_feed;
	to.in_leading_spaces = from.in_leading_spaces;
	to.dropping = from.dropping;
}

// The state at the end of a block of `size` bytes that began at
// block_offset.  A line whose leading spaces fill the window is blank however
// it goes on: it is dropped from here, so that its start, which may lie any
// distance back, is never needed; what came before it has been passed on.
// A line being dropped needs neither place, so the block's end stands in for
// them, as it does for a line past its leading spaces where it began.
template <class bitmap>
__attribute__((always_inline)) inline void
take_out_of_block(line_state_in_offsets &to, const line_state<place, bitmap> &from,
		  const char *block, size_t size, uint64_t block_offset, unsigned window)
{
	bitmap in_leading_spaces = from.in_leading_spaces;
	bool dropping = from.dropping;
	if (in_leading_spaces && !dropping &&
	    bytes_from(from.line_start, place_of(block + size)) >= window) {
		dropping = true;
		in_leading_spaces = 0;
	}
	const uint64_t end = block_offset + size;
	to.emit_from = dropping ? end : offset_of_place(from.emit_from, block, block_offset);
	to.line_start = in_leading_spaces && !dropping
				? offset_of_place(from.line_start, block, block_offset)
				: end;
	to.after_line_feed = from.after_line_feed;
	to.in_leading_spaces = in_leading_spaces;
	to.dropping = dropping;
}

} // namespace

#endif
