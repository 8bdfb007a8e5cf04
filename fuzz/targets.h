// The fuzz targets: each takes any bytes and must neither crash nor trip a
// sanitizer, whatever they are. One libFuzzer program per target (built with
// LUMINABEL_FUZZ), and the regular tests replay fuzz/corpus/NAME and
// fuzz/findings/NAME through the same functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct FuzzTarget {
    const char* name;  // also the folder of its seed corpus and findings
    void (*run)(const uint8_t* data, size_t size);
};

std::span<const FuzzTarget> FuzzTargets();
const FuzzTarget* FindFuzzTarget(const char* name);
