#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Replaces the global allocator in the test binary. Kept in its own file so that no inlined
// new-expression elsewhere is paired with these definitions by the compiler's checks.
namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zv::test {

void StartCountingAllocations()
{
    allocations = 0;
    counting = true;
}

int StopCountingAllocations()
{
    counting = false;
    return allocations;
}

} // namespace zv::test
