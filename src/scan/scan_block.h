// SPDX-License-Identifier: MIT
// The scan of one block on the path of some ops, of text in some units: the
// filter's state taken into a word_scanner, the block's words and its tail
// scanned, the state given back.  Each scan path's file builds it with its
// ops for each kind of text.
#ifndef DROPBLANK_SCAN_BLOCK_H
#define DROPBLANK_SCAN_BLOCK_H

#include "line_filter.h"
#include "places.h"
#include "word_scanner.h"

namespace {

template <class ops, class text>
__attribute__((always_inline)) inline void scan_block(line_filter *f, const char *block,
						      size_t size, kept_sink *sink)
{
	word_scanner<ops, text> s;
	s.out.sink = sink;
	s.out.block_end = block + size;
	s.out.start();
	s.block = block;
	s.emit_from = place_of_offset(f->emit_from, block, f->offset);
	s.line_start = place_of_offset(f->line_start, block, f->offset);
	s.after_line_feed = f->after_line_feed;
	s.in_leading_spaces = f->in_leading_spaces;
	s.dropping = f->dropping;

	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(block);
	const size_t tail = size % word_scanner<ops, text>::word_bytes;
	const unsigned char *last_word = bytes + size - tail;
	if constexpr (ops::classifies_ahead) {
		const unsigned char *word = bytes;
		do {
			const unsigned char *classified =
				ops::template classify_ahead<text>(word, last_word, tail);
			s.scan_words(word, classified);
			word = classified;
		} while (word != last_word);
	} else {
		s.scan_words(bytes, last_word);
	}
	s.finish_block(last_word, tail);

	// A line whose leading spaces fill the window is blank however it
	// goes on: it is dropped from here, so that its start, which may lie
	// any distance back, is never needed.  What came before it is passed on.
	if (s.in_leading_spaces && !s.dropping &&
	    bytes_from(s.line_start, place_of(block + size)) >= text::window) {
		s.dropping = true;
		s.in_leading_spaces = 0;
	}

	// A line being dropped needs neither place, nor a line past its leading
	// spaces where it began; those may lie far back, so the block's end
	// stands in for them.
	const uint64_t end = f->offset + size;
	f->emit_from = s.dropping ? end : offset_of_place(s.emit_from, block, f->offset);
	f->line_start = s.in_leading_spaces && !s.dropping
				? offset_of_place(s.line_start, block, f->offset)
				: end;
	f->offset = end;
	f->after_line_feed = s.after_line_feed;
	f->in_leading_spaces = s.in_leading_spaces;
	f->dropping = s.dropping;
}

} // namespace

#endif
