// SPDX-License-Identifier: MIT
// The scan paths, one for each instruction set, and which of them this
// processor can run.  All paths give the same bytes; they differ in speed.
#ifndef DROPBLANK_SCAN_PATHS_H
#define DROPBLANK_SCAN_PATHS_H

#include "line_filter.h"

enum scan_path { scan_scalar, scan_sse2, scan_avx2, scan_avx2_bmi2, scan_neon, scan_path_count };

bool scan_path_available(scan_path path);
scan_path fastest_scan_path();
const char *scan_path_name(scan_path path);
// The scan of a path this build has, for text in `units`, for filter_init.
scan_fn *scan_of(scan_path path, text_units units);

#endif
