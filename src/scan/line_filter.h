// SPDX-License-Identifier: MIT
// The line logic of dropblank, apart from any I/O: blocks of input go in,
// the kept bytes come out through a sink, in order.
//
// A line is blank when it is empty or when its first n units are all spaces,
// n being the smaller of its length and blank_window; a unit is a byte, or
// two bytes of UTF-16 (text_form.h).  Blank lines are dropped with their line
// feed; every other line is passed on whole, and a last line without a line
// feed gets one.
#ifndef DROPBLANK_LINE_FILTER_H
#define DROPBLANK_LINE_FILTER_H

#include "line_state.h"
#include "places.h"
#include "sink/kept_sink.h"
#include "text_form.h"

#include <cstddef>
#include <cstdint>

struct line_filter;
typedef void scan_fn(line_filter *, const char *block, size_t size, kept_sink *);

// What the filter knows between blocks.
struct line_filter {
	scan_fn *scan;
	const text_form *form;
	uint64_t offset; // bytes of input seen before the current block
	line_state_in_offsets line;
};

// Starts the input, text in `units`, to be scanned by `scan`, a scan built
// for them (see scan_paths.h).
void filter_init(line_filter *filter, scan_fn *scan, text_units units);
// A block of whole units, at most largest_block bytes (places.h).
void filter_block(line_filter *filter, const char *block, size_t size, kept_sink *sink);
// Ends the input: the line in hand is handled like any other.  The input
// may end inside a unit: its `count` bytes, from `rest`, are the last line's
// last character, which is no space, and are passed on as they came.
void filter_finish(line_filter *filter, const char *rest, size_t count, kept_sink *sink);

#endif
