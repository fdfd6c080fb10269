#!/usr/bin/env bash
# Builds the geometry kernel's tests (locators, cleaning filter, distance maps, geodesics,
# the facade's parallel copies)
# with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own (build-sanitize) and runs them; any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAXOLITE_SANITIZE_BUILD_DIR:-$root/build-sanitize}
export CCACHE_BASEDIR=$root
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_COMPRESS=1

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DPRAXOLITE_SANITIZE=ON -DPRAXOLITE_TESTS=ON \
    -DPRAXOLITE_BENCHMARKS=OFF -DPRAXOLITE_CUDA=OFF -DCMAKE_BUILD_TYPE=Fast
fi
targets=(test_OrvanCAD_vtk test_OrvanCAD_curves test_OrvanCAD_geodesic test_OrvanCAD_facade)
cmake --build "$build" -j "${PRAXOLITE_JOBS:-$(nproc)}" --target "${targets[@]}"

# Leaks inside the uninstrumented system libraries (Qt, VTK's factories) are theirs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  echo "Sanitized run of $target"
  "$build/bin/$target" --gtest_brief=1 || status=1
done
exit $status
