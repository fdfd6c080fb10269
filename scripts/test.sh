#!/usr/bin/env bash
# Installs the dependencies, builds Praxolite with its tests and benchmarks, and runs
# every test. Tests that draw run on an Xvfb display with Mesa's software OpenGL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAXOLITE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DPRAXOLITE_TESTS=ON -DPRAXOLITE_BENCHMARKS=ON

# The fuzz targets are built with clang in a build folder of their own and run briefly.
if [ -x "$root/scripts/fuzz.sh" ]; then
  "$root/scripts/fuzz.sh"
fi

# The geometry kernel's locator and filter tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
if [ -x "$root/scripts/sanitize.sh" ]; then
  "$root/scripts/sanitize.sh"
fi

export LIBGL_ALWAYS_SOFTWARE=1
# A test that fails is run once more before it counts: a shared Xvfb display under a
# full parallel load now and then refuses a client at start-up.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 --repeat until-pass:2 -j "${PRAXOLITE_TEST_JOBS:-$(nproc)}" "$@"
