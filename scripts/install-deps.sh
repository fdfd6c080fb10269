#!/usr/bin/env bash
# Installs every build, test and run-time dependency from Debian 12's packages.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config mold g++
  qtbase5-dev qtmultimedia5-dev libqt5opengl5-dev qttools5-dev qttools5-dev-tools
  libqt5multimedia5-plugins gstreamer1.0-plugins-good libqt5svg5
  libvtk9-dev libvtk9-qt-dev libinsighttoolkit5-dev
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-visualization-dev libocct-ocaf-dev
  libgdcm-dev libgdcm-tools libtbb-dev libssl-dev libcurl4-openssl-dev libjsoncpp-dev zlib1g-dev
  libopenmesh-dev libeigen3-dev libbullet-dev libalglib-dev libpolyclipping-dev libnanoflann-dev
  libarchive-dev libfreetype-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth libgl1-mesa-dri x11-utils imagemagick poppler-utils
  fonts-dejavu-core fonts-liberation2 fonts-noto-core fonts-roboto-unhinted
  p7zip-full xorriso clang libclang-rt-14-dev python3 python3-pydicom
  invesalius-examples
)

# Benchmark peers: optional, never needed to build or test the program.
packages+=(libcgal-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Optional benchmark peers: only bench/ uses them (each through an optional find_package),
# the program never links them; a machine without them still builds and tests.
bench_peers=(libcgal-dev libembree-dev libopenvdb-dev libopen3d-dev img2pdf)
missing_peers=()
for p in "${bench_peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing_peers+=("$p")
done
if ((${#missing_peers[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_peers[@]}" ||
    echo "Benchmark peers not installed (${missing_peers[*]}): their benchmarks are left out."
fi
