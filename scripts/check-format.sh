#!/usr/bin/env bash
# Fails, naming the places, when a C++ source of the repository differs from .clang-format.
# The formatter is pinned (Debian's clang-format 14, see install-deps.sh): another version
# formats some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
