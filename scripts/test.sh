#!/usr/bin/env bash
# Sets up, builds and runs every test: the main build and its suite first,
# then the extra builds and long runs, one function each below. A developer
# may skip the extras with LUMINABEL_QUICK=1; CI (CI=true) always runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=$(nproc)
MAIN_BUILD=${LUMINABEL_BUILD_DIR:-build}

# Configures DIR once with the given options (warnings as errors), then builds
# the targets after `--`, or everything.
build_in() {
  local dir=$1
  shift
  local options=()
  while (($#)) && [[ $1 != -- ]]; do
    options+=("$1")
    shift
  done
  (($#)) && shift
  if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$dir" -DLUMINABEL_WERROR=ON "${options[@]}"
  fi
  if (($#)); then
    cmake --build "$dir" -j "$JOBS" --target "$@"
  else
    cmake --build "$dir" -j "$JOBS"
  fi
}

# A build of its own in DIR with the given options, then every test in it.
# The benchmarks, the soak and the checks that come out the same in every
# build are the main build's alone, and its generated assets serve them all.
build_and_test() {
  local dir=$1
  shift
  build_in "$dir" -DLUMINABEL_BENCHMARKS=OFF -DLUMINABEL_SOAK=OFF -DLUMINABEL_BUILD_INDEPENDENT_CHECKS=OFF \
    "-DLUMINABEL_SHARED_ASSETS=$(realpath "$MAIN_BUILD")/assets" "$@"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS")
}
# Sanitized code at -O1 with line tables only: it compiles and links in far
# less time than -O2 -g; the reports keep their file and line.
SANITIZER_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

# --- extra builds and long runs ------------------------------------------------------

# Thirty simulated days of the main build, with and without an answer to each alarm.
soak() { cmake --build "$MAIN_BUILD" -j "$JOBS" --target soak; }
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (GCC).
sanitized_build() { build_and_test build-asan "${SANITIZER_FLAGS[@]}" -DLUMINABEL_SANITIZE=ON; }
# The libFuzzer targets (clang), each run briefly from its seed corpus with a
# fixed seed, so that a run here repeats; for longer runs that explore, use
# `cmake --build build-fuzz --target fuzz` with LUMINABEL_FUZZ_SECONDS and LUMINABEL_FUZZ_SEED=0.
fuzz_build() {
  build_in build-fuzz "${SANITIZER_FLAGS[@]}" -DCMAKE_CXX_COMPILER=clang++ -DLUMINABEL_FUZZ=ON \
    -DLUMINABEL_FUZZ_SECONDS=10 -DLUMINABEL_FUZZ_SEED=1 -- fuzz
}
# What a packager builds, and the Debian package made from it: linted,
# installed, run and purged (scripts/check_package.sh).
release_build() {
  # A tree made before it was the package's gets the package's prefix.
  if [[ -f build-release/CMakeCache.txt ]] && ! grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' build-release/CMakeCache.txt; then
    cmake -S . -B build-release -DCMAKE_INSTALL_PREFIX=/usr
  fi
  build_and_test build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
  bash scripts/check_package.sh build-release
}
# The window on real Wayland compositors (scripts/check_wayland.sh).
wayland_run() { bash scripts/check_wayland.sh "$MAIN_BUILD/luminabel" "$MAIN_BUILD/assets"; }
# Debian's clang, with its debug build.
clang_build() { build_and_test build-clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++; }

EXTRA_STEPS=(soak wayland_run sanitized_build fuzz_build release_build clang_build)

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
