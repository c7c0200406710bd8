// SPDX-License-Identifier: MIT
// The NEON scan path: 16-byte compares of bytes or of 16-bit units, eight a
// 64-byte word on 64-bit ARM, where NEON is always there, and four a 32-byte
// word on 32-bit ARM, built with -mfpu=neon and chosen where the processor
// has it.
#include "default_ops.h"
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

// The 16 little-endian two-byte units from `bytes` on, a byte each: its
// value where that is below 256, and else 0 or 255, which are neither a space
// nor a line feed.
inline uint8x16_t units_as_bytes(const unsigned char *bytes)
{
	return vcombine_u8(vqmovun_s16(vreinterpretq_s16_u8(vld1q_u8(bytes))),
			   vqmovun_s16(vreinterpretq_s16_u8(vld1q_u8(bytes + 16))));
}

#ifdef __aarch64__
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

// The units of a 64-byte word that are line feeds and spaces.
template <class text>
inline void units_of_word(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
{
	const uint8x16_t v[4] = {vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32),
				 vld1q_u8(bytes + 48)};
	// One last pairwise add finishes both bitmaps: line feeds in the low
	// half, spaces in the high.
	const uint8x16_t both = vpaddq_u8(sum_to_quarters<text>(v, text::line_feed),
					  sum_to_quarters<text>(v, text::space));
	line_feeds = vgetq_lane_u64(vreinterpretq_u64_u8(both), 0);
	spaces = vgetq_lane_u64(vreinterpretq_u64_u8(both), 1);
}

// The units of two 64-byte words of little-endian two-byte units, one bit
// a unit.
inline void units_of_span(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
{
	const uint8x16_t v[4] = {units_as_bytes(bytes), units_as_bytes(bytes + 32),
				 units_as_bytes(bytes + 64), units_as_bytes(bytes + 96)};
	const uint8x16_t both =
		vpaddq_u8(sum_to_quarters<byte_text>(v, '\n'), sum_to_quarters<byte_text>(v, ' '));
	line_feeds = vgetq_lane_u64(vreinterpretq_u64_u8(both), 0);
	spaces = vgetq_lane_u64(vreinterpretq_u64_u8(both), 1);
}
#else
// 32-bit ARM adds pairs within 8-byte halves alone.

// Sums each pair of a weighed compare's bytes: byte j holds bytes 2j and
// 2j + 1.
inline uint8x8_t sum_pairs(uint8x16_t weighed)
{
	return vpadd_u8(vget_low_u8(weighed), vget_high_u8(weighed));
}

// Sums the weighed compares of 32 bytes to 8 bytes: byte j holds the bits
// of bytes 4j to 4j + 3, each at its own weight.
template <class text> inline uint8x8_t sum_to_quarters(const uint8x16_t v[2], uint32_t unit)
{
	return vpadd_u8(sum_pairs(weigh(units_equal<text>(v[0], unit))),
			sum_pairs(weigh(units_equal<text>(v[1], unit))));
}

// The units of a 32-byte word that are line feeds and spaces.
template <class text>
inline void units_of_word(const unsigned char *bytes, uint32_t &line_feeds, uint32_t &spaces)
{
	const uint8x16_t v[2] = {vld1q_u8(bytes), vld1q_u8(bytes + 16)};
	// One last pairwise add finishes both bitmaps: line feeds in the low
	// half, spaces in the high.
	const uint32x2_t both = vreinterpret_u32_u8(vpadd_u8(
		sum_to_quarters<text>(v, text::line_feed), sum_to_quarters<text>(v, text::space)));
	line_feeds = vget_lane_u32(both, 0);
	spaces = vget_lane_u32(both, 1);
}

// The units of two 32-byte words of little-endian two-byte units, one bit
// a unit.
inline void units_of_span(const unsigned char *bytes, uint32_t &line_feeds, uint32_t &spaces)
{
	const uint8x16_t v[2] = {units_as_bytes(bytes), units_as_bytes(bytes + 32)};
	const uint32x2_t both = vreinterpret_u32_u8(
		vpadd_u8(sum_to_quarters<byte_text>(v, '\n'), sum_to_quarters<byte_text>(v, ' ')));
	line_feeds = vget_lane_u32(both, 0);
	spaces = vget_lane_u32(both, 1);
}
#endif

struct neon_ops : unit_span_ops {
	template <class text>
	static void classify(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		bitmap line_feed_units, space_units;
		units_of_word<text>(bytes, line_feed_units, space_units);
		unit_bitmaps<text>(line_feed_units, space_units, line_feeds, spaces);
	}

	// A span of two words is seen as one word of its units, each narrowed
	// to a byte (units_as_bytes).
	template <class text>
	static void classify_units(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		units_of_span(bytes, line_feeds, spaces);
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
