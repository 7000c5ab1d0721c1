#!/usr/bin/env bash
# What the viewing features cost, measured in one run on the built program:
#  - the scaling modes full screen on 1920x1080 and 3840x2160 Xvfb displays:
#    processor time per frame of the whole lumora process over 700 frames of
#    the show, per mode, on each path: left to choose (under Xvfb Mesa's
#    OpenGL draws in software, so our scalers draw into the window), and
#    LUMORA_SCALER=renderer (the renderer scales, here on the processor too).
#    With VIEWING_BEFORE=path/to/another/lumora that program is measured too,
#    its runs alternated with ours, left to choose. Each figure is the median
#    of VIEWING_RUNS runs (default 3);
#  - export speed against real time at the default x4 (1280x960, 70 fps) and
#    at the video-site recipe --scale 6 --fps 60 (1920x1440), each beside the
#    ffmpeg command line doing the same from recorded PNG frames (libx264 at
#    the export's own settings, superfast crf 18; no sound).
# Usage: bench/viewing.sh [BUILD_DIR] [SECONDS] [DISPLAY_NUMBER]   (defaults: build, 20, 58)
# VIEWING_ONLY=modes measures the scaling modes alone; VIEWING_SIZES="1920x1080"
# picks the display sizes.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
display=":${3:-58}"
frames=$((seconds * 70))
lumora="$build/lumora"
archive="$build/velmorquenta.bigfile"
before="${VIEWING_BEFORE:-}"
runs=${VIEWING_RUNS:-3}
work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; fi
  rm -f "/tmp/.X11-unix/X${display#:}" "/tmp/.X${display#:}-lock"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

wall() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
ratio() { echo "scale=2; $seconds / $1" | bc -l; }

# Processor time a frame, in ms, of one run: program, scaling mode, then
# environment assignments.
per_frame() {
  local program=$1 mode=$2 user system
  shift 2
  /usr/bin/time -f "%U %S" -o mode.time env DISPLAY="$display" "$@" \
      "$program" --mute --frames 700 --scale-mode "$mode" --archive "$archive" >/dev/null 2>&1
  read -r user system < mode.time
  printf "%.2f\n" "$(echo "1000 * ($user + $system) / 700" | bc -l)"
}
median() { printf "%s\n" "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in ${VIEWING_SIZES:-1920x1080 3840x2160}; do
  Xvfb "$display" -noreset -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  echo "== scaling modes, full screen $size on Xvfb, 700 frames of the show, ms of processor time a frame (median of $runs)"
  printf "%-8s %12s %12s %12s\n" mode ${before:+before} chosen renderer
  for mode in integer fit sharp crt; do
    old=() chosen=() drawn=()
    for ((run = 0; run < runs; run++)); do
      [ -n "$before" ] && old+=("$(per_frame "$before" "$mode")")
      chosen+=("$(per_frame "$lumora" "$mode")")
      drawn+=("$(per_frame "$lumora" "$mode" LUMORA_SCALER=renderer)")
    done
    printf "%-8s %12s %12s %12s\n" "$mode" ${before:+"$(median "${old[@]}")"} "$(median "${chosen[@]}")" \
        "$(median "${drawn[@]}")"
  done
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
done
[ "${VIEWING_ONLY:-}" = modes ] && exit 0

echo "== export: $seconds s ($frames frames) of the show"
rec=$(wall "$lumora" --headless --archive "$archive" --frames "$frames" --record frames)
printf "%-52s %7.2f s\n" "record PNG frames for the ffmpeg runs" "$rec"
run() {  # label, lumora arguments, ffmpeg scale, ffmpeg rate
  local label=$1 args=$2 scale=$3 rate=$4 ours cli
  # shellcheck disable=SC2086
  ours=$(wall "$lumora" --archive "$archive" --frames "$frames" $args)
  cli=$(wall ffmpeg -y -framerate 70 -i frames/frame-%06d.png \
        -vf "fps=$rate,scale=$((320 * scale)):$((240 * scale)):flags=neighbor" \
        -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p -movflags +faststart "cli.mp4")
  printf "%-52s %7.2f s  %5s x real time\n" "lumora --export $label (with sound)" "$ours" "$(ratio "$ours")"
  printf "%-52s %7.2f s  %5s x real time\n" "ffmpeg CLI from PNGs $label (no sound)" "$cli" "$(ratio "$cli")"
}
run "x4 1280x960 70 fps" "--export ours.mp4" 4 70
run "x6 1920x1440 60 fps" "--export ours.mp4 --scale 6 --fps 60" 6 60
