#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep, checked in every build type (assert() is
// compiled out of the release builds the targets use). A broken property is
// reported like a crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
