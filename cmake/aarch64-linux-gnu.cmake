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

# Bullet and Recast/Detour rebuilt without fused multiply-adds (scripts/build-deps-arm64), so that
# a seed plays as on x86-64; they come before Debian's prebuilt arm64 ones. The folder is absent
# until that script has run, and then the prebuilt libraries are used.
get_filename_component(ZORVANE_ARM64_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-deps" ABSOLUTE)
set(_zorvane_pkgconfig /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
if(EXISTS "${ZORVANE_ARM64_DEPS}/lib/pkgconfig/bullet.pc")
  set(_zorvane_pkgconfig "${ZORVANE_ARM64_DEPS}/lib/pkgconfig:${_zorvane_pkgconfig}")
endif()
if(EXISTS "${ZORVANE_ARM64_DEPS}/lib/libDetour.a")
  # Recast has no package file: its -l names are searched here first, its headers too.
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${ZORVANE_ARM64_DEPS}/include")
  foreach(_kind EXE SHARED MODULE)
    set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-L${ZORVANE_ARM64_DEPS}/lib")
  endforeach()
endif()

# pkg-config must never answer with the amd64 .pc files in /usr/lib/x86_64-linux-gnu/pkgconfig.
set(ENV{PKG_CONFIG_LIBDIR} "${_zorvane_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The arm64 loader and libraries live at their multiarch places, so the emulator's root is "/".
find_program(ZORVANE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64
  DOC "qemu user-mode emulator that runs the arm64 test binaries")
if(NOT ZORVANE_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 was not found: scripts/install-deps-arm64 installs it (qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVANE_QEMU_AARCH64} -L /)
