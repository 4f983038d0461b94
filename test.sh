#!/usr/bin/env bash
# Runs every test of Teblin Marquo (unit, OpenGL, end-to-end): sets everything up on
# a fresh Debian 12 machine, builds, then runs the suites through CTest. Exits non-zero
# on any failure. Each GL and end-to-end test starts its own Xvfb display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" "$@"
