// SPDX-License-Identifier: MIT
// The NEON scan path for 64-bit ARM, where NEON is always there: eight
// 16-byte compares a word, of bytes or of 16-bit units.
#include "portable_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

#include <arm_neon.h>

namespace {

// All ones in each byte of the units of `bytes` that are `unit`.
template <class text> inline uint8x16_t units_equal(uint8x16_t bytes, uint32_t unit)
{
	if constexpr (text::unit == 1)
		return vceqq_u8(bytes, vdupq_n_u8(uint8_t(unit)));
	else
		return vreinterpretq_u8_u16(
			vceqq_u16(vreinterpretq_u16_u8(bytes), vdupq_n_u16(uint16_t(unit))));
}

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
template <class text> inline uint8x16_t sum_to_quarters(const uint8x16_t v[4], uint32_t unit)
{
	uint8x16_t a = vpaddq_u8(weigh(units_equal<text>(v[0], unit)),
				 weigh(units_equal<text>(v[1], unit)));
	uint8x16_t b = vpaddq_u8(weigh(units_equal<text>(v[2], unit)),
				 weigh(units_equal<text>(v[3], unit)));
	return vpaddq_u8(a, b);
}

struct neon_ops : portable_ops {
	static_assert(bits_of<bitmap> == 64, "a word of four 16-byte loads");

	template <class text>
	static void classify(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		const uint8x16_t v[4] = {vld1q_u8(bytes), vld1q_u8(bytes + 16),
					 vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)};
		// One last pairwise add finishes both bitmaps: line feeds in the low
		// half, spaces in the high.
		const uint8x16_t both = vpaddq_u8(sum_to_quarters<text>(v, text::line_feed),
						  sum_to_quarters<text>(v, text::space));
		unit_bitmaps<text>(vgetq_lane_u64(vreinterpretq_u64_u8(both), 0),
				   vgetq_lane_u64(vreinterpretq_u64_u8(both), 1), line_feeds,
				   spaces);
	}
};

template <class text>
void scan_with_neon(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<neon_ops, text>(f, block, size, sink);
}

} // namespace

extern const path_scans neon_scans = {
	{scan_with_neon<byte_text>, scan_with_neon<utf16le_text>, scan_with_neon<utf16be_text>}};
