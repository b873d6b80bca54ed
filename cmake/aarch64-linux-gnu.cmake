# Cross-builds for 64-bit ARM Linux on an x86-64 Debian 12 machine, with the arm64 libraries installed
# beside the amd64 ones (multiarch: scripts/install-deps-arm64). Test binaries, and the discovery of
# their cases, run through qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps arm64 libraries in /usr/lib/aarch64-linux-gnu and shares /usr/include, so the root
# is the machine's own; the cross compiler's private libc (/usr/aarch64-linux-gnu) comes first.
# Programs (cmake, pkg-config) are the host's; libraries, headers and package files only the target's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must never answer with the amd64 .pc files in /usr/lib/x86_64-linux-gnu/pkgconfig.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The arm64 loader and libraries live at their multiarch places, so the emulator's root is "/".
find_program(ZORVANE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64
  DOC "qemu user-mode emulator that runs the arm64 test binaries")
if(NOT ZORVANE_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 was not found: scripts/install-deps-arm64 installs it (qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVANE_QEMU_AARCH64} -L /)
