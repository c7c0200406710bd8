# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM Linux with the hard-float ABI (Debian's armhf:
# ARMv7-A, VFPv3-D16, NEON not guaranteed), tested under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triplet arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
