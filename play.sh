#!/usr/bin/env bash
# Plays Teblin Marquo: sets everything up on a fresh Debian 12 machine, builds,
# and starts the game from the build's run tree, which holds the asset tree.
# Arguments are passed to the game: width height [fullscreen 0|1 [refresh rate]].
# Without a display, the automated player plays one game in a virtual display instead
# and leaves screenshots of it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh"

if [[ -z "${DISPLAY:-}" ]]; then
  shots="$root/screenshots/play-$(date +%Y%m%d-%H%M%S)"
  echo "No display found (DISPLAY is not set): the automated player now plays one game"
  echo "in a virtual display and saves screenshots to $shots."
  echo "To play yourself without a screen of your own:  xvfb-run -a -s '-screen 0 1600x1200x24' ./play.sh"
  status=0
  "$root/build/tests/teblin-autoplayer" --screenshots "$shots" --dir "$root/build/run" || status=$?
  echo "Screenshots of the title, the game and the result: $shots"
  exit "$status"
fi

cd "$root/build/run"  # the asset tree as the build assembled it
exec "$root/build/teblin-marquo" "$@"
