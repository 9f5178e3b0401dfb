#pragma once

// The invariant check of the fuzz targets: a violated invariant prints what
// failed and aborts, so that libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzzFailure(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant violated: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, __FILE__, __LINE__);                                           \
    } while (false)
