// SPDX-License-Identifier: MIT
// The SSE2 scan path: a 16-byte compare for each 16 bytes of a word, of
// bytes or of 16-bit units.  Built with -msse2.
#include "default_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

#include <emmintrin.h>

namespace {

// All ones in each byte of the units of `bytes` that are `unit`.
template <class text> inline __m128i units_equal(__m128i bytes, uint32_t unit)
{
	if constexpr (text::unit == 1)
		return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(unit)));
	else
		return _mm_cmpeq_epi16(bytes, _mm_set1_epi16(short(unit)));
}

template <class bitmap> inline bitmap byte_mask(__m128i matches)
{
	return uint32_t(_mm_movemask_epi8(matches));
}

// The 16 little-endian two-byte units from `bytes` on, a byte each, in
// order: its value where that is below 256, and else 0 or 255, which are
// neither a space nor a line feed.
inline __m128i units_as_bytes(const unsigned char *bytes)
{
	const __m128i *halves = reinterpret_cast<const __m128i *>(bytes);
	return _mm_packus_epi16(_mm_loadu_si128(halves), _mm_loadu_si128(halves + 1));
}

struct sse2_ops : unit_span_ops {
	template <class text>
	static void classify(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		bitmap l = 0, s = 0;
		for (unsigned i = 0; i < bits_of<bitmap>; i += 16) {
			__m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
			l |= byte_mask<bitmap>(units_equal<text>(v, text::line_feed)) << i;
			s |= byte_mask<bitmap>(units_equal<text>(v, text::space)) << i;
		}
		unit_bitmaps<text>(l, s, line_feeds, spaces);
	}

	// A span of two words is seen as one word of its units, each packed
	// to a byte (units_as_bytes).
	template <class text>
	static void classify_units(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		line_feeds = 0;
		spaces = 0;
		for (unsigned i = 0; i < bits_of<bitmap>; i += 16) {
			const __m128i units = units_as_bytes(bytes + 2 * i);
			line_feeds |= byte_mask<bitmap>(units_equal<byte_text>(units, '\n')) << i;
			spaces |= byte_mask<bitmap>(units_equal<byte_text>(units, ' ')) << i;
		}
	}
};

template <class text>
void scan_with_sse2(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<sse2_ops, text>(f, block, size, sink);
}

} // namespace

extern const path_scans sse2_scans = {
	{scan_with_sse2<byte_text>, scan_with_sse2<utf16le_text>, scan_with_sse2<utf16be_text>}};
