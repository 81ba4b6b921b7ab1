#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under a virtual display.
# With --sanitizers: the same in the sanitizer build (see build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
if [ "${1:-}" = --sanitizers ]; then
  cd build-sanitizers
  # The web engine frees some objects through a base of another size than it allocated them
  # with, a mismatch of its own that says nothing about ours. Leak checking is off: the web
  # engine runs Chromium's browser side in our process and, like fontconfig and the GL
  # drivers, leaves its singletons to the end of the process; a suppression matches any frame
  # of a stack, so suppressing those libraries would also hide our own leaks from code they
  # call back (every slot runs below Qt's and GLib's event loop).
  export ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0
  export UBSAN_OPTIONS=print_stacktrace=1
else
  cd build
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export QT_QUICK_BACKEND=software
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
