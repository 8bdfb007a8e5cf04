#!/usr/bin/env bash
# Sets up, builds and runs every test: the main build and its suite first,
# then the extra builds and long runs, one function each below. A developer
# may skip the extras with LUMINABEL_QUICK=1; CI (CI=true) always runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=$(nproc)
MAIN_BUILD=${LUMINABEL_BUILD_DIR:-build}

# A build of its own in DIR with the given options (warnings as errors),
# then every test in it. The benchmarks, the soak and the checks that come
# out the same in every build are the main build's alone, and its generated
# assets serve them all. Configured each time, so that a tree made with
# other options gets these.
build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DLUMINABEL_WERROR=ON -DLUMINABEL_BENCHMARKS=OFF -DLUMINABEL_SOAK=OFF \
    -DLUMINABEL_BUILD_INDEPENDENT_CHECKS=OFF "-DLUMINABEL_SHARED_ASSETS=$(realpath "$MAIN_BUILD")/assets" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS")
}
# Sanitized code at -O1 with line tables only: it compiles and links in far
# less time than -O2 -g; the reports keep their file and line. Asserts stay on.
SANITIZER_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")

# --- extra builds and long runs ------------------------------------------------------

# Thirty simulated days of the main build, with and without an answer to each alarm.
soak() { cmake --build "$MAIN_BUILD" -j "$JOBS" --target soak; }
# Clang's tree: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the libFuzzer targets over the same
# objects, each run briefly from its seed corpus with a fixed seed, so that a
# run here repeats. For longer runs that explore:
# `cmake --build build-clang --target fuzz` with LUMINABEL_FUZZ_SECONDS and LUMINABEL_FUZZ_SEED=0.
sanitized_build() {
  build_and_test build-clang "${SANITIZER_FLAGS[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMINABEL_SANITIZE=ON -DLUMINABEL_FUZZ=ON -DLUMINABEL_FUZZ_SECONDS=10 -DLUMINABEL_FUZZ_SEED=1
  cmake --build build-clang -j "$JOBS" --target fuzz
}
# What a packager builds, and the Debian package made from it: linted,
# installed, run and purged (scripts/check_package.sh).
release_build() {
  build_and_test build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
  bash scripts/check_package.sh build-release
}
# The window on real Wayland compositors (scripts/check_wayland.sh).
wayland_run() { bash scripts/check_wayland.sh "$MAIN_BUILD/luminabel" "$MAIN_BUILD/assets"; }
# Camera mode against the kernel's virtual video driver in a small virtual
# machine (scripts/check_vivid.sh, docs/camera-vm.md); skipped where qemu cannot run.
vivid_vm() { bash scripts/check_vivid.sh "$MAIN_BUILD"; }
# The alarm wakes a suspended machine: Debian 12 with systemd in a small
# virtual machine sleeps to RAM, its clock wakes it for the agent's timer and
# the agent rings (scripts/check_wake_vm.sh, docs/wake-vm.md); skipped where
# qemu cannot run.
wake_vm() { bash scripts/check_wake_vm.sh "$MAIN_BUILD"; }

# Each file compiles on its own, as LUMINABEL_UNITY_BATCH=0 builds it (the
# unity build can hide a missing include): a configured tree's compilation
# database, each command run syntax-only with clang, the quicker to parse.
each_file_alone() {
  cmake -S . -B build-solo -DCMAKE_CXX_COMPILER=clang++ -DLUMINABEL_UNITY_BATCH=0 -DLUMINABEL_WERROR=ON \
    -DLUMINABEL_BENCHMARKS=OFF -DLUMINABEL_SOAK=OFF -DLUMINABEL_BUILD_INDEPENDENT_CHECKS=OFF \
    "-DLUMINABEL_SHARED_ASSETS=$(realpath "$MAIN_BUILD")/assets" >/dev/null
  python3 scripts/check_each_file.py build-solo/compile_commands.json "$JOBS"
}

EXTRA_STEPS=(soak each_file_alone wayland_run vivid_vm wake_vm sanitized_build release_build)

# --- the run ---------------------------------------------------------------------------

printf '\n== main build: tests\n'
(cd "$MAIN_BUILD" && ctest --output-on-failure -j "$JOBS")

if [[ ${CI:-} != true && ${LUMINABEL_QUICK:-} == 1 ]]; then
  printf '\n== LUMINABEL_QUICK=1: skipping %s\n' "${EXTRA_STEPS[*]}"
  exit 0
fi
for step in "${EXTRA_STEPS[@]}"; do
  printf '\n== %s\n' "$step"
  "$step"
done
