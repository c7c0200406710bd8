// SPDX-License-Identifier: MIT
// Where the line logic puts what it keeps: runs of bytes, in order, handed on
// to be written whenever the sink fills up and at the end of each block.
#ifndef DROPBLANK_KEPT_SINK_H
#define DROPBLANK_KEPT_SINK_H

#include <cstddef>

// A run of kept bytes.  It points into the block being filtered, into the
// sink's own copy buffer or into constant storage.
struct kept_span {
	const char *bytes;
	size_t count;
};

// The spans of a sink are written out as one gather list, which the system
// caps (IOV_MAX is 1024 on Linux).
const size_t kept_span_capacity = 1024;

// Kept runs go out by whichever way is cheaper for their length.  The
// system pays for each entry of a gather list, so a run shorter than
// copy_below bytes is copied into the sink's buffer, where it joins the
// copied run before it; a longer one is handed on where it lies.
const size_t copy_below = 256;
const size_t copy_capacity = 64 * 1024;
// Stores of whole words may run this far past the copied bytes.
const size_t copy_slack = 64;

// Collects the kept runs of a block and hands them on to write, which must
// write them out.  The sink is emptied whenever its spans or its copy
// buffer are full and before the line logic returns from a block, so no span
// outlives the block it points into.
struct kept_sink {
	kept_span spans[kept_span_capacity];
	size_t count;
	char copied[copy_capacity + copy_slack];
	size_t copied_count;
	void (*write)(kept_sink *);
	void *context;
};

// Empties the sink: hands the runs collected so far to write, and starts
// afresh.
inline void empty_sink(kept_sink *sink)
{
	if (sink->count)
		sink->write(sink);
	sink->count = 0;
	sink->copied_count = 0;
}

#endif
