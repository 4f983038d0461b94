#!/usr/bin/env bash
# Runs every test of Teblin Marquo (unit, OpenGL, end-to-end): sets everything up on
# a fresh Debian 12 machine, builds, then runs the suites through CTest. A second
# build with AddressSanitizer and UndefinedBehaviorSanitizer then runs the unit and GL
# tests and a few end-to-end tests again. Exits non-zero on any failure.
# Each GL and end-to-end test starts its own Xvfb display. Arguments go to ctest.
# Every stage says how long it took when it ends, and the last line sums them up.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

stage_times=()
# stage NAME COMMAND...: runs the command, then prints how long it took (also when it
# failed, with the summary so far, before the script exits with its status).
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local took=$((SECONDS - start))
  stage_times+=("$name $((took / 60))m$((took % 60))s")
  echo "== $name: $((took / 60)) min $((took % 60)) s$( ((status == 0)) || echo ", failed with status $status")"
  if ((status != 0)); then
    summary
    exit "$status"
  fi
}
summary() {
  local joined
  joined=$(printf '%s, ' "${stage_times[@]}")
  echo "== stage times: ${joined%, }; in all $((SECONDS / 60)) min $((SECONDS % 60)) s"
}

stage "set-up" "$root/tools/setup.sh" packages
stage "build" "$root/tools/setup.sh" build
stage "main tests" bash -c 'cd "$1/build" && shift && ctest --output-on-failure -j"$(nproc)" "$@"' - "$root" "$@"

# Sanitizer build: only what its tests run. Any report fails the run; leaks that are
# not ours would be listed, each with its reason, in tests/sanitizers/lsan.supp.
stage "sanitizer build" env TM_BUILD_DIR="$root/build-sanitize" TM_BUILD_TYPE=Debug TM_CMAKE_ARGS="-DTM_SANITIZE=ON" \
  TM_BUILD_TARGETS="unit_tests engine_tests gl_tests e2e_tests" "$root/tools/setup.sh" build
# Mesa unloads its driver when the display closes, before the leak check at exit: blocks
# the driver still holds then look leaked and have no module to be named by or
# suppressed with. Preloading the driver keeps it mapped for the whole process (its
# blocks stay reachable); the sanitizer then no longer comes first in the library order.
export LD_PRELOAD="$(ls /usr/lib/*-linux-gnu/dri/swrast_dri.so | head -n1)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=99"
sanitizer_tests() {
  cd "$root/build-sanitize"
  ctest --output-on-failure -j"$(nproc)" -L 'unit|gl' "$@"
  ctest --output-on-failure -j"$(nproc)" -L e2e \
    -R 'StartupTest|CommandLineTest.*1024.*768|GameTest.FunctionKeys|GameTest.Resizing|HostileWindowTest|AssetFaultTest.*(blendbullet|Land2obj|3ds3ds|grassjpg)_RandomBytes' "$@"
}
stage "sanitizer tests" sanitizer_tests "$@"
summary
