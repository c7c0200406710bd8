// SPDX-License-Identifier: MIT
// The NEON scan path for 64-bit ARM, where NEON is always there: eight
// 16-byte compares a word.
#include "portable_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

#include <arm_neon.h>

namespace {

// Turns each byte i of a compare, all ones where it matched, into bit i % 8
// alone, so that pairwise adds gather eight bytes' bits into one, in order.
inline uint8x16_t weigh(uint8x16_t matches)
{
	static const uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
					    1, 2, 4, 8, 16, 32, 64, 128};
	return vandq_u8(matches, vld1q_u8(weights));
}

// Sums the weighed compares of 64 bytes to 16 bytes: byte j holds the bits
// of bytes 4j to 4j + 3, each at its own weight.
inline uint8x16_t sum_to_quarters(const uint8x16_t v[4], uint8x16_t of)
{
	uint8x16_t a = vpaddq_u8(weigh(vceqq_u8(v[0], of)), weigh(vceqq_u8(v[1], of)));
	uint8x16_t b = vpaddq_u8(weigh(vceqq_u8(v[2], of)), weigh(vceqq_u8(v[3], of)));
	return vpaddq_u8(a, b);
}

struct neon_ops : portable_ops {
	static void classify(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
	{
		const uint8x16_t v[4] = {vld1q_u8(bytes), vld1q_u8(bytes + 16),
					 vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)};
		// One last pairwise add finishes both bitmaps: line feeds in the low
		// half, spaces in the high.
		const uint8x16_t both = vpaddq_u8(sum_to_quarters(v, vdupq_n_u8('\n')),
						  sum_to_quarters(v, vdupq_n_u8(' ')));
		line_feeds = vgetq_lane_u64(vreinterpretq_u64_u8(both), 0);
		spaces = vgetq_lane_u64(vreinterpretq_u64_u8(both), 1);
	}
};

} // namespace

void scan_with_neon(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<neon_ops>(f, block, size, sink);
}
