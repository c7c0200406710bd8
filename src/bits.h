// SPDX-License-Identifier: MIT
// The bit tricks of the scan, one each, on 64-bit words whose bit i stands
// for byte i of a 64-byte word of input.
#ifndef DROPBLANK_BITS_H
#define DROPBLANK_BITS_H

#include <cstdint>

namespace {

// The place of the lowest set bit: lowest_bit(0b01101000) == 3.  Not for 0.
inline unsigned lowest_bit(uint64_t bits)
{
	return __builtin_ctzll(bits);
}

// How many bits lie above the highest set bit: bits_above_highest(1 << 60)
// == 3, so the highest is at 63 - 3.  Not for 0.
inline unsigned bits_above_highest(uint64_t bits)
{
	return __builtin_clzll(bits);
}

// The lowest set bit alone: lowest_set(0b01101000) == 0b00001000.
inline uint64_t lowest_set(uint64_t bits)
{
	return bits & -bits;
}

// Whether more than one bit is set: clearing the lowest leaves the others.
inline bool several_set(uint64_t bits)
{
	return (bits & (bits - 1)) != 0;
}

// The bits below bit n: bits_below(3) == 0b111.  For n below 64.
inline uint64_t bits_below(unsigned n)
{
	return (uint64_t(1) << n) - 1;
}

// Filling the zeros below the lowest run of ones and adding one clears the
// run and sets the bit above it: past_lowest_run(0b01101100) == 0b01110000.
// 0 when the run reaches bit 63.
inline uint64_t past_lowest_run(uint64_t bits)
{
	return (bits | (bits - 1)) + 1;
}

// The bits in the opposite order, bit i to bit 63 - i, so that a carry can
// run down: reverse_bits(0b1011) == 0b1101 << 60.
inline uint64_t reverse_bits(uint64_t x)
{
	x = __builtin_bswap64(x);
	x = ((x >> 4) & 0x0f0f0f0f0f0f0f0f) | ((x & 0x0f0f0f0f0f0f0f0f) << 4);
	x = ((x >> 2) & 0x3333333333333333) | ((x & 0x3333333333333333) << 2);
	return ((x >> 1) & 0x5555555555555555) | ((x & 0x5555555555555555) << 1);
}

} // namespace

#endif
