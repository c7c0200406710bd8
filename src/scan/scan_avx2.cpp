// SPDX-License-Identifier: MIT
// The AVX2 scan paths: a 32-byte compare for each 32 bytes of a word, of
// bytes or of 16-bit units, and kept bytes moved together with byte
// shuffles.  Built with -mavx2 -mbmi -mlzcnt and chosen only where the
// processor has all three; the second path also uses BMI2.
#include "default_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

#include <immintrin.h>

namespace {

// All ones in each byte of the units of `bytes` that are `unit`.
template <class text> inline __m256i units_equal(__m256i bytes, uint32_t unit)
{
	if constexpr (text::unit == 1)
		return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(unit)));
	else
		return _mm256_cmpeq_epi16(bytes, _mm256_set1_epi16(short(unit)));
}

template <class bitmap> inline bitmap byte_mask(__m256i matches)
{
	return uint32_t(_mm256_movemask_epi8(matches));
}

// The bitmaps of 32 bytes of two-byte units, as unit_bitmaps makes them
// (text_form.h), made before the masks are taken: a shift of each unit by
// a byte keeps the line-feed units' byte at the higher address as the line
// feed, and the other byte, shifted the other way, joins the spaces.
template <class text> inline void unit_masks(__m256i bytes, uint32_t &line_feeds, uint32_t &spaces)
{
	const __m256i line_feed_units = units_equal<text>(bytes, text::line_feed);
	line_feeds = byte_mask<uint32_t>(_mm256_slli_epi16(line_feed_units, 8));
	spaces = byte_mask<uint32_t>(_mm256_or_si256(units_equal<text>(bytes, text::space),
						     _mm256_srli_epi16(line_feed_units, 8)));
}

// The 32 little-endian two-byte units from `bytes` on, a byte each, in
// order: its value where that is below 256, and else 0 or 255, which are
// neither a space nor a line feed.  A pack takes 8 units from each half of
// both halves, so its quarters are put back in order.
inline __m256i units_as_bytes(const unsigned char *bytes)
{
	const __m256i *halves = reinterpret_cast<const __m256i *>(bytes);
	return _mm256_permute4x64_epi64(
		_mm256_packus_epi16(_mm256_loadu_si256(halves), _mm256_loadu_si256(halves + 1)),
		0xd8);
}

// For each mask of 8 bytes, the positions of its set bits in order, one a
// byte: the shuffle that moves those bytes to the front; and how many they
// are, at the same stride, so that both are found from one register.
struct compaction_table {
	uint64_t shuffle[256];
	uint64_t count[256];
	constexpr compaction_table() : shuffle(), count()
	{
		for (unsigned mask = 0; mask < 256; mask++) {
			unsigned n = 0;
			for (unsigned bit = 0; bit < 8; bit++)
				if ((mask >> bit) & 1)
					shuffle[mask] |= uint64_t(bit) << (8 * n++);
			count[mask] = n;
		}
	}
};
constexpr compaction_table compaction;

struct avx2_ops : unit_span_ops {
	template <class text>
	static void classify(const unsigned char *bytes, bitmap &line_feeds, bitmap &spaces)
	{
		const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes));
		// In a word of one vector the shifts cost less than the steps on
		// the masks; in one of two, the steps are taken once for both.
		if constexpr (text::unit == 2 && bits_of<bitmap> == 32) {
			unit_masks<text>(lo, line_feeds, spaces);
			return;
		}
		bitmap l = byte_mask<bitmap>(units_equal<text>(lo, text::line_feed));
		bitmap s = byte_mask<bitmap>(units_equal<text>(lo, text::space));
		if constexpr (bits_of<bitmap> == 64) {
			const __m256i hi =
				_mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + 32));
			l |= byte_mask<bitmap>(units_equal<text>(hi, text::line_feed)) << 32;
			s |= byte_mask<bitmap>(units_equal<text>(hi, text::space)) << 32;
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
		for (unsigned i = 0; i < bits_of<bitmap>; i += 32) {
			const __m256i units = units_as_bytes(bytes + 2 * i);
			line_feeds |= byte_mask<bitmap>(units_equal<byte_text>(units, '\n')) << i;
			spaces |= byte_mask<bitmap>(units_equal<byte_text>(units, ' ')) << i;
		}
	}

	// 8 bytes at a time: one shuffle moves a group's kept bytes to its
	// front, and the next group is stored over the rest, so a word costs
	// the same whatever it keeps.
	typedef whole_word_copies word_copies;
	static char *compact(const unsigned char *word, bitmap keep, char *to)
	{
		// Hidden from the compiler, the tables' address is one register:
		// g++ on i686 finds them from two, one of them reloaded each word.
		// On x86-64 it finds both from one already, and hiding it cost 2%.
		const compaction_table *table = &compaction;
		if constexpr (sizeof(void *) == 4)
			asm("" : "+r"(table));
		for (unsigned at = 0; at < bits_of<bitmap>; at += 8) {
			const unsigned mask = (keep >> at) & 0xff;
			__m128i group =
				_mm_loadl_epi64(reinterpret_cast<const __m128i *>(word + at));
			__m128i shuffle = _mm_loadl_epi64(
				reinterpret_cast<const __m128i *>(&table->shuffle[mask]));
			_mm_storel_epi64(reinterpret_cast<__m128i *>(to),
					 _mm_shuffle_epi8(group, shuffle));
			to += size_t(table->count[mask]);
		}
		return to;
	}

	// In 64-byte runs of two 32-byte moves each.
	static void copy_short(const char *from, size_t count, char *to)
	{
		for (size_t at = 0; at < count; at += 64) {
			const __m256i *run = reinterpret_cast<const __m256i *>(from + at);
			const __m256i lo = _mm256_loadu_si256(run),
				      hi = _mm256_loadu_si256(run + 1);
			_mm256_storeu_si256(reinterpret_cast<__m256i *>(to + at), lo);
			_mm256_storeu_si256(reinterpret_cast<__m256i *>(to + at) + 1, hi);
		}
	}
};

// Where bit deposit and extract are fast: the i-th line start of a word
// pairs with the i-th end of leading spaces, so the ends that are line
// feeds, gathered to the low bits, are spread over the starts; each blank
// line is then the bit above its line feed less the bit of its start.
struct avx2_bmi2_ops : avx2_ops {
	template <class bitmap>
	__attribute__((target("bmi2"))) static bitmap blank_bytes(bitmap blank_ends,
								  const word_lines<bitmap> &lines)
	{
		if constexpr (bits_of<bitmap> == 32)
			return (blank_ends << 1) -
			       _pdep_u32(_pext_u32(blank_ends, lines.space_ends), lines.starts);
		else
			return (blank_ends << 1) -
			       _pdep_u64(_pext_u64(blank_ends, lines.space_ends), lines.starts);
	}
};

template <class text>
void scan_with_avx2(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<avx2_ops, text>(f, block, size, sink);
}

template <class text>
__attribute__((target("bmi2"))) void scan_with_avx2_bmi2(line_filter *f, const char *block,
							 size_t size, kept_sink *sink)
{
	scan_block<avx2_bmi2_ops, text>(f, block, size, sink);
}

} // namespace

extern const path_scans avx2_scans = {
	{scan_with_avx2<byte_text>, scan_with_avx2<utf16le_text>, scan_with_avx2<utf16be_text>}};

extern const path_scans avx2_bmi2_scans = {{scan_with_avx2_bmi2<byte_text>,
					    scan_with_avx2_bmi2<utf16le_text>,
					    scan_with_avx2_bmi2<utf16be_text>}};
