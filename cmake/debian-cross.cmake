# SPDX-License-Identifier: MIT
# The body of a cross build for Linux on CMAKE_SYSTEM_PROCESSOR with Debian's
# cross compiler for it, named by its triplet (PROCESSOR-linux-gnu unless the
# including file sets another); the tests run under qemu-user where it has
# one of the processor's name (qemu-aarch64, qemu-s390x, qemu-arm), with the
# cross libraries as the emulated system's root.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT DEFINED triplet)
  set(triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
endif()

set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} -L /usr/${triplet})
endif()
