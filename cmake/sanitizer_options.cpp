// Defaults of the sanitizer runtimes in the sanitized builds. The runtimes
// look these functions up when a program starts, so a test, a fuzz run or a
// developer's run needs no environment to find its leak suppressions.
#define LUMINABEL_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

LUMINABEL_SANITIZER_HOOK __asan_default_options() { return "check_initialization_order=1:strict_init_order=1"; }
LUMINABEL_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
LUMINABEL_SANITIZER_HOOK __lsan_default_options() { return "suppressions=" LUMINABEL_LSAN_SUPPRESSIONS; }
