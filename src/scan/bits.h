// SPDX-License-Identifier: MIT
// The bit tricks of the scan, one each, on bitmaps whose bit i stands for
// byte i of a word of input: 32-bit bitmaps of 32-byte words or 64-bit ones
// of 64-byte words, as the machine's own word is.
#ifndef DROPBLANK_BITS_H
#define DROPBLANK_BITS_H

#include <cstdint>
#include <type_traits>

namespace {

// The machine's own word: a bitmap in it takes one register, and each step
// on it one instruction.
typedef std::conditional<sizeof(void *) == 4, uint32_t, uint64_t>::type machine_word;

// The bits a bitmap has, which are the bytes of its word.
template <class bitmap> constexpr unsigned bits_of = 8 * sizeof(bitmap);

// The place of the lowest set bit: lowest_bit(0b01101000) == 3.  Not for 0.
template <class bitmap> inline unsigned lowest_bit(bitmap bits)
{
	if constexpr (sizeof(bitmap) == 4)
		return __builtin_ctz(bits);
	else
		return __builtin_ctzll(bits);
}

// How many bits lie above the highest set bit: bits_above_highest(1 << 28)
// == 3 in 32 bits, so the highest is at 31 - 3.  Not for 0.
template <class bitmap> inline unsigned bits_above_highest(bitmap bits)
{
	if constexpr (sizeof(bitmap) == 4)
		return __builtin_clz(bits);
	else
		return __builtin_clzll(bits);
}

// The lowest set bit alone: lowest_set(0b01101000) == 0b00001000.
template <class bitmap> inline bitmap lowest_set(bitmap bits)
{
	return bits & -bits;
}

// Whether more than one bit is set: clearing the lowest leaves the others.
template <class bitmap> inline bool several_set(bitmap bits)
{
	return (bits & (bits - 1)) != 0;
}

// Whether the top bit is set: top_bit_set(uint32_t(1) << 31) == true.
template <class bitmap> inline bool top_bit_set(bitmap bits)
{
	return typename std::make_signed<bitmap>::type(bits) < 0;
}

// The bits below bit n: bits_below<uint32_t>(3) == 0b111.  For n below
// the bitmap's bits.
template <class bitmap> inline bitmap bits_below(unsigned n)
{
	return (bitmap(1) << n) - 1;
}

// Filling the zeros below the lowest run of ones and adding one clears the
// run and sets the bit above it: past_lowest_run(0b01101100) == 0b01110000.
// 0 when the run reaches the top bit.
template <class bitmap> inline bitmap past_lowest_run(bitmap bits)
{
	return (bits | (bits - 1)) + 1;
}

// The bitmap with `pattern`, a byte, in each of its bytes.
template <class bitmap> constexpr bitmap each_byte(unsigned char pattern)
{
	return bitmap(~bitmap(0)) / 0xff * pattern;
}

// Each set bit of `from` spread down through the run of ones of `through`
// just below it, in steps that double, unrolled (g++ keeps the loop for
// i686): fill_down(0b100000, 0b011010) == 0b111000.
template <class bitmap> inline bitmap fill_down(bitmap from, bitmap through)
{
#pragma GCC unroll 6
	for (unsigned step = 1; step < bits_of<bitmap>; step *= 2) {
		from |= through & (from >> step);
		through &= through >> step;
	}
	return from;
}

} // namespace

#endif
