// SPDX-License-Identifier: MIT
// The translations of text mode on bytes, 16 at a time: a line costs a step
// or two and no call.  Built with -msse2, used where the processor has it.
#include "text_mode_pieces.h"

#include <emmintrin.h>

namespace {

int mask_of(__m128i piece, char byte)
{
	return _mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(byte)));
}

__m128i load(const char *from)
{
	return _mm_loadu_si128((const __m128i *)from);
}

void store(char *to, __m128i piece)
{
	_mm_storeu_si128((__m128i *)to, piece);
}

// The place of the first bit of a 16-bit mask, or 16 when there is none.
int first_of(unsigned mask)
{
	return __builtin_ctz(mask | 0x10000);
}

// 64 bytes at a time, then 16.
const char *skip_pieces_without(const char *from, const char *end, char byte)
{
	const __m128i bytes = _mm_set1_epi8(byte);
	while (end - from >= 64 && !_mm_movemask_epi8(_mm_or_si128(
					   _mm_or_si128(_mm_cmpeq_epi8(load(from), bytes),
							_mm_cmpeq_epi8(load(from + 16), bytes)),
					   _mm_or_si128(_mm_cmpeq_epi8(load(from + 32), bytes),
							_mm_cmpeq_epi8(load(from + 48), bytes)))))
		from += 64;
	for (; end - from >= 16; from += 16) {
		const int found = mask_of(load(from), byte);
		if (found)
			return from + __builtin_ctz(unsigned(found));
	}
	return from;
}

// Moves 16 bytes at a time down to `to`, dropping each CR before an LF,
// while `to` is far enough behind that no store there reaches a byte still
// to be read, and 32 bytes are left past the piece.  A piece holds one CR LF
// at most, as a rule: its rest is moved down by a second store that, with
// no CR LF, lands harmlessly past the piece and is written over.
void compact_pieces(const char *&from_at, const char *end, char *&to_at)
{
	// Kept apart from the callers' pointers, which a store of a byte could
	// otherwise change for all the compiler knows.
	const char *from = from_at;
	char *to = to_at;
	while (from - to >= 16 && end - from > 32) {
		const __m128i piece = load(from);
		unsigned dropped = unsigned(mask_of(piece, '\r') & mask_of(load(from + 1), '\n'));
		store(to, piece);
		int at = first_of(dropped);
		store(to + at, load(from + at + 1));
		int moved = dropped != 0;
		for (dropped &= dropped - 1; dropped; dropped &= dropped - 1, moved++) {
			at = __builtin_ctz(dropped);
			store(to + at - moved, load(from + at + 1));
		}
		from += 16;
		to += 16 - moved;
	}
	from_at = from;
	to_at = to;
}

// Copies 16 bytes at a time to `to`, with a CR put before each LF; one LF
// of a piece is taken without a branch as above while 32 bytes are left.
void expand_pieces(const char *&from_at, const char *end, char *&to_at)
{
	const char *from = from_at;
	char *to = to_at;
	while (end - from >= 32) {
		const __m128i piece = load(from);
		unsigned found = unsigned(mask_of(piece, '\n'));
		store(to, piece);
		int at = first_of(found);
		store(to + at + 1, load(from + at));
		to[at] = '\r';
		int moved = found != 0;
		for (found &= found - 1; found; found &= found - 1, moved++) {
			at = __builtin_ctz(found);
			store(to + at + moved + 1, load(from + at));
			to[at + moved] = '\r';
		}
		from += 16;
		to += 16 + moved;
	}
	// Near the end a piece is read again from each LF on.
	while (end - from >= 16) {
		const __m128i piece = load(from);
		store(to, piece);
		const int found = mask_of(piece, '\n');
		const int at = first_of(unsigned(found));
		to += at;
		from += at;
		if (found) {
			*to++ = '\r';
			*to++ = *from++;
		}
	}
	from_at = from;
	to_at = to;
}

} // namespace

const byte_pieces sse2_pieces = {skip_pieces_without, compact_pieces, expand_pieces};
