// SPDX-License-Identifier: MIT
// The portable scan path, for any processor: eight bytes at a time in a
// 64-bit integer.  Each byte's answer is found in its top bit, and the eight
// top bits of a load are gathered into a byte of the bitmap by a multiply.
#include "scan_block.h"

namespace {

const uint64_t ones = 0x0101010101010101;
const uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
const uint64_t high_bits = 0x8080808080808080;

// Eight bytes with byte i in bits 8i to 8i + 7, whatever the byte order.
inline uint64_t load_eight(const unsigned char *bytes)
{
	uint64_t word;
	memcpy(&word, bytes, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	word = __builtin_bswap64(word);
#endif
	return word;
}

// Sets the top bit of each byte of word that differs from the byte `of`,
// whose top bit is clear, and clears every other bit.  Adding 0x7f to the
// low seven bits of a byte carries into its top bit exactly when they are
// not zero, and never out of the byte.  Where no byte has its top bit set,
// the low seven bits are the byte.
template <unsigned char of, bool ascii> inline uint64_t differs_from(uint64_t word)
{
	if (ascii)
		return ((word ^ ones * of) + low_bits) & high_bits;
	return ((((word & low_bits) ^ ones * of) + low_bits) | word) & high_bits;
}

// Gathers the top bits of the eight bytes into the top byte, byte i's as
// bit 56 + i: the multiply moves each by a different amount, and no two of
// its partial products meet on a bit.
inline uint64_t top_bits_to_top_byte(uint64_t tops)
{
	return tops * 0x0002040810204081;
}

// Shifts the top byte of `from` in at the bottom of a bitmap being filled.
inline uint64_t shift_in(uint64_t bitmap, uint64_t from)
{
	return bitmap << 8 | from >> 56;
}

// Returns nonzero when a byte has its top bit set.
template <bool ascii>
__attribute__((always_inline)) inline uint64_t
classify_words(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
{
	// The last eight bytes go in first, so that byte i ends at bit i.
	uint64_t not_lf = 0, not_sp = 0, tops = 0;
	for (int i = 56; i >= 0; i -= 8) {
		const uint64_t word = load_eight(bytes + i);
		tops |= word;
		not_lf = shift_in(not_lf, top_bits_to_top_byte(differs_from<'\n', ascii>(word)));
		not_sp = shift_in(not_sp, top_bits_to_top_byte(differs_from<' ', ascii>(word)));
	}
	line_feeds = ~not_lf;
	spaces = ~not_sp;
	return tops & high_bits;
}

__attribute__((noinline)) void classify_not_ascii(const unsigned char *bytes, uint64_t &line_feeds,
						  uint64_t &spaces)
{
	classify_words<false>(bytes, line_feeds, spaces);
}

// Text is mostly ASCII: the bytes are taken to be so, and classified again
// the longer way when one is not.
__attribute__((always_inline)) inline void classify_scalar(const unsigned char *bytes,
							   uint64_t &line_feeds, uint64_t &spaces)
{
	if (__builtin_expect(classify_words<true>(bytes, line_feeds, spaces) != 0, 0))
		classify_not_ascii(bytes, line_feeds, spaces);
}

} // namespace

void scan_with_scalar(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<classify_scalar>(f, block, size, sink);
}
