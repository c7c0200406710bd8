// SPDX-License-Identifier: MIT
// Passing kept runs to a sink one at a time, for line logic that finds
// them a line at a time.
#ifndef DROPBLANK_KEEP_RUN_H
#define DROPBLANK_KEEP_RUN_H

#include "kept_sink.h"

#include <cstring>

// A short run is copied in whole pieces, cheaper than a call to memcpy,
// where the bytes after it may be read.
const size_t copy_piece = 16;
static_assert(copy_piece <= copy_slack, "a copy's last piece stays in the copy buffer");

inline void copy_short_run(char *to, const char *bytes, size_t count, const char *readable_end)
{
	if (size_t(readable_end - bytes) >= (count + copy_piece - 1) / copy_piece * copy_piece) {
		for (size_t at = 0; at < count; at += copy_piece)
			memcpy(to + at, bytes + at, copy_piece);
	} else {
		memcpy(to, bytes, count);
	}
}

// Passes on a kept run, whose bytes may be read up to readable_end.  A short
// one is copied into the sink's buffer, joining the copied run before it, so
// that the system is handed fewer pieces; a longer one is passed on where it
// lies.  The sink is emptied when it is full.
inline void keep_run(kept_sink *sink, const char *bytes, size_t count, const char *readable_end)
{
	if (count == 0)
		return;
	if (sink->count == kept_span_capacity)
		empty_sink(sink);
	if (count >= copy_below) {
		sink->spans[sink->count++] = {bytes, count};
		return;
	}
	if (sink->copied_count + count > copy_capacity)
		empty_sink(sink);
	char *to = sink->copied + sink->copied_count;
	copy_short_run(to, bytes, count, readable_end);
	// The copied bytes before these, if any, are the last span's.
	kept_span *last = sink->count ? sink->spans + sink->count - 1 : nullptr;
	if (last && sink->copied_count && last->bytes + last->count == to)
		last->count += count;
	else
		sink->spans[sink->count++] = {to, count};
	sink->copied_count += count;
}

// A run of constant text, read no further than its end.
inline void keep_text(kept_sink *sink, const char *bytes, size_t count)
{
	keep_run(sink, bytes, count, bytes + count);
}

#endif
