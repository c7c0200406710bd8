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
	take_into_block(s, f->line, block, f->offset);

	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(block);
	const size_t tail = size % word_scanner<ops, text>::word_bytes;
	const unsigned char *last_word = bytes + size - tail;
	const unsigned char *word = bytes;
	do {
		const unsigned char *ready = ops::template prepare<text>(word, last_word, tail);
		s.scan_words(word, ready);
		word = ready;
	} while (word != last_word);
	s.finish_block(last_word, tail);

	take_out_of_block(f->line, s, block, size, f->offset, text::window);
	f->offset += size;
}

} // namespace

#endif
