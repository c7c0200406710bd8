// SPDX-License-Identifier: MIT
// The start and the end of the input; the blocks between are each path's
// scan (scan_block.h).
#include "line_filter.h"

void filter_init(line_filter *filter, scan_fn *scan)
{
	filter->scan = scan;
	filter->offset = 0;
	filter->emit_from = 0;
	filter->line_start = 0;
	filter->after_line_feed = true;
	filter->in_leading_spaces = false;
	filter->dropping = false;
}

void filter_block(line_filter *filter, const char *block, size_t size, kept_sink *sink)
{
	filter->scan(filter, block, size, sink);
}

void filter_finish(line_filter *filter, kept_sink *sink)
{
	// A line of spaces alone, or one being dropped, ends blank; a last line
	// that was kept has been written up to its final byte and lacks only
	// the line feed.
	if (!filter->after_line_feed && !filter->in_leading_spaces && !filter->dropping)
		sink->spans[sink->count++] = {"\n", 1};
	filter->after_line_feed = true;
	empty_sink(sink);
}
