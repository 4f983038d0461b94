#!/usr/bin/env bash
# Plays Teblin Marquo: sets everything up on a fresh Debian 12 machine, builds,
# and starts the game from the build's run tree, which holds the asset tree.
# Arguments are passed to the game: width height [fullscreen 0|1 [refresh rate]].
# --record FILE, --replay FILE and --timedemo FILE go first, FILE relative to where
# ./play.sh was started. Without a display, the automated player plays one game in a
# virtual display instead and leaves screenshots and a recording of it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh"

if [[ -z "${DISPLAY:-}" ]]; then
  shots="$root/screenshots/play-$(date +%Y%m%d-%H%M%S)"
  echo "No display found (DISPLAY is not set): the automated player now plays one game"
  echo "in a virtual display and saves screenshots to $shots."
  echo "To play yourself without a screen of your own:  xvfb-run -a -s '-screen 0 1600x1200x24' ./play.sh"
  status=0
  mkdir -p "$shots"  # the game creates its recording there before any screenshot
  "$root/build/tests/teblin-autoplayer" --screenshots "$shots" --dir "$root/build/run" \
    --record "$shots/game.tmr" || status=$?
  echo "Screenshots of the title, the game and the result: $shots"
  echo "The game's recording: $shots/game.tmr (watch it with ./play.sh --replay $shots/game.tmr)"
  exit "$status"
fi

# The game runs in the run tree: a recording's path is made absolute first.
if [[ $# -ge 2 && ( $1 == --record || $1 == --replay || $1 == --timedemo ) ]]; then
  set -- "$1" "$(realpath -m -- "$2")" "${@:3}"
fi

cd "$root/build/run"  # the asset tree as the build assembled it
exec "$root/build/teblin-marquo" "$@"
