// SPDX-License-Identifier: MIT
// The scan of a block on each path, each built in a file of its own for its
// instruction set; only those this build's processor family has are defined.
#ifndef DROPBLANK_SCAN_ENTRY_POINTS_H
#define DROPBLANK_SCAN_ENTRY_POINTS_H

#include "line_filter.h"

void scan_with_scalar(line_filter *, const char *, size_t, kept_sink *);
void scan_with_sse2(line_filter *, const char *, size_t, kept_sink *);
void scan_with_avx2(line_filter *, const char *, size_t, kept_sink *);
void scan_with_avx2_bmi2(line_filter *, const char *, size_t, kept_sink *);
void scan_with_neon(line_filter *, const char *, size_t, kept_sink *);

#endif
