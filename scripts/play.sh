#!/usr/bin/env bash
# Sets up, builds the player and the demo game's archives, and starts the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
exec ./build/quillmoFD
