# SPDX-License-Identifier: MIT
# Build for 32-bit x86 Linux with Debian's i686 cross compiler, whose
# programs run natively on x86-64 with the i386 C library installed
# (libc6:i386).  Not g++-multilib's -m32: Debian 12 will not install
# g++-multilib beside the aarch64 and s390x cross compilers.  The C++ and
# GCC runtimes, and a sanitizer's, are linked in, so that the C library
# alone is needed to run.  Where the i386 loader is missing, the programs
# run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static-libasan -static-libubsan")

if(NOT EXISTS /lib/ld-linux.so.2)
  find_program(QEMU_I386 qemu-i386)
  if(QEMU_I386)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386} -L /usr/${triplet})
  endif()
endif()
