#!/usr/bin/env bash
# Plays Teblin Marquo: sets everything up on a fresh Debian 12 machine, builds,
# and starts the game from the folder that holds Quillmoor/.
# Arguments are passed to the game: width height [fullscreen 0|1 [refresh rate]].
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh"

if [[ -z "${DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY is not set): the game needs a window."
  echo "To run it in a virtual display instead:  xvfb-run -a -s '-screen 0 1600x1200x24' ./play.sh $*"
  exit 1
fi

cd "$root"
exec "$root/build/teblin-marquo" "$@"
