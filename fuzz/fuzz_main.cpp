// One libFuzzer program; LUMINABEL_FUZZ_TARGET names its target.
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTarget* target = FindFuzzTarget(LUMINABEL_FUZZ_TARGET);
    if (!target) std::abort();
    target->run(data, size);
    return 0;
}
