// SPDX-License-Identifier: MIT
// The translations of text mode on bytes, in 16-byte vectors, two a step where
// they can: a line costs a step or two and no call.  Built with -msse2, used
// where the processor has it.
#include "text_mode_pieces.h"

#include <emmintrin.h>

namespace {

int mask_of(__m128i vector, char byte)
{
	return _mm_movemask_epi8(_mm_cmpeq_epi8(vector, _mm_set1_epi8(byte)));
}

__m128i load(const char *from)
{
	return _mm_loadu_si128((const __m128i *)from);
}

void store(char *to, __m128i vector)
{
	_mm_storeu_si128((__m128i *)to, vector);
}

// The place of the first bit of a 16-bit mask, or 16 when there is none.
int first_of(unsigned mask)
{
	return __builtin_ctz(mask | 0x10000);
}

// All ones in each byte of the vector that is a CR or a Ctrl-Z.
__m128i stop_bytes(__m128i vector)
{
	return _mm_or_si128(_mm_cmpeq_epi8(vector, _mm_set1_epi8('\r')),
			    _mm_cmpeq_epi8(vector, _mm_set1_epi8('\x1a')));
}

// A bit for each byte of the vector that is a CR or a Ctrl-Z.
int stops_of(__m128i vector)
{
	return _mm_movemask_epi8(stop_bytes(vector));
}

// Whether any of the 64 bytes from `from` on is a CR or a Ctrl-Z.
bool any_stop_in_64(const char *from)
{
	__m128i found = _mm_setzero_si128();
	for (int at = 0; at < 64; at += 16)
		found = _mm_or_si128(found, stop_bytes(load(from + at)));
	return _mm_movemask_epi8(found) != 0;
}

// 64 bytes at a time, then 16.
const char *skip_pieces_to_cr_or_ctrl_z(const char *from, const char *end)
{
	while (end - from >= 64 && !any_stop_in_64(from))
		from += 64;
	for (; end - from >= 16; from += 16) {
		const int found = stops_of(load(from));
		if (found)
			return from + __builtin_ctz(unsigned(found));
	}
	return from;
}

// A bit for each of the 32 bytes of two vectors that is `byte`.
unsigned mask_of_two(__m128i first, __m128i second, char byte)
{
	return unsigned(mask_of(first, byte)) | unsigned(mask_of(second, byte)) << 16;
}

// The mask without its first bit.
unsigned without_first(unsigned mask)
{
	return mask & (mask - 1);
}

// Moves 32 bytes at a time down to `to`, dropping each CR before an LF,
// while `to` is far enough behind that no store there reaches a byte still
// to be read, and 64 bytes are left past the vectors, up to the vectors that
// hold a Ctrl-Z: two vectors are stored whole, and each CR LF in them moves
// the rest down by two stores of its own.
void compact_pieces(const char *&from_at, const char *end, char *&to_at)
{
	// Kept apart from the callers' pointers, which a store of a byte could
	// otherwise change for all the compiler knows.
	const char *from = from_at;
	char *to = to_at;
	if (from - to < 32)
		return;
	// `to` only falls further behind.
	while (end - from > 64) {
		const __m128i first = load(from), second = load(from + 16);
		if (mask_of_two(first, second, '\x1a'))
			break;
		unsigned dropped = mask_of_two(first, second, '\r') &
				   mask_of_two(load(from + 1), load(from + 17), '\n');
		store(to, first);
		store(to + 16, second);
		unsigned moved = 0;
		for (; dropped; dropped = without_first(dropped), moved++) {
			const unsigned at = unsigned(__builtin_ctz(dropped));
			store(to + at - moved, load(from + at + 1));
			store(to + at - moved + 16, load(from + at + 17));
		}
		from += 32;
		to += 32 - moved;
	}
	from_at = from;
	to_at = to;
}

// Copies 32 bytes at a time to `to`, with a CR put before each LF, while 64
// bytes are left: two vectors are stored whole, and each LF in them moves the
// rest up by two stores of its own.
void expand_pieces(const char *&from_at, const char *end, char *&to_at)
{
	const char *from = from_at;
	char *to = to_at;
	while (end - from >= 64) {
		const __m128i first = load(from), second = load(from + 16);
		unsigned found = mask_of_two(first, second, '\n');
		store(to, first);
		store(to + 16, second);
		unsigned moved = 0;
		for (; found; found = without_first(found), moved++) {
			const unsigned at = unsigned(__builtin_ctz(found));
			store(to + at + moved + 1, load(from + at));
			store(to + at + moved + 17, load(from + at + 16));
			to[at + moved] = '\r';
		}
		from += 32;
		to += 32 + moved;
	}
	// Near the end a vector is read again from each LF on.
	while (end - from >= 16) {
		const __m128i vector = load(from);
		store(to, vector);
		const int found = mask_of(vector, '\n');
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

const byte_pieces sse2_pieces = {skip_pieces_to_cr_or_ctrl_z, compact_pieces, expand_pieces};
