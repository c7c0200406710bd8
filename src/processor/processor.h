// SPDX-License-Identifier: MIT
// What the processor the program runs on can do, asked once for all the
// code built for particular instruction sets: the scan paths and the
// pieces of Windows' text mode.
#ifndef DROPBLANK_PROCESSOR_H
#define DROPBLANK_PROCESSOR_H

#if defined(__x86_64__) || defined(__i386__)
#define DROPBLANK_X86 1

bool has_sse2();
// AVX2 with BMI1, which the text mode's AVX2 pieces use beside it.
bool has_avx2_bmi1();
// AVX2 with BMI1 and LZCNT, which the AVX2 scan uses beside it.
bool has_avx2_bmi1_lzcnt();
// AVX2 as above, with BMI2's bit deposit and extract fast in hardware.
bool has_avx2_bmi1_lzcnt_fast_bmi2();
// AVX-512 F, BW and VL with VBMI2's byte compress, and POPCNT, which the
// text mode's AVX-512 pieces use.
bool has_avx512_vbmi2();
#endif

#if defined(__arm__) && defined(__linux__)
#define DROPBLANK_ARM32 1

// NEON, which 32-bit ARM processors may lack: Debian's armhf asks for
// VFPv3-D16 alone.
bool has_neon();
#endif

#endif
