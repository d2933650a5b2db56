#!/usr/bin/env bash
# Set up, build and start the game in its window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/farelane "$@"
