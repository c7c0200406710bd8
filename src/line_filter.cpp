// The input is taken in words of 64 bytes.  Each word becomes two bitmaps,
// one bit a byte: where the line feeds are and where the spaces are.  Adding
// a bit at every line start to the space bitmap carries through the run of
// spaces that begins the line and lands on the first byte after it; where
// that byte is a line feed, the line was blank.  So a word costs a handful of
// integer operations whatever its lines hold, and only blank lines and the
// rare run of leading spaces that crosses a word take a branch.
//
// Blank lines are the gaps between the kept runs; the runs are handed to the
// sink as they are, without copying.  The leading spaces of a line that is
// still undecided at the end of a block are held back: they are known to be
// spaces, so when the line turns out to be kept they are written from a
// constant string.
#include "line_filter.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DROPBLANK_X86 1
#endif

namespace {

const char spaces[blank_window + 1] =
	"                                                                      ";
static_assert(sizeof spaces == blank_window + 1, "one space for each byte of the window");

__attribute__((noinline)) void write_kept(const kept_sink *sink, const char *block, uint64_t block_at, uint64_t from,
		uint64_t to)
{
	if (to <= from)
		return;
	if (from < block_at) {
		// Held-back leading spaces of a line begun in an earlier block:
		// fewer than blank_window, or the line would be blank.
		sink->write(sink->context, spaces, block_at - from);
		from = block_at;
	}
	if (to > from)
		sink->write(sink->context, block + (from - block_at), to - from);
}

inline unsigned lowest_bit(uint64_t bits) { return __builtin_ctzll(bits); }
inline unsigned bits_above_highest(uint64_t bits) { return __builtin_clzll(bits); }

void classify_scalar(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces_at)
{
	uint64_t lf = 0, sp = 0;
	for (unsigned i = 0; i < 64; i++) {
		lf |= uint64_t(bytes[i] == '\n') << i;
		sp |= uint64_t(bytes[i] == ' ') << i;
	}
	line_feeds = lf;
	spaces_at = sp;
}

#ifdef DROPBLANK_X86
__attribute__((target("sse2"))) inline void
classify_sse2(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces_at)
{
	const __m128i lf = _mm_set1_epi8('\n'), sp = _mm_set1_epi8(' ');
	uint64_t l = 0, s = 0;
	for (unsigned i = 0; i < 64; i += 16) {
		__m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
		l |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << i;
		s |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sp)))) << i;
	}
	line_feeds = l;
	spaces_at = s;
}

__attribute__((target("avx2"))) inline void
classify_avx2(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces_at)
{
	const __m256i lf = _mm256_set1_epi8('\n'), sp = _mm256_set1_epi8(' ');
	__m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes));
	__m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + 32));
	line_feeds = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, lf)))) |
		uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, lf)))) << 32;
	spaces_at = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, sp)))) |
		uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, sp)))) << 32;
}
#endif

template <void classify(const unsigned char *, uint64_t &, uint64_t &)>
inline void
scan_block(line_filter *f, const char *block, size_t size, const kept_sink *sink)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(block);
	const uint64_t block_at = f->offset;
	uint64_t emit_from = f->emit_from, line_start = f->line_start;
	uint64_t after_lf = f->after_line_feed, carry = f->in_leading_spaces;
	bool dropping = f->dropping;

	for (size_t at = 0; at < size; at += 64) {
		uint64_t lf, sp;
		unsigned count = 64;
		if (size - at >= 64) {
			classify(bytes + at, lf, sp);
		} else {
			// Zero bytes are neither line feeds nor spaces, so padding
			// adds nothing to either bitmap.
			unsigned char word[64] = {0};
			count = unsigned(size - at);
			memcpy(word, bytes + at, count);
			classify(word, lf, sp);
		}
		const uint64_t word_at = block_at + at;
		const uint64_t valid = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
		const uint64_t starts = ((lf << 1) | after_lf) & valid;

		// A line start and a carry never meet on one bit: the carry comes
		// from a run of spaces, a line start follows a line feed.
		uint64_t sum = sp + starts;
		uint64_t carry_out = sum < sp;
		sum += carry;
		carry_out |= sum < carry;
		if (count < 64)
			carry_out = (sum >> count) & 1;
		uint64_t blank_ends = sum & lf;

		if (__builtin_expect(carry | dropping, 0)) {
			if (dropping) {
				if (lf) {
					emit_from = word_at + lowest_bit(lf) + 1;
					dropping = false;
				}
			} else if (uint64_t landed = sum & ~sp & valid) {
				// The leading spaces carried in from earlier words end
				// here.  Ended by a line feed, the line is blank and
				// handled below; ended by anything else, it is blank
				// only if the spaces fill the window.
				unsigned end = lowest_bit(landed);
				if (!((lf >> end) & 1) && word_at + end - line_start >= blank_window) {
					write_kept(sink, block, block_at, emit_from, line_start);
					emit_from = line_start;
					uint64_t later_lf = lf & ~((uint64_t(2) << end) - 1);
					if (later_lf)
						emit_from = word_at + lowest_bit(later_lf) + 1;
					else
						dropping = true;
				}
			}
		}

		for (; blank_ends; blank_ends &= blank_ends - 1) {
			unsigned end = lowest_bit(blank_ends);
			// The blank line begins after the last byte before it that is
			// not a space; with none in this word, it began at the word's
			// start or, carried in, earlier.
			uint64_t before = ~sp & ((uint64_t(1) << end) - 1);
			uint64_t from = before ? word_at + 64 - bits_above_highest(before)
					       : carry ? line_start : word_at;
			write_kept(sink, block, block_at, emit_from, from);
			emit_from = word_at + end + 1;
		}

		if (__builtin_expect(carry_out, 0)) {
			// The word ends in the leading spaces of a line: remember
			// where that line began.
			if (uint64_t nonspace = ~sp & valid)
				line_start = word_at + 64 - bits_above_highest(nonspace);
			else if (!carry)
				line_start = word_at;
		}
		carry = carry_out;
		after_lf = (lf >> (count - 1)) & 1;
	}

	if (!dropping) {
		uint64_t hold = carry ? line_start : block_at + size;
		write_kept(sink, block, block_at, emit_from, hold);
		emit_from = hold;
	}
	f->offset = block_at + size;
	f->emit_from = emit_from;
	f->line_start = line_start;
	f->after_line_feed = after_lf;
	f->in_leading_spaces = carry;
	f->dropping = dropping;
}

__attribute__((flatten)) void scan_with_scalar(line_filter *f, const char *block, size_t size, const kept_sink *sink)
{
	scan_block<classify_scalar>(f, block, size, sink);
}

#ifdef DROPBLANK_X86
__attribute__((target("sse2"), flatten)) void
scan_with_sse2(line_filter *f, const char *block, size_t size, const kept_sink *sink)
{
	scan_block<classify_sse2>(f, block, size, sink);
}

__attribute__((target("avx2,bmi"), flatten)) void
scan_with_avx2(line_filter *f, const char *block, size_t size, const kept_sink *sink)
{
	scan_block<classify_avx2>(f, block, size, sink);
}
#endif

} // namespace

bool scan_path_available(scan_path path)
{
	switch (path) {
	case scan_scalar:
		return true;
#ifdef DROPBLANK_X86
	case scan_sse2:
		__builtin_cpu_init();
		return __builtin_cpu_supports("sse2");
	case scan_avx2:
		__builtin_cpu_init();
		return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#endif
	default:
		return false;
	}
}

scan_path fastest_scan_path()
{
	for (int path = scan_path_count - 1; path > scan_scalar; path--)
		if (scan_path_available(scan_path(path)))
			return scan_path(path);
	return scan_scalar;
}

const char *scan_path_name(scan_path path)
{
	static const char *const names[scan_path_count] = {"scalar", "sse2", "avx2"};
	return path < scan_path_count ? names[path] : "unknown";
}

void filter_init(line_filter *filter, scan_path path)
{
	filter->scan = scan_with_scalar;
#ifdef DROPBLANK_X86
	if (path == scan_sse2)
		filter->scan = scan_with_sse2;
	else if (path == scan_avx2)
		filter->scan = scan_with_avx2;
#else
	(void)path;
#endif
	filter->offset = 0;
	filter->emit_from = 0;
	filter->line_start = 0;
	filter->after_line_feed = true;
	filter->in_leading_spaces = false;
	filter->dropping = false;
}

void filter_block(line_filter *filter, const char *block, size_t size, const kept_sink *sink)
{
	filter->scan(filter, block, size, sink);
}

void filter_finish(line_filter *filter, const kept_sink *sink)
{
	// A line of spaces alone, or one being dropped, ends blank; a last line
	// that was kept has been written up to its final byte and lacks only
	// the line feed.
	if (!filter->after_line_feed && !filter->in_leading_spaces && !filter->dropping)
		sink->write(sink->context, "\n", 1);
	filter->after_line_feed = true;
}
