/*
 * Replaces global operator new and delete so that allocations pass through Note before they reach
 * malloc or aligned_alloc. Note counts a call only if its thread is armed, and keeps the call
 * stacks of the first kTracedCalls. Arm clears the results of the previous run, while Disarm
 * leaves them for Count and PrintTraces. The armed flag belongs to each thread, but the count and
 * the traces are plain globals, so only one thread may be armed at a time.
 */
#include "support/AllocationCounter.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace zv {

namespace {

struct Trace {
    std::array<void*, AllocationCounter::kTraceDepth> frames{};
    int depth = 0;
};

thread_local bool tArmed = false;
// Set while Note runs, so an allocation made by its own work returns early instead of recursing or
// being counted.
thread_local bool tInside = false;
std::uint64_t gCount = 0;
// Fixed storage, so keeping a trace needs no heap memory of its own.
std::array<Trace, AllocationCounter::kTracedCalls> gTraces;
std::size_t gTraced = 0;

// backtrace() loads its unwinder on first use, which allocates; do that before anything is counted.
const bool gUnwinderLoaded = [] {
    std::array<void*, 4> frames{};
    return backtrace(frames.data(), static_cast<int>(frames.size())) > 0;
}();

std::string Demangled(const char* symbol)
{
    // backtrace_symbols gives "binary(mangled+0xoffset) [address]".
    const char* open = std::strchr(symbol, '(');
    const char* plus = open != nullptr ? std::strchr(open, '+') : nullptr;
    // A frame without a symbol name looks like "app(+0x1c) [0x4011]"; the whole text is returned
    // then.
    if (open == nullptr || plus == nullptr || plus == open + 1) {
        return symbol;
    }
    // From "app(_ZN2zv3RunEv+0x1c) [0x4011]" this takes _ZN2zv3RunEv, which reads as zv::Run()
    // once demangled. A plain C name such as main fails to demangle and is returned as it is.
    const std::string mangled(open + 1, plus);
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 && readable != nullptr ? std::string(readable) : mangled;
    std::free(readable);
    return result;
}

bool SameStack(const Trace& a, const Trace& b)
{
    // Only the first depth entries count: Arm does not clear the frames, so later slots may hold
    // addresses from an earlier run.
    return a.depth == b.depth && std::equal(a.frames.begin(), a.frames.begin() + a.depth, b.frames.begin());
}

} // namespace

// A place for a debugger's breakpoint: `break zv_counted_allocation` stops at each counted call.
extern "C" [[gnu::noinline]] void zv_counted_allocation() { asm volatile(""); }

void AllocationCounter::Arm()
{
    (void)gUnwinderLoaded;
    gCount = 0;
    gTraced = 0;
    tArmed = true;
}

void AllocationCounter::Disarm() { tArmed = false; }

std::uint64_t AllocationCounter::Count() { return gCount; }

void AllocationCounter::Note()
{
    if (!tArmed || tInside) {
        return;
    }
    tInside = true;
    // Counting goes on after the trace array is full: 60 calls give a count of 60 but only 48
    // traces.
    ++gCount;
    zv_counted_allocation();
    if (gTraced < kTracedCalls) {
        Trace& trace = gTraces[gTraced++];
        trace.depth = backtrace(trace.frames.data(), static_cast<int>(kTraceDepth));
    }
    tInside = false;
}

void AllocationCounter::PrintTraces()
{
    const bool wasArmed = tArmed;
    // The strings built by Demangled may allocate, which would add to the count and the traces
    // while they are being printed.
    tArmed = false;
    std::array<bool, kTracedCalls> printed{};
    for (std::size_t i = 0; i < gTraced; ++i) {
        if (printed[i]) {
            continue;
        }
        int same = 0;
        // Starting at i lets the stack count itself. For stacks A, B, A this prints A with 2 and B
        // with 1, then skips the third.
        for (std::size_t j = i; j < gTraced; ++j) {
            if (!printed[j] && SameStack(gTraces[i], gTraces[j])) {
                printed[j] = true;
                ++same;
            }
        }
        std::fprintf(stderr, "--- allocation call stack (%d of the first %zu counted calls)\n", same, gTraced);
        char** symbols = backtrace_symbols(gTraces[i].frames.data(), gTraces[i].depth);
        // Frame 0 is Note, frame 1 operator new itself.
        for (int f = 2; f < gTraces[i].depth && symbols != nullptr; ++f) {
            std::fprintf(stderr, "    %s\n", Demangled(symbols[f]).c_str());
        }
        // backtrace_symbols returns one malloc block that holds the strings too, so a single free
        // releases it all.
        std::free(static_cast<void*>(symbols));
    }
    tArmed = wasArmed;
}

} // namespace zv

// The replaced global allocation functions of this binary.
namespace {

void* Allocate(std::size_t size)
{
    zv::AllocationCounter::Note();
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    zv::AllocationCounter::Note();
    const auto a = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at alignment 16
    // become 35 / 16 * 16 = 32.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The call is counted like the others; only the exception is turned into the null that nothrow
    // callers test for.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
// Memory from malloc and from aligned_alloc is released by the same free, so the delete forms can
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
