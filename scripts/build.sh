#!/usr/bin/env bash
# Configures and builds Lorvane into build/ (the program is build/bin/lorvane).
# With --sanitizers: into build-sanitizers/, with AddressSanitizer and UndefinedBehaviorSanitizer
# (undefined behaviour stops the program), without the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --sanitizers ]; then
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build-sanitizers -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLORVANE_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build build-sanitizers -j"$(nproc)"
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)"
fi
