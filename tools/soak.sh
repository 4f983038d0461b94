#!/usr/bin/env bash
# Soak run of Teblin Marquo: five minutes of play (all paint fired, walking, jumping,
# new games after each countdown) with the game's resident memory sampled each second.
# Prints the memory per minute and fails if it grows after the first minute beyond
# noise. Kept out of ./test.sh for its length. Builds into build/ (or $TM_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TM_BUILD_DIR:-$root/build}"

TM_BUILD_DIR="$build_dir" "$root/tools/setup.sh"
cd "$root"
"$build_dir/tests/e2e_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='SoakTest.DISABLED_FiveMinutesOfPlayKeepResidentMemoryFlat' "$@"
