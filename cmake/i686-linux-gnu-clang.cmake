# SPDX-License-Identifier: MIT
# The 32-bit x86 Linux build (i686-linux-gnu.cmake) with clang in place of
# GCC, for the libFuzzer target in 32-byte words: clang targets i686 with
# the C++ library and C library of Debian's i686 cross compiler, and links
# compiler-rt's i386 fuzzer and sanitizer runtimes (libclang-rt-dev).
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triplet})
set(CMAKE_CXX_COMPILER_TARGET ${triplet})

# clang links its sanitizers' runtimes in of itself, and knows no
# -static-libasan.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
