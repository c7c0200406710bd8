# SPDX-License-Identifier: MIT
# Cross build for s390x Linux, a big-endian machine, tested under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
