#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# A build of its own in DIR, configured once with the given options (warnings
# as errors), then every test in it.
build_and_test() {
  local dir=$1
  shift
  if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$dir" -DLUMINABEL_WERROR=ON "$@"
  fi
  cmake --build "$dir" -j "$(nproc)"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

# What a packager builds.
release_build() { build_and_test build-release -DCMAKE_BUILD_TYPE=Release; }
# Debian's clang, with its debug build.
clang_build() { build_and_test build-clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++; }

(cd "${LUMINABEL_BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")
release_build
clang_build
