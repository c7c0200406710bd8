# SPDX-License-Identifier: MIT
# Cross build for aarch64 Linux, tested under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
