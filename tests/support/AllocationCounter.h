#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Counts the calls of the global operator new made on the thread that armed it, while armed.
// The first few counted calls keep their call stacks, so a test or benchmark can say where they
// come from. Link zorvane_allocation_counter (tests/support/AllocationCounter.cmake) to use it.
class AllocationCounter {
public:
    static constexpr std::size_t kTracedCalls = 48;
    static constexpr std::size_t kTraceDepth = 24;

    static void Arm();
    static void Disarm();
    static std::uint64_t Count();
    // Prints each distinct kept call stack once, with how many of the kept calls took it.
    static void PrintTraces();

    // Called by the replaced operator new.
    static void Note();
};

} // namespace zv
