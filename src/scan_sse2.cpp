// SPDX-License-Identifier: MIT
// The SSE2 scan path: four 16-byte compares a word.  Built with -msse2.
#include "portable_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

#include <emmintrin.h>

namespace {

inline uint64_t byte_mask(__m128i bytes, __m128i of)
{
	// Byte i's answer is bit i of the low 16, widened to 64 bits so that the caller can shift it
	// by up to 48.
	return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, of)));
}

struct sse2_ops : portable_ops {
	static void classify(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
	{
		const __m128i lf = _mm_set1_epi8('\n'), sp = _mm_set1_epi8(' ');
		uint64_t l = 0, s = 0;
		for (unsigned i = 0; i < 64; i += 16) {
			// This load takes any address, so `bytes` need not be 16-byte aligned.
			__m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
			// A line feed at byte 35 is bit 3 of the third mask, shifted by 32 to bit 35.
			l |= byte_mask(v, lf) << i;
			s |= byte_mask(v, sp) << i;
		}
		line_feeds = l;
		spaces = s;
	}
};

} // namespace

void scan_with_sse2(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<sse2_ops>(f, block, size, sink);
}
