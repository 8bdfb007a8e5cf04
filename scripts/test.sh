#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd "${LUMINABEL_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
