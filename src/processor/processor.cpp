// SPDX-License-Identifier: MIT
#include "processor.h"

#ifdef DROPBLANK_X86
#include <cpuid.h>

// Asks CPUID on x86, and the kernel's capability bits on 32-bit ARM, whether code built for an
// instruction set can run; the wider AVX2 probes build on the narrower ones.
bool has_sse2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("sse2");
}

namespace {

bool has_lzcnt()
{
	unsigned eax, ebx, ecx, edx;
	// Without LZCNT the instruction does not fault but runs as BSR, with other results. A missing
	// leaf counts as no.
	return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT);
}

} // namespace

bool has_avx2_bmi1()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}

bool has_avx2_bmi1_lzcnt()
{
	return has_avx2_bmi1() && has_lzcnt();
}

namespace {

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
	// The extended family is added only to a full base field: 0xf + 0x8 = 0x17 is slow, 0xf + 0xa
	// = 0x19 is not.
	if (family == 0xf)
		family += (eax >> 20) & 0xff;
	return family < 0x19;
}

} // namespace

bool has_avx2_bmi1_lzcnt_fast_bmi2()
{
	// The first call also runs __builtin_cpu_init, which the BMI2 test relies on, so it stays
	// first.
	return has_avx2_bmi1_lzcnt() && __builtin_cpu_supports("bmi2") && !bit_deposit_is_slow();
}

bool has_avx512_vbmi2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
	       __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") &&
	       __builtin_cpu_supports("popcnt");
}
#endif

#ifdef DROPBLANK_ARM32
#include <asm/hwcap.h>
#include <sys/auxv.h>

bool has_neon()
{
	return getauxval(AT_HWCAP) & HWCAP_NEON;
}
#endif
