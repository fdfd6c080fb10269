#!/usr/bin/env bash
# Builds the cloud client's tests (network and completion threads, listeners, the scripted
# HTTPS server) with ThreadSanitizer in a build folder of their own (build-tsan) and runs
# them; any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAXOLITE_TSAN_BUILD_DIR:-$root/build-tsan}
export CCACHE_BASEDIR=$root
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_COMPRESS=1

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DPRAXOLITE_TSAN=ON -DPRAXOLITE_TESTS=ON \
    -DPRAXOLITE_BENCHMARKS=OFF -DPRAXOLITE_CUDA=OFF -DCMAKE_BUILD_TYPE=Fast
fi
cmake --build "$build" -j "${PRAXOLITE_JOBS:-$(nproc)}" --target test_cloud

# The test server's library is not instrumented: its own locking is invisible to the tool.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}
export QT_QPA_PLATFORM=offscreen
"$build/bin/test_cloud" --gtest_brief=1
