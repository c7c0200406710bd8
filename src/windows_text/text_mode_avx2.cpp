// SPDX-License-Identifier: MIT
// The translations of text mode on bytes, 32 at a time: a vector is stored
// whole after one compare, and each line end in it costs a store more.
// Built with -mavx2 -mbmi, used where the processor has them.
#include "text_mode_pieces.h"

#include <immintrin.h>

namespace {

__m256i load(const char *from)
{
	return _mm256_loadu_si256((const __m256i *)from);
}

void store(char *to, __m256i vector)
{
	_mm256_storeu_si256((__m256i *)to, vector);
}

__m256i all(char byte)
{
	return _mm256_set1_epi8(byte);
}

// A bit for each byte of the vector that is the byte in `bytes`.
unsigned mask_of(__m256i vector, __m256i bytes)
{
	return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(vector, bytes)));
}

// The place of the first bit of a 32-bit mask, or 32 when there is none.
unsigned first_of(unsigned mask)
{
	return _tzcnt_u32(mask);
}

// The mask without its first bit.
unsigned without_first(unsigned mask)
{
	return _blsr_u32(mask);
}

// All ones in each byte of the vector that is a CR or a Ctrl-Z.
__m256i stop_bytes(__m256i vector)
{
	return _mm256_or_si256(_mm256_cmpeq_epi8(vector, all('\r')),
			       _mm256_cmpeq_epi8(vector, all('\x1a')));
}

// A bit for each byte of the vector that is a CR or a Ctrl-Z.
unsigned stops_of(__m256i vector)
{
	return unsigned(_mm256_movemask_epi8(stop_bytes(vector)));
}

// Whether any of the 128 bytes from `from` on is a CR or a Ctrl-Z.
bool any_stop_in_128(const char *from)
{
	__m256i found = _mm256_setzero_si256();
	for (int at = 0; at < 128; at += 32)
		found = _mm256_or_si256(found, stop_bytes(load(from + at)));
	return !_mm256_testz_si256(found, found);
}

// 128 bytes at a time, then 32.
const char *skip_pieces_to_cr_or_ctrl_z(const char *from, const char *end)
{
	while (end - from >= 128 && !any_stop_in_128(from))
		from += 128;
	for (; end - from >= 32; from += 32) {
		const unsigned found = stops_of(load(from));
		if (found)
			return from + first_of(found);
	}
	return from;
}

// As the SSE2 pieces do it, 32 bytes at a time: while `to` is a vector or
// more behind `from`, 64 bytes are left past the vector and it holds no
// Ctrl-Z, a vector is stored whole and each CR LF in it moves the rest down
// by a store of its own.  The first two go without a branch, as a line of
// text ends once or twice in a vector, unforeseeably: a store for a CR LF the
// vector lacks lands past its output, on bytes already read, and is written
// over.
void compact_pieces(const char *&from_at, const char *end, char *&to_at)
{
	// Kept apart from the callers' pointers, which a store could otherwise
	// change for all the compiler knows.
	const char *from = from_at;
	char *to = to_at;
	const __m256i carriage_returns = all('\r'), line_feeds = all('\n'), ctrl_zs = all('\x1a');
	if (from - to < 32)
		return;
	// `to` only falls further behind.
	while (end - from > 64) {
		const __m256i vector = load(from);
		if (mask_of(vector, ctrl_zs))
			break;
		unsigned dropped =
			mask_of(vector, carriage_returns) & mask_of(load(from + 1), line_feeds);
		store(to, vector);
		unsigned at = first_of(dropped);
		store(to + at, load(from + at + 1));
		unsigned moved = dropped != 0;
		dropped = without_first(dropped);
		at = first_of(dropped);
		store(to + at - moved, load(from + at + 1));
		moved += dropped != 0;
		for (dropped = without_first(dropped); dropped;
		     dropped = without_first(dropped), moved++) {
			at = first_of(dropped);
			store(to + at - moved, load(from + at + 1));
		}
		from += 32;
		to += 32 - moved;
	}
	from_at = from;
	to_at = to;
}

// The bytes of `vector` from the `at`th on, moved to its front, with zeros
// after them: a shuffle whose indices run on from `at` into ones that give
// zero.
__m128i bytes_from(__m128i vector, unsigned at)
{
	static const signed char indices[32] = {0,    1,    2,    3,    4,    5,    6,    7,
						8,    9,    10,   11,   12,   13,   14,   15,
						-128, -128, -128, -128, -128, -128, -128, -128,
						-128, -128, -128, -128, -128, -128, -128, -128};
	return _mm_shuffle_epi8(vector, _mm_loadu_si128((const __m128i *)(indices + at)));
}

// The last bytes, fewer than 16, of a text that has 16 or more: read as the
// 16 that end where it does, so that nothing past its end is read, and moved
// to the front; stored whole, and each LF in them moves the rest up by a
// store of its own.
void expand_last_bytes(const char *&from, const char *end, char *&to)
{
	const unsigned count = unsigned(end - from);
	const __m128i last = bytes_from(_mm_loadu_si128((const __m128i *)(end - 16)), 16 - count);
	unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(last, _mm_set1_epi8('\n'))));
	_mm_storeu_si128((__m128i *)to, last);
	unsigned moved = 0;
	for (; found; found = without_first(found), moved++) {
		const unsigned at = first_of(found);
		_mm_storeu_si128((__m128i *)(to + at + moved + 1), bytes_from(last, at));
		to[at + moved] = '\r';
	}
	from = end;
	to += count + moved;
}

// The end of a text that began at `start`, fewer than 64 bytes: a vector is
// read again from each LF on, while 32 bytes are left, and while 16 are;
// the last bytes go as expand_last_bytes takes them, where the text has 16
// bytes.  Most runs of kept lines are a few hundred bytes, so the end of
// each is worth the care.
void expand_end(const char *start, const char *&from, const char *end, char *&to)
{
	while (end - from >= 32) {
		const __m256i vector = load(from);
		store(to, vector);
		const unsigned found = mask_of(vector, all('\n'));
		const unsigned at = first_of(found);
		to += at;
		from += at;
		if (found) {
			*to++ = '\r';
			*to++ = *from++;
		}
	}
	sse2_pieces.expand(from, end, to);
	if (end - start >= 16 && from < end)
		expand_last_bytes(from, end, to);
}

// Copies 32 bytes at a time to `to`, with a CR put before each LF, while 64
// bytes are left: a vector is stored whole and each LF in it moves the rest
// up by a store of its own, the first two without a branch as above (for an
// LF the vector lacks it lands past the vector's output, in the room of the
// bytes left).  The rest goes as expand_end takes it.
void expand_pieces(const char *&from_at, const char *end, char *&to_at)
{
	const char *const start = from_at;
	const char *from = from_at;
	char *to = to_at;
	const __m256i line_feeds = all('\n');
	while (end - from >= 64) {
		const __m256i vector = load(from);
		unsigned found = mask_of(vector, line_feeds);
		store(to, vector);
		unsigned at = first_of(found);
		store(to + at + 1, load(from + at));
		to[at] = '\r';
		unsigned moved = found != 0;
		found = without_first(found);
		at = first_of(found);
		store(to + at + moved + 1, load(from + at));
		to[at + moved] = '\r';
		moved += found != 0;
		for (found = without_first(found); found; found = without_first(found), moved++) {
			at = first_of(found);
			store(to + at + moved + 1, load(from + at));
			to[at + moved] = '\r';
		}
		from += 32;
		to += 32 + moved;
	}
	from_at = from;
	to_at = to;
	expand_end(start, from_at, end, to_at);
}

} // namespace

const byte_pieces avx2_pieces = {skip_pieces_to_cr_or_ctrl_z, compact_pieces, expand_pieces};
