# Sanitizers and fuzzing options, set before any target is made.
# --- sanitizers and fuzzing (each in a build folder of its own) ---------------
# LUMINABEL_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer over
# everything, out-of-range float conversions included; the first finding
# stops the run. LUMINABEL_FUZZ (clang): the libFuzzer targets under fuzz/.
option(LUMINABEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LUMINABEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(LUMINABEL_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz target runs for in the fuzz target")
# A fixed seed makes a run repeatable (the test command's gate); 0 picks a new one each run.
set(LUMINABEL_FUZZ_SEED 0 CACHE STRING "libFuzzer seed of the fuzz target's runs, 0 for a random one")
set(LUMINABEL_SANITIZER_FLAGS
  -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(LUMINABEL_SANITIZE OR LUMINABEL_FUZZ)
  add_compile_options(${LUMINABEL_SANITIZER_FLAGS})
  add_link_options(${LUMINABEL_SANITIZER_FLAGS})
endif()
# Coverage for the fuzzer on the app's own code only: the tests need none,
# and clang 14 cannot lay out the coroutine frames of two test files with
# it ("Cannot represent a difference across sections").
if(LUMINABEL_FUZZ)
  set(LUMINABEL_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()
