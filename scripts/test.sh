#!/usr/bin/env bash
# Set up, build and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build/farelane --check-content
cd build && ctest --output-on-failure -j"$(nproc)"
