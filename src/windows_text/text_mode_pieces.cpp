// SPDX-License-Identifier: MIT
// Which sets of pieces this build has, which of them the processor can run,
// and which the text mode uses.
#include "text_mode_pieces.h"
#include "processor/built_code.h"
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

// The sets this build has, the fastest first.
const built_code<pieces_set, byte_pieces> built_sets[] = {
#ifdef DROPBLANK_X86
	{pieces_avx512, &avx512_pieces, has_avx512_vbmi2},
	{pieces_avx2, &avx2_pieces, has_avx2_bmi1},
	{pieces_sse2, &sse2_pieces, has_sse2},
#endif
	{pieces_none, &no_pieces, on_every_processor},
};

const byte_pieces *chosen;

} // namespace

bool pieces_available(pieces_set set)
{
	return available(built_sets, set);
}

pieces_set fastest_pieces()
{
	return fastest(built_sets);
}

const char *pieces_name(pieces_set set)
{
	static const char *const names[pieces_set_count] = {"none", "sse2", "avx2", "avx512"};
	return set < pieces_set_count ? names[set] : "unknown";
}

const byte_pieces &pieces_of(pieces_set set)
{
	const auto *p = built(built_sets, set);
	return p ? *p->code : no_pieces;
}

void choose_byte_pieces(pieces_set set)
{
	chosen = &pieces_of(set);
}

const byte_pieces &chosen_byte_pieces()
{
	if (!chosen)
		choose_byte_pieces(fastest_pieces());
	return *chosen;
}
