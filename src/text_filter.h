// SPDX-License-Identifier: MIT
// The line logic for the text the input's mark names: bytes, a UTF-8 mark's
// included, go through the byte scan of line_filter.h, UTF-16 through
// utf16_filter.h.  The mark itself is passed on first, as it came, even
// when every line after it is dropped.
#ifndef DROPBLANK_TEXT_FILTER_H
#define DROPBLANK_TEXT_FILTER_H

#include "line_filter.h"
#include "text_mark.h"
#include "utf16_filter.h"

struct text_filter {
	text_units units;
	line_filter bytes;
	utf16_filter utf16;
};

// Starts the filter for the text after `mark`, and puts the mark in the sink.
void text_filter_init(text_filter *filter, const text_mark &mark, scan_fn *scan, kept_sink *sink);
void text_filter_block(text_filter *filter, const char *block, size_t size, kept_sink *sink);
void text_filter_finish(text_filter *filter, kept_sink *sink);

#endif
