// SPDX-License-Identifier: MIT
// The scans of each path, each path built in a file of its own for its
// instruction set; only those this build's processor family has are defined.
#ifndef DROPBLANK_SCAN_ENTRY_POINTS_H
#define DROPBLANK_SCAN_ENTRY_POINTS_H

#include "line_filter.h"

// The scans of a path, one for each kind of text.
struct path_scans {
	scan_fn *of[text_units_count];
};

extern const path_scans scalar_scans, sse2_scans, avx2_scans, avx2_bmi2_scans, neon_scans;

#endif
