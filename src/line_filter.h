// SPDX-License-Identifier: MIT
// The line logic of dropblank, apart from any I/O: blocks of input go in,
// the kept bytes come out through a sink, in order.
//
// A line is blank when it is empty or when its first n bytes are all spaces,
// n being the smaller of its length and blank_window.  Blank lines are
// dropped with their line feed; every other line is passed on whole, and a
// last line without a line feed gets one.
#ifndef DROPBLANK_LINE_FILTER_H
#define DROPBLANK_LINE_FILTER_H

#include <cstddef>
#include <cstdint>

const unsigned blank_window = 70;

// A run of kept bytes.  It points into the block being filtered, into the
// sink's own copy buffer or into constant storage.
struct kept_span {
	const char *bytes;
	size_t count;
};

const size_t kept_span_capacity = 1024;

// Kept runs go out by whichever way is cheaper for their length.  The
// system pays for each entry of a gather list, so a run shorter than
// copy_below bytes is copied into the sink's buffer, where it joins the
// copied run before it; a longer one is handed on where it lies.
const size_t copy_below = 256;
const size_t copy_capacity = 64 * 1024;
// Stores of whole words may run this far past the copied bytes.
const size_t copy_slack = 64;

// Collects the kept runs of a block and hands them on through flush, which
// must write them out.  flush is called whenever the spans or the copy
// buffer are full and before filter_block or filter_finish returns, so no
// span outlives the block it points into; after it the sink is empty.
struct kept_sink {
	kept_span spans[kept_span_capacity];
	size_t count;
	char copied[copy_capacity + copy_slack];
	size_t copied_count;
	void (*flush)(kept_sink *);
	void *context;
};

// How the bytes of a block are classified.  All paths give the same result;
// they differ only in speed.  avx2+bmi2 pairs the line starts of a word with
// the ends of their leading spaces by bit deposit and extract, where those
// are fast.
enum scan_path { scan_scalar, scan_sse2, scan_avx2, scan_avx2_bmi2, scan_neon, scan_path_count };

struct line_filter {
	void (*scan)(line_filter *, const char *, size_t, kept_sink *);
	uint64_t offset;        // bytes of input seen before the current block
	uint64_t emit_from;     // first byte not yet passed on nor dropped
	uint64_t line_start;    // first byte of the line whose leading spaces run on
	bool after_line_feed;   // the last byte seen was a line feed, or none was seen
	bool in_leading_spaces; // the current line is so far nothing but spaces
	bool dropping;          // the current line is blank and its rest is skipped
};

bool scan_path_available(scan_path path);
scan_path fastest_scan_path();
const char *scan_path_name(scan_path path);

void filter_init(line_filter *filter, scan_path path);
void filter_block(line_filter *filter, const char *block, size_t size, kept_sink *sink);
// Ends the input: the line in hand is handled like any other.
void filter_finish(line_filter *filter, kept_sink *sink);

#endif
