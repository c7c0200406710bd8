// SPDX-License-Identifier: MIT
// Which scan paths this build has, which of them the processor can run,
// and which is the fastest.
#include "scan_paths.h"
#include "processor/built_code.h"
#include "processor/processor.h"
#include "scan_entry_points.h"

namespace {

// The paths this build has, the fastest first.
const built_code<scan_path, path_scans> built_paths[] = {
#ifdef DROPBLANK_X86
	{scan_avx2_bmi2, &avx2_bmi2_scans, has_avx2_bmi1_lzcnt_fast_bmi2},
	{scan_avx2, &avx2_scans, has_avx2_bmi1_lzcnt},
	{scan_sse2, &sse2_scans, has_sse2},
#endif
#ifdef __aarch64__
	{scan_neon, &neon_scans, on_every_processor},
#endif
#ifdef DROPBLANK_ARM32
	{scan_neon, &neon_scans, has_neon},
#endif
	{scan_scalar, &scalar_scans, on_every_processor},
};

} // namespace

bool scan_path_available(scan_path path)
{
	return available(built_paths, path);
}

scan_path fastest_scan_path()
{
	return fastest(built_paths);
}

const char *scan_path_name(scan_path path)
{
	static const char *const names[scan_path_count] = {"scalar", "sse2", "avx2", "avx2+bmi2",
							   "neon"};
	return path < scan_path_count ? names[path] : "unknown";
}

scan_fn *scan_of(scan_path path, text_units units)
{
	const auto *p = built(built_paths, path);
	return (p ? p->code : &scalar_scans)->of[units];
}
