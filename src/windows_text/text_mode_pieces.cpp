// SPDX-License-Identifier: MIT
#include "text_mode_pieces.h"
#include "processor/processor.h"

namespace {

// Tests the processor once and hands out one table of functions, falling back to functions that
// leave every pointer where it was.
const char *skip_none(const char *from, const char *)
{
	return from;
}

void move_none(const char *&, const char *, char *&) {}

const byte_pieces no_pieces = {skip_none, move_none, move_none};

const byte_pieces &pieces_for_processor()
{
#ifdef DROPBLANK_X86
	// Widest first, since a processor with AVX-512 would pass the SSE2 test too.
	if (has_avx512_vbmi2())
		return avx512_pieces;
	if (has_avx2_and_bmi1())
		return avx2_pieces;
	if (has_sse2())
		return sse2_pieces;
#endif
	return no_pieces;
}

} // namespace

const byte_pieces &chosen_byte_pieces()
{
	// A local static is initialised once, even when threads race to the first call.
	static const byte_pieces &chosen = pieces_for_processor();
	return chosen;
}
