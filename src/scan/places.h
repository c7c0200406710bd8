// SPDX-License-Identifier: MIT
// Inside a block a byte is known by its place: its address as a number the
// size of a pointer, so that finding a byte of the block costs nothing and
// each step on a place is one instruction.  The bytes of earlier blocks have
// the places they would have before this one, which may wrap below zero, so
// places are only ever compared by their difference, and only for bytes
// near the block: the scan looks back no further than a line's leading
// spaces, fewer than a window's worth.
#ifndef DROPBLANK_PLACES_H
#define DROPBLANK_PLACES_H

#include <cstdint>

namespace {

typedef uintptr_t place;

inline place place_of(const void *at)
{
	return uintptr_t(at);
}

inline const char *byte_at(place p)
{
	return reinterpret_cast<const char *>(p);
}

inline bool follows(place p, place other)
{
	return intptr_t(p - other) > 0;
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
	return block_offset + uint64_t(int64_t(intptr_t(p - place_of(block))));
}

} // namespace

#endif
