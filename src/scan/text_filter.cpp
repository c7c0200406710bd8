// SPDX-License-Identifier: MIT
#include "text_filter.h"

#include <cstring>

void text_filter_init(text_filter *filter, const text_mark &mark, scan_path path, kept_sink *sink)
{
	filter_init(&filter->lines, scan_of(path, mark.units), mark.units);
	filter->held = 0;
	// The mark's bytes are constant: the span outlives any block.
	if (mark.length)
		sink->spans[sink->count++] = {mark.bytes, mark.length};
}

void text_filter_block(text_filter *filter, char *block, size_t size, kept_sink *sink)
{
	block -= filter->held;
	memcpy(block, filter->held_bytes, filter->held);
	size += filter->held;
	// A unit is one byte or two.
	filter->held = size & (filter->lines.form->unit - 1);
	size -= filter->held;
	memcpy(filter->held_bytes, block + size, filter->held);
	if (size)
		filter_block(&filter->lines, block, size, sink);
}

void text_filter_finish(text_filter *filter, kept_sink *sink)
{
	filter_finish(&filter->lines, filter->held_bytes, filter->held, sink);
	filter->held = 0;
}
