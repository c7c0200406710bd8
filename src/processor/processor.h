// SPDX-License-Identifier: MIT
// What the processor the program runs on can do, asked once for all the
// code built for particular instruction sets: the scan paths and the
// pieces of Windows' text mode.
#ifndef DROPBLANK_PROCESSOR_H
#define DROPBLANK_PROCESSOR_H

#if defined(__x86_64__) || defined(__i386__)
#define DROPBLANK_X86 1

bool has_sse2();
// AVX2 with BMI1 and LZCNT, which the AVX2 scan uses beside it.
bool has_avx2();
// AVX2 as above, with BMI2's bit deposit and extract fast in hardware.
bool has_avx2_and_fast_bmi2();
#endif

#endif
