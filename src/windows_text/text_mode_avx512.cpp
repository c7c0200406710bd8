// SPDX-License-Identifier: MIT
// The translations of text mode on bytes with AVX-512's byte compress: the
// bytes of a vector are moved to their places in one instruction however
// many lines end in it, so that no line end costs a branch or a store of its
// own.  Masks are kept to 32 bits, which a 32-bit program moves between its
// mask and other registers directly (64-bit masks go through memory there).
// Built with AVX-512 F, BW, VL and VBMI2 and POPCNT, used where the
// processor has them.
#include "text_mode_pieces.h"

#include <immintrin.h>

namespace {

__m256i load(const char *from)
{
	return _mm256_loadu_si256((const __m256i *)from);
}

// A bit for each byte of the vector that is `byte`.
unsigned mask_of(__m256i vector, char byte)
{
	return _mm256_cmpeq_epi8_mask(vector, _mm256_set1_epi8(byte));
}

// A bit for each byte of the vector that is a CR or a Ctrl-Z.
unsigned stops_of(__m256i vector)
{
	return mask_of(vector, '\r') | mask_of(vector, '\x1a');
}

// 64 bytes at a time, then 32.
const char *skip_pieces_to_cr_or_ctrl_z(const char *from, const char *end)
{
	while (end - from >= 64 && !(stops_of(load(from)) | stops_of(load(from + 32))))
		from += 64;
	for (; end - from >= 32; from += 32) {
		const unsigned found = stops_of(load(from));
		if (found)
			return from + __builtin_ctz(found);
	}
	return from;
}

// Moves 32 bytes at a time down to `to`, dropping each CR before an LF,
// while `to` is 32 bytes or more behind and 64 bytes are left past the
// vector, up to a vector that holds a Ctrl-Z: the bytes kept are compressed to
// the vector's front and the vector stored whole; what lies past them is
// written over by the next.
void compact_pieces(const char *&from_at, const char *end, char *&to_at)
{
	// Kept apart from the callers' pointers, which a store could otherwise
	// change for all the compiler knows.
	const char *from = from_at;
	char *to = to_at;
	if (from - to < 32)
		return;
	while (end - from > 64) {
		const __m256i vector = load(from);
		if (mask_of(vector, '\x1a'))
			break;
		const unsigned dropped = mask_of(vector, '\r') & mask_of(load(from + 1), '\n');
		_mm256_storeu_si256((__m256i *)to, _mm256_maskz_compress_epi8(~dropped, vector));
		from += 32;
		to += 32 - __builtin_popcount(dropped);
	}
	from_at = from;
	to_at = to;
}

// Each byte of a vector, a 16-bit unit wide with a zero above it.
__m256i widened_16(const char *from, unsigned present)
{
	return _mm256_cvtepu8_epi16(_mm_maskz_loadu_epi8(__mmask16(present), from));
}

__m512i widened_32(const char *from)
{
	return _mm512_cvtepu8_epi16(load(from));
}

// The widened bytes each after a CR, in the order they are written.
__m256i after_crs(__m256i units)
{
	return _mm256_or_si256(_mm256_slli_epi16(units, 8), _mm256_set1_epi16('\r'));
}

__m512i after_crs(__m512i units)
{
	return _mm512_or_si512(_mm512_slli_epi16(units, 8), _mm512_set1_epi16('\r'));
}

// Of the bytes after_crs makes, a bit for each to keep: each byte, and the
// CR before it where it is an LF.  The widened bytes are compared byte by
// byte with an LF unit, whose zero matches the zero above every byte.
unsigned kept_of(__m256i units)
{
	return _mm256_cmpeq_epi8_mask(units, _mm256_set1_epi16('\n'));
}

__mmask64 kept_of(__m512i units)
{
	return _mm512_cmpeq_epi8_mask(units, _mm512_set1_epi16('\n'));
}

// Copies 32 bytes to `to`, with a CR before each LF, in one store of 64; the
// room of the bytes left takes what is past their output.
void expand_32(const char *&from, char *&to)
{
	const __m512i units = widened_32(from);
	_mm512_storeu_si512(to, _mm512_maskz_compress_epi8(kept_of(units), after_crs(units)));
	to += 32 + __builtin_popcount(mask_of(load(from), '\n'));
	from += 32;
}

// The same for up to 16 bytes, with a bit in `present` for each there is:
// a store of 32 while there are 16, the last ones storing no more than they
// make.
void expand_16(const char *&from, unsigned present, char *&to)
{
	const unsigned count = unsigned(__builtin_popcount(present));
	const __m256i units = widened_16(from, present);
	const unsigned kept = kept_of(units) & unsigned((1ull << 2 * count) - 1);
	const __m256i bytes = _mm256_maskz_compress_epi8(kept, after_crs(units));
	const unsigned made = unsigned(__builtin_popcount(kept));
	if (count == 16)
		_mm256_storeu_si256((__m256i *)to, bytes);
	else
		_mm256_mask_storeu_epi8(to, __mmask32((1u << made) - 1), bytes);
	from += count;
	to += made;
}

// Copies the bytes to `to`, with a CR put before each LF: 32 at a time, then
// 16, then the last ones, so that nothing is left to do a byte at a time.
void expand_pieces(const char *&from_at, const char *end, char *&to_at)
{
	const char *from = from_at;
	char *to = to_at;
	while (end - from >= 32)
		expand_32(from, to);
	while (end - from >= 16)
		expand_16(from, 0xffff, to);
	if (from < end)
		expand_16(from, (1u << (end - from)) - 1, to);
	from_at = from;
	to_at = to;
}

} // namespace

const byte_pieces avx512_pieces = {skip_pieces_to_cr_or_ctrl_z, compact_pieces, expand_pieces};
