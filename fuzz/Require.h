#pragma once

#include <cstdio>
#include <cstdlib>

namespace zv::fuzz {

// A broken property is a finding like a crash: abort, so that libFuzzer keeps the input.
inline void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace zv::fuzz
