# Cross-building for 64-bit ARM Linux (a Raspberry Pi's Debian, for one)
# with Debian's cross compiler and its multiarch libraries
# (crossbuild-essential-arm64, libsdl2-dev:arm64, libpng-dev:arm64):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DVARNA_MAKE_ICON=<native build>/tools/varnastelle_make_icon ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(varna_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${varna_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${varna_triplet}-g++)
set(CMAKE_AR ${varna_triplet}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${varna_triplet}-gcc-ranlib CACHE FILEPATH "")
set(CMAKE_LIBRARY_ARCHITECTURE ${varna_triplet})
# The arm64 libraries live beside the build machine's own, in the
# multiarch folders under /usr (lib/aarch64-linux-gnu, their CMake and
# pkg-config files there too); programs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${varna_triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${varna_triplet}/pkgconfig:/usr/share/pkgconfig)
# What is built here runs on this machine through qemu's user mode, with
# the arm64 C library of the multiarch folders (its loader is
# /lib/ld-linux-aarch64.so.1): qemu-aarch64 -L /usr/aarch64-linux-gnu, the
# cross compiler's own C library, hangs at the first thread a program starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
