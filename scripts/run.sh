#!/usr/bin/env bash
# Sets up, builds and starts the app. Arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec "${LUMINABEL_BUILD_DIR:-build}/luminabel" "$@"
