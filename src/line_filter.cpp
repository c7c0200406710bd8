// SPDX-License-Identifier: MIT
// Choosing a scan path, and the start and end of the input.  The scan of a
// block is in scan_block.h.
#include "line_filter.h"
#include "scan_block.h"

#if defined(__x86_64__) || defined(__i386__)
#define DROPBLANK_X86 1
#include <cpuid.h>
#endif

// Every 64-bit ARM processor has NEON.
#ifdef __aarch64__
#define DROPBLANK_NEON 1
#endif

const char blank_window_of_spaces[blank_window + 1] =
	"                                                                      ";
static_assert(sizeof blank_window_of_spaces == blank_window + 1, "a space for each byte");

#ifdef DROPBLANK_X86
static bool has_lzcnt()
{
	unsigned eax, ebx, ecx, edx;
	return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT);
}

#ifdef __x86_64__
// AMD's processors before family 19h (Zen 3) do bit deposit and extract in
// microcode, taking up to hundreds of cycles.
static bool bit_deposit_is_slow()
{
	unsigned eax, ebx, ecx, edx;
	if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
		return true;
	// The vendor is AuthenticAMD or HygonGenuine.
	const bool amd = (ebx == 0x68747541 && edx == 0x69746e65 && ecx == 0x444d4163) ||
			 (ebx == 0x6f677948 && edx == 0x6e65476e && ecx == 0x656e6975);
	if (!amd)
		return false;
	__get_cpuid(1, &eax, &ebx, &ecx, &edx);
	unsigned family = (eax >> 8) & 0xf;
	if (family == 0xf)
		family += (eax >> 20) & 0xff;
	return family < 0x19;
}
#endif
#endif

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
		return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
		       has_lzcnt();
#endif
#ifdef __x86_64__
	case scan_avx2_bmi2:
		return scan_path_available(scan_avx2) && __builtin_cpu_supports("bmi2") &&
		       !bit_deposit_is_slow();
#endif
#ifdef DROPBLANK_NEON
	case scan_neon:
		return true;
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
	static const char *const names[scan_path_count] = {"scalar", "sse2", "avx2", "avx2+bmi2",
							   "neon"};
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
#ifdef __x86_64__
	else if (path == scan_avx2_bmi2)
		filter->scan = scan_with_avx2_bmi2;
#endif
#elif defined(DROPBLANK_NEON)
	if (path == scan_neon)
		filter->scan = scan_with_neon;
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

void filter_block(line_filter *filter, const char *block, size_t size, kept_sink *sink)
{
	filter->scan(filter, block, size, sink);
}

void filter_finish(line_filter *filter, kept_sink *sink)
{
	// A line of spaces alone, or one being dropped, ends blank; a last line
	// that was kept has been written up to its final byte and lacks only
	// the line feed.
	if (!filter->after_line_feed && !filter->in_leading_spaces && !filter->dropping)
		sink->spans[sink->count++] = {"\n", 1};
	filter->after_line_feed = true;
	if (sink->count)
		sink->flush(sink);
	sink->count = 0;
	sink->copied_count = 0;
}
