// SPDX-License-Identifier: MIT
// Inside a block a byte is known by its place: its address as a 64-bit
// number, so that finding a byte of the block costs nothing.  The bytes of
// earlier blocks have the places they would have before this one, which may
// wrap below zero, so places are only ever compared by their difference.
#ifndef DROPBLANK_PLACES_H
#define DROPBLANK_PLACES_H

#include <cstdint>

namespace {

inline uint64_t place_of(const void *at)
{
	return uintptr_t(at);
}

inline const char *byte_at(uint64_t place)
{
	return reinterpret_cast<const char *>(uintptr_t(place));
}

inline bool follows(uint64_t place, uint64_t other)
{
	return int64_t(place - other) > 0;
}

} // namespace

#endif
