// SPDX-License-Identifier: MIT
// Which scan paths this build has, which of them the processor can run,
// and which is the fastest.
#include "scan_paths.h"
#include "scan_entry_points.h"

#if defined(__x86_64__) || defined(__i386__)
#define DROPBLANK_X86 1
#include <cpuid.h>
#endif

namespace {

bool always()
{
	return true;
}

#ifdef DROPBLANK_X86
bool has_sse2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("sse2");
}

bool has_lzcnt()
{
	unsigned eax, ebx, ecx, edx;
	return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT);
}

bool has_avx2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && has_lzcnt();
}
#endif

#ifdef DROPBLANK_X86
// AMD's processors before family 19h (Zen 3) do bit deposit and extract in
// microcode, taking up to hundreds of cycles.
bool bit_deposit_is_slow()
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

bool has_avx2_and_fast_bmi2()
{
	return has_avx2() && __builtin_cpu_supports("bmi2") && !bit_deposit_is_slow();
}
#endif

struct built_path {
	scan_path path;
	const path_scans *scans;
	bool (*available)();
};

// The paths this build has, the fastest first.
const built_path built_paths[] = {
#ifdef DROPBLANK_X86
	{scan_avx2_bmi2, &avx2_bmi2_scans, has_avx2_and_fast_bmi2},
	{scan_avx2, &avx2_scans, has_avx2},
	{scan_sse2, &sse2_scans, has_sse2},
#endif
#ifdef __aarch64__
	{scan_neon, &neon_scans, always},
#endif
	{scan_scalar, &scalar_scans, always},
};

const built_path *built(scan_path path)
{
	for (const built_path &p : built_paths)
		if (p.path == path)
			return &p;
	return nullptr;
}

} // namespace

bool scan_path_available(scan_path path)
{
	const built_path *p = built(path);
	return p && p->available();
}

scan_path fastest_scan_path()
{
	for (const built_path &p : built_paths)
		if (p.available())
			return p.path;
	return scan_scalar;
}

const char *scan_path_name(scan_path path)
{
	static const char *const names[scan_path_count] = {"scalar", "sse2", "avx2", "avx2+bmi2",
							   "neon"};
	return path < scan_path_count ? names[path] : "unknown";
}

scan_fn *scan_of(scan_path path, text_units units)
{
	const built_path *p = built(path);
	return (p ? p->scans : &scalar_scans)->of[units];
}
