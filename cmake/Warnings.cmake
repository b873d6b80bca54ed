# Every target of ours gets the same strict warnings; library headers come in as SYSTEM.
add_library(zorvane_warnings INTERFACE)
target_compile_options(zorvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  # g++ 12 at -O3 reports -Wrestrict inside std::string concatenation where there is none.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${ZORVANE_WERROR}>:-Werror>)
# The same floating-point rounding on every machine: GCC fuses a * b + c into one rounding on
# aarch64 (which always has FMA) but not on baseline x86-64, so a seeded run would play differently
# on a phone. The prebuilt libraries (Bullet, Detour) keep their own fused code.
target_compile_options(zorvane_warnings INTERFACE -ffp-contract=off)
