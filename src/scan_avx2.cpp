// SPDX-License-Identifier: MIT
// The AVX2 scan path: two 32-byte compares a word.  Built with -mavx2 -mbmi
// -mlzcnt and chosen only where the processor has all three.
#include "scan_block.h"

#include <immintrin.h>

namespace {

inline uint64_t byte_mask(__m256i bytes, __m256i of) {
	return uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, of)));
}

void classify_avx2(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
{
	const __m256i lf = _mm256_set1_epi8('\n'), sp = _mm256_set1_epi8(' ');
	__m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes));
	__m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + 32));
	line_feeds = byte_mask(lo, lf) | byte_mask(hi, lf) << 32;
	spaces = byte_mask(lo, sp) | byte_mask(hi, sp) << 32;
}

} // namespace

void scan_with_avx2(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<classify_avx2>(f, block, size, sink);
}
