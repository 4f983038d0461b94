#!/usr/bin/env bash
# Runs the benchmarks of Teblin Marquo and writes their figures and plots.
#   bench/run.sh            builds, runs, writes build-bench/results/ and the plot
#                           docs/images/performance_colour_hits.png
# Needs the packages of tools/setup.sh (Xvfb, xdotool) and gnuplot-nox, which it
# installs when missing.
# A frame's colour hits (the colour-hit step and the world's steps) are measured three
# times in the same run: with this tree's code, with the last commit whose colour-hit
# step tested every pair, and with the last commit that tested shots once a frame
# instead of after every step (each built from a git worktree of that commit with these
# same benchmark sources). Every figure is the median of TM_BENCH_REPETITIONS runs
# (default 10) with its spread.
# The lit pass is timed with the scene fragment shader as shipped, as it was before
# it was made cheaper, and with a colour-only shader (TM_BENCH_LIT_ROUNDS rounds,
# default 31, medians), and the pictures of the first two are compared; the script
# stops there when they differ by more than 2/255 on average in a channel.
# The network's bytes per player and the match server's CPU time are measured over
# TM_BENCH_NET_SECONDS (default 10) each.
# Last, a whole game recorded by the automated player is played back as a timedemo at
# 800 x 600 and 1280 x 720 (TM_BENCH_TIMEDEMO_ROUNDS runs each, default 3), and one at
# 1600 x 1200 with the render scale at 1.0, 0.75 and 0.5, side by side in each round.
# Every game here plays with the game's own settings, not those of whoever runs it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TM_BENCH_BUILD_DIR:-$root/build-bench}"
results="$build_dir/results"
repetitions="${TM_BENCH_REPETITIONS:-10}"
# The plain double loop of shots against named bodies, before bounding boxes.
baseline_commit=276cf5b0c6372872ba4086ddc6f45074896e8f7c
baseline_tree="$build_dir/baseline-tree"
baseline_build="$build_dir/baseline-build"
# The last commit that tested shots against bodies once a frame, not after every step.
frame_test_commit=27567913f17a711670b2008a0cad97c5908e584f
frame_test_tree="$build_dir/frame-test-tree"
frame_test_build="$build_dir/frame-test-build"
# The scene fragment shader before the lit pass was made cheaper.
lit_baseline_commit=9f238b2a345229769ceb017f6de8c9bd6430571e

if ! command -v gnuplot >/dev/null; then
  echo "Installing gnuplot-nox for the plots"
  sudo=(); [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends gnuplot-nox </dev/null
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target teblin-bench teblin-bench-gl teblin-bench-lit teblin-lit-pictures teblin-marquo \
  teblin-autoplayer teblin-bench-net game_assets -j"$(nproc)"

build_baseline() {  # build_baseline COMMIT TREE BUILD
  if [[ ! -d "$2" ]]; then
    git -C "$root" worktree add --detach "$2" "$1" >/dev/null
  fi
  rm -rf "$2/bench" && cp -r "$root/bench" "$2/bench"
  cmake -S "$2" -B "$3" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$3" --target teblin-bench -j"$(nproc)"
}
build_baseline "$baseline_commit" "$baseline_tree" "$baseline_build"
build_baseline "$frame_test_commit" "$frame_test_tree" "$frame_test_build"

mkdir -p "$results"
export XDG_CONFIG_HOME="$build_dir/player" XDG_DATA_HOME="$build_dir/player"
# Both builds read the level from this build's run tree, so they meet the same bodies.
cd "$build_dir/run"
run() {  # run NAME BINARY FILTER [MORE OPTIONS]
  "$2" --benchmark_filter="$3" --benchmark_repetitions="$repetitions" "${@:4}" \
    --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true \
    --benchmark_out="$results/$1.csv" --benchmark_out_format=csv
}
run colour_hits_after "$build_dir/bench/teblin-bench" 'BM_ColourHits'
run colour_hits_before "$baseline_build/bench/teblin-bench" 'BM_ColourHits'
run colour_hits_frame_test "$frame_test_build/bench/teblin-bench" 'BM_ColourHits'

# Median and spread of every shots/steps row of the given CSV files, one line per row:
# file number, shots, steps, median, stddev (CPU microseconds).
colour_hit_rows() {
  awk -F, '
    FNR == 1 { file++ }
    /^"BM_ColourHits\/shots:[0-9]+\/steps:[0-9]+_(median|stddev)"/ {
      # "BM_ColourHits/shots:250/steps:1_median" splits into "", BM, ColourHits, shots,
      # 250, steps, 1, median, "".
      split($1, parts, /[\/:_"]/); key = file " " parts[5] " " parts[7]
      if (parts[8] == "median") median[key] = $4; else stddev[key] = $4
      if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    }
    END { for (i = 1; i <= count; i++) print order[i], median[order[i]], stddev[order[i]] }' "$@"
}
# The plot: one step a frame, every pair tested (before) against this tree (after).
colour_hit_rows "$results/colour_hits_before.csv" "$results/colour_hits_after.csv" | awk '
  $3 == 1 { value[$1, $2] = $4 " " $5; if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2 } }
  END {
    print "# shots before_median before_stddev after_median after_stddev (CPU microseconds, one step a frame)"
    for (i = 1; i <= n; i++) print order[i], value[1, order[i]], value[2, order[i]]
  }' > "$results/colour_hits.dat"
cat "$results/colour_hits.dat"
# Shots tested once a frame (before) against after every step (after), per frame time.
colour_hit_rows "$results/colour_hits_frame_test.csv" "$results/colour_hits_after.csv" | awk '
  { value[$1, $2, $3] = $4 " +- " $5; if (!(($2, $3) in seen)) { seen[$2, $3] = 1; order[++n] = $2 " " $3 } }
  END {
    print "# shots steps_a_frame | once a frame (before) | after every step (after), CPU microseconds a frame"
    for (i = 1; i <= n; i++) { split(order[i], k, " "); print order[i], "|", value[1, k[1], k[2]], "|", value[2, k[1], k[2]] }
  }' > "$results/colour_hits_per_step.txt"
cat "$results/colour_hits_per_step.txt"

gnuplot <<PLOT
set terminal pngcairo size 800,500 noenhanced
set output "$results/colour_hits.png"
set title "A frame's colour hits against the level's 96 named bodies, one step a frame (median, standard deviation)"
set xlabel "live shots resting off the level"
set ylabel "CPU time per frame (microseconds)"
set logscale y
set key top left
set grid
plot "$results/colour_hits.dat" using 1:2:3 with yerrorlines title "every pair tested (before)", \
     "" using 1:4:5 with yerrorlines title "bounding boxes first (after)"
PLOT
# The results page shows the latest plot.
cp "$results/colour_hits.png" "$root/docs/images/performance_colour_hits.png"
# The game's start-up and one game frame's CPU work (in the order given: the shot
# count only grows), then the frame rates with the runs of the game loop and of the
# bare loop interleaved, so that both meet the same load on the machine.
gl_repetitions="${TM_BENCH_GL_REPETITIONS:-5}"
# One output file per kind of benchmark: a file's rows must share their counters.
repetitions="$gl_repetitions" run startup "$build_dir/bench/teblin-bench-gl" 'BM_Startup'
repetitions="$gl_repetitions" run frame "$build_dir/bench/teblin-bench-gl" 'BM_GameFrame/'
# The same frame in a shared match: alone, and with three other players in view.
repetitions="$gl_repetitions" run frame_shared "$build_dir/bench/teblin-bench-gl" 'BM_GameFrameShared' \
  --benchmark_enable_random_interleaving=true
# The game frame with its sound step: on OpenAL Soft's wave writer, which mixes as a
# sound card's driver would take it (into /dev/null), and without a sound device.
printf '[general]\ndrivers = wave\n[wave]\nfile = /dev/null\n' > "$results/alsoft-wave.conf"
printf '[general]\ndrivers = no-such-output\n' > "$results/alsoft-none.conf"
ALSOFT_CONF="$results/alsoft-wave.conf" repetitions="$gl_repetitions" \
  run frame_sound_on "$build_dir/bench/teblin-bench-gl" 'BM_GameFrameSound' --benchmark_enable_random_interleaving=true
ALSOFT_CONF="$results/alsoft-none.conf" repetitions="$gl_repetitions" \
  run frame_sound_off "$build_dir/bench/teblin-bench-gl" 'BM_GameFrameSound/shots:250/muted:0'
repetitions="$gl_repetitions" run window "$build_dir/bench/teblin-bench-gl" 'BM_Window' \
  --benchmark_enable_random_interleaving=true
awk -F, '/_(median|stddev)"/ { gsub(/"/, "", $1); printf "%-70s real %10.3f  cpu %10.3f %s\n", $1, $3, $4, $5 }' \
  "$results/startup.csv" "$results/frame.csv" "$results/frame_shared.csv" "$results/frame_sound_on.csv" "$results/frame_sound_off.csv" \
  "$results/window.csv" > "$results/game.txt"
cat "$results/game.txt"

# The lit pass at the start view: the shipped scene fragment shader, the one before
# the lit pass was made cheaper, and a colour-only shader, interleaved in one run at
# both window sizes; then the pictures of both shaders side by side with their
# differences (docs/images/lit_*).
git -C "$root" show "$lit_baseline_commit:Quillmoor/Shaders/Shadow.frag" > "$build_dir/Shadow_before.frag"
"$build_dir/bench/teblin-bench-lit" --rounds "${TM_BENCH_LIT_ROUNDS:-31}" \
  shipped=./Quillmoor/Shaders/Shadow.frag before="$build_dir/Shadow_before.frag" | tee "$results/lit_pass.txt"
"$build_dir/bench/teblin-lit-pictures" "$root/docs/images" "$build_dir/Shadow_before.frag" \
  ./Quillmoor/Shaders/Shadow.frag | tee "$results/lit_pictures.txt"

# The network: bytes per player with two and four players, the match server's CPU time.
"$build_dir/bench/teblin-bench-net" "${TM_BENCH_NET_SECONDS:-10}" | tee "$results/net.txt"

# Peak memory of the real game: title, Enter, ten seconds of play, then VmHWM.
peak_memory() {
  local display_fd display game window
  exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r -u "$display_fd" xvfb_line; xvfb_pid=${xvfb_line#pid }
  read -r -u "$display_fd" display
  DISPLAY=":$display" "$build_dir/teblin-marquo" >/dev/null &
  game=$!
  for _ in $(seq 100); do
    window=$(DISPLAY=":$display" xdotool search --name '^Teblin Marquo$' 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.2
  done
  sleep 5
  DISPLAY=":$display" xdotool mousemove --window "$window" 400 300 keydown Return sleep 0.4 keyup Return
  sleep 10
  grep VmHWM "/proc/$game/status"
  kill "$game" "$xvfb_pid"; wait "$game" 2>/dev/null || true
}
peak_memory | tee "$results/peak_memory.txt"

# A whole real game as a timedemo: the automated player plays one game at each window
# size while the game records it (title to result screen), and the recording is played
# back as fast as frames can be drawn, TM_BENCH_TIMEDEMO_ROUNDS times (default 3), each
# in a display of its own. One line per run: size, recording bytes, the timedemo's line.
timedemo_rounds="${TM_BENCH_TIMEDEMO_ROUNDS:-3}"
timedemo() {  # timedemo WIDTH HEIGHT
  local recording="$results/game-$1x$2.tmr"
  "$build_dir/tests/teblin-autoplayer" --dir "$build_dir/run" --width "$1" --height "$2" --record "$recording" \
    >"$results/game-$1x$2.autoplayer.txt" || true
  for _ in $(seq "$timedemo_rounds"); do
    echo "$1 x $2, $(stat -c %s "$recording") bytes, $(xvfb-run -a -s '-screen 0 1600x1200x24' \
      "$build_dir/teblin-marquo" --timedemo "$recording" | tail -1)"
  done
}
{ timedemo 800 600; timedemo 1280 720; } | tee "$results/timedemo.txt"

# The render scale's price and gain: the 1600 x 1200 game played back with the 3D view
# drawn at each scale, the scales taking turns within a round so that they meet the same
# machine. One line per run: the scale and the timedemo's line.
render_scale_timedemos() {
  local recording="$results/game-1600x1200.tmr"
  "$build_dir/tests/teblin-autoplayer" --dir "$build_dir/run" --width 1600 --height 1200 --record "$recording" \
    >"$results/game-1600x1200.autoplayer.txt" || true
  for _ in $(seq "$timedemo_rounds"); do
    for scale in 1.0 0.75 0.5; do
      echo "render_scale $scale: $(xvfb-run -a -s '-screen 0 1600x1200x24' \
        "$build_dir/teblin-marquo" --set "render_scale=$scale" --timedemo "$recording" | tail -1)"
    done
  done
}
render_scale_timedemos | tee "$results/render_scale.txt"
echo "Results in $results"
