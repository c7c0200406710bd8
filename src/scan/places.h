// SPDX-License-Identifier: MIT
// Inside a block a byte is known by its place: its address as a number the
// size of a pointer, so that finding a byte of the block costs nothing and
// each step on a place is one instruction.  The bytes of earlier blocks have
// the places they would have before this one, which may wrap below zero, so
// places are only ever compared by their difference, which is right only
// modulo 2^place_bits: on a 32-bit machine, 4 GiB.
//
// So the scan never takes a difference of half that or more.  It looks back
// over the block it scans and, before it, the leading spaces of a line that
// are held back from the block before, fewer than a window's worth: a line
// whose leading spaces fill the window is blank, and is dropped from there on
// without its start, however long it runs.  A block is at most largest_block
// bytes, far below half the range.
#ifndef DROPBLANK_PLACES_H
#define DROPBLANK_PLACES_H

#include <cstddef>
#include <cstdint>

namespace {

typedef uintptr_t place;

// A test build takes the differences of places in 16 bits, so that a
// difference that could wrap on a 32-bit machine, past 2 GiB, wraps past
// 32 KiB there.
#ifdef DROPBLANK_NARROW_PLACES
constexpr unsigned place_bits = 16;
#else
constexpr unsigned place_bits = 8 * sizeof(place);
#endif

// The most bytes a block may have: half the range of a difference, less
// room for the held spaces before it and for a word after it.
constexpr size_t largest_block = (size_t(1) << (place_bits - 1)) - 4096;

inline place place_of(const void *at)
{
	return uintptr_t(at);
}

inline const char *byte_at(place p)
{
	return reinterpret_cast<const char *>(p);
}

// The bits of a place that its differences leave out.
constexpr unsigned unused_place_bits = 8 * sizeof(place) - place_bits;

// The bytes from place `from` up to place `to`, modulo 2^place_bits.
inline place bytes_from(place from, place to)
{
	return place(to - from) << unused_place_bits >> unused_place_bits;
}

// How far place p lies after place other, before it where negative: the
// difference taken as signed, in place_bits.
inline intptr_t distance(place p, place other)
{
	return intptr_t(place(p - other) << unused_place_bits) >> unused_place_bits;
}

// Whether place p comes after place other.
inline bool follows(place p, place other)
{
	return distance(p, other) > 0;
}

// The place of the input's byte at `offset`, when the block starts at
// block_offset.
inline place place_of_offset(uint64_t offset, const char *block, uint64_t block_offset)
{
	return place_of(block) + place(offset - block_offset);
}

// The offset in the input of the byte at place p, near the block.
inline uint64_t offset_of_place(place p, const char *block, uint64_t block_offset)
{
	return block_offset + uint64_t(int64_t(distance(p, place_of(block))));
}

} // namespace

#endif
