#!/usr/bin/env bash
# Configures and builds Lorvane into build/ (the program is build/bin/lorvane).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
