#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own (build-fuzz) and runs
# each briefly from its seed corpus and the kept regression inputs. A crash leaves its input
# in build-fuzz/artifacts/: add it under tests/fuzz/regressions/ with a name that tells the
# fault, so that the unit tests replay it from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAXOLITE_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${PRAXOLITE_FUZZ_SECONDS:-30}
export CCACHE_BASEDIR=$root
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPRAXOLITE_FUZZ=ON \
    -DPRAXOLITE_TESTS=OFF -DPRAXOLITE_BENCHMARKS=OFF -DPRAXOLITE_PRECOMPILED_HEADERS=OFF -DCMAKE_BUILD_TYPE=Fast
fi
targets=(fuzz_cxml_reader fuzz_dicom_reader fuzz_cad_project_reader fuzz_polyline_reader fuzz_zip_directory
  fuzz_mesh_readers fuzz_view_bookmarks_reader fuzz_encrypted_container fuzz_cloud_text
  fuzz_cloud_cache_map fuzz_cloud_reply fuzz_cloud_cache_files fuzz_volume_label_reader fuzz_cad_records
  fuzz_image_record fuzz_template_look_reader fuzz_library_files_reader fuzz_implant_record
  fuzz_items2d_reader fuzz_library_catalogue_reader fuzz_library_mesh fuzz_report_document_reader
  fuzz_stl_check fuzz_file_list)
cmake --build "$build" -j "${PRAXOLITE_JOBS:-3}" --target "${targets[@]}"

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=$root/tests/fuzz/corpus/${target#fuzz_}
  seeds=${seeds%_reader}
  echo "Fuzzing $target for ${seconds}s"
  inputs=("$corpus" "$seeds")
  [ -d "$root/tests/fuzz/regressions" ] && inputs+=("$root/tests/fuzz/regressions")
  "$build/bin/$target" "${inputs[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1 2>&1 | tail -n 12
done
