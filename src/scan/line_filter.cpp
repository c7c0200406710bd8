// SPDX-License-Identifier: MIT
// The start and the end of the input; the blocks between are each path's
// scan (scan_block.h).
#include "line_filter.h"

void filter_init(line_filter *filter, scan_fn *scan, text_units units)
{
	filter->scan = scan;
	filter->form = &text_forms[units];
	filter->offset = 0;
	filter->line = {0, 0, true, false, false};
}

void filter_block(line_filter *filter, const char *block, size_t size, kept_sink *sink)
{
	filter->scan(filter, block, size, sink);
}

void filter_finish(line_filter *filter, const char *rest, size_t count, kept_sink *sink)
{
	const text_form &form = *filter->form;
	line_state_in_offsets &line = filter->line;
	// A line of spaces alone, or one being dropped, ends blank; a last line
	// that was kept has been written up to its final byte and lacks only
	// the line feed.
	bool kept = !line.after_line_feed && !line.in_leading_spaces && !line.dropping;
	if (count && !line.dropping) {
		// The line's leading spaces so far are held back: it is kept when
		// they are fewer than the window, and they come first.
		const uint64_t spaces =
			line.in_leading_spaces ? filter->offset - line.line_start : 0;
		if (spaces < form.window) {
			if (spaces)
				sink->spans[sink->count++] = {form.spaces, size_t(spaces)};
			sink->spans[sink->count++] = {rest, count};
			kept = true;
		}
	}
	if (kept)
		sink->spans[sink->count++] = {form.line_end, form.unit};
	line.after_line_feed = true;
	empty_sink(sink);
}
