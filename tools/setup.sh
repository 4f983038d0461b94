#!/usr/bin/env bash
# Shared set-up of ./play.sh and ./test.sh: installs the Debian packages the game
# and its tests need when any is missing, then configures and builds into build/.
# Safe to run again: it installs nothing that is present and rebuilds only what changed.
#
#   tools/setup.sh            both steps
#   tools/setup.sh packages   only the packages
#   tools/setup.sh build      only the build
# TM_BUILD_DIR, TM_BUILD_TYPE and TM_CMAKE_ARGS choose another build; TM_BUILD_TARGETS
# (space-separated) builds only those targets and what they need, instead of all.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step="${1:-all}"
case "$step" in
  all|packages|build) ;;
  *) echo "usage: tools/setup.sh [packages|build]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake pkg-config
  libglfw3-dev libglew-dev libglm-dev libassimp-dev libdevil-dev libfreetype-dev
  libbullet-dev libbullet-extras-dev
  libgl1-mesa-dri libglx-mesa0 libx11-dev libxtst-dev fonts-liberation2
  libgtest-dev libbenchmark-dev
  libopenal-dev libsndfile1-dev libasound2-dev libenet-dev
  xvfb xauth xdotool imagemagick glslang-tools tesseract-ocr tesseract-ocr-eng sox
  assimp-testmodels
)

install_missing_packages() {
  local missing=() package
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]})) || return 0

  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null; then
      sudo=(sudo)
    else
      echo "These packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq </dev/null
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

build() {
  local build_type="${TM_BUILD_TYPE:-RelWithDebInfo}"
  local build_dir="${TM_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" ${TM_CMAKE_ARGS:-} >/dev/null
  local targets=() target
  for target in ${TM_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
  cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
}

[[ $step == build ]] || install_missing_packages
[[ $step == packages ]] || build
