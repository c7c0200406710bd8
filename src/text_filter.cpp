// SPDX-License-Identifier: MIT
#include "text_filter.h"

// Must run before the other two calls: it stores the units by which they choose a filter, and sets
// up only that filter. The sink's count must already be set and below kept_span_capacity, as the
// mark's span is appended directly.
void text_filter_init(text_filter *filter, const text_mark &mark, scan_fn *scan, kept_sink *sink)
{
	filter->units = mark.units;
	if (mark.units == byte_units)
		filter_init(&filter->bytes, scan);
	else
		utf16_init(&filter->utf16, mark.units);
	// The mark's bytes are constant: the span outlives any block.
	if (mark.length)
		sink->spans[sink->count++] = {mark.bytes, mark.length};
}

void text_filter_block(text_filter *filter, const char *block, size_t size, kept_sink *sink)
{
	if (filter->units == byte_units)
		filter_block(&filter->bytes, block, size, sink);
	else
		utf16_block(&filter->utf16, block, size, sink);
}

void text_filter_finish(text_filter *filter, kept_sink *sink)
{
	if (filter->units == byte_units)
		filter_finish(&filter->bytes, sink);
	else
		utf16_finish(&filter->utf16, sink);
}
