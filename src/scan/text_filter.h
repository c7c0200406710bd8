// SPDX-License-Identifier: MIT
// The line logic for the text the input's mark names: bytes, a UTF-8 mark's
// included, or UTF-16 units, all through the one scan of line_filter.h.  The
// mark itself is passed on first, as it came, even when every line after it
// is dropped.  The scan takes whole units: the bytes of a unit that a block
// ends inside wait here for the next block, and are joined to their rest in
// front of it.
#ifndef DROPBLANK_TEXT_FILTER_H
#define DROPBLANK_TEXT_FILTER_H

#include "line_filter.h"
#include "scan_paths.h"
#include "text/text_mark.h"

// The room before each block where a unit cut by the end of the block
// before is joined to its rest.
const size_t cut_unit_room = most_unit_bytes - 1;

struct text_filter {
	line_filter lines;
	size_t held; // bytes of a unit the last block ended inside
	char held_bytes[cut_unit_room];
};

// Starts the filter for the text after `mark`, scanned on `path`, and puts
// the mark in the sink.
void text_filter_init(text_filter *filter, const text_mark &mark, scan_path path, kept_sink *sink);
// The cut_unit_room bytes before `block` may be written.
void text_filter_block(text_filter *filter, char *block, size_t size, kept_sink *sink);
void text_filter_finish(text_filter *filter, kept_sink *sink);

#endif
