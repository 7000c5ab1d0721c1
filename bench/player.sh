#!/usr/bin/env bash
# The player's own costs, measured in one run on the built program:
#  - export speed: lumora --export against the ffmpeg command line encoding the
#    same frames from PNGs with libx264 (veryfast), at 320x240 and 960x720;
#  - recording speed: lumora --headless --record against real time;
#  - pacing: a window on SDL's dummy driver, muted, for 700 frames of one
#    ScreenClearer (a still picture) and of one SinPlasma (every row changing):
#    the wall time (10.0 s wanted) and the processor's share.
# Usage: bench/player.sh [BUILD_DIR] [SECONDS]   (defaults: build, 30)
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-30}
frames=$((seconds * 70))
lumora="$build/lumora"
archive="$build/velmorquenta.bigfile"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Wall seconds of a command (its output thrown away).
wall() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
ratio() { echo "scale=1; $seconds / $1" | bc -l; }

echo "show: $seconds s ($frames frames) of $archive"
rec=$(wall "$lumora" --headless --archive "$archive" --frames "$frames" --record frames)
printf "%-44s %7.2f s  %5s x real time\n" "record PNG frames (lumora --record)" "$rec" "$(ratio "$rec")"

for scale in 1 3; do
  size="$((320 * scale))x$((240 * scale))"
  ours=$(wall "$lumora" --archive "$archive" --frames "$frames" --export "ours-$scale.mp4" --scale "$scale")
  cli=$(wall ffmpeg -y -framerate 70 -i frames/frame-%06d.png -vf "scale=$((320 * scale)):$((240 * scale)):flags=neighbor" \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p "cli-$scale.mp4")
  printf "%-44s %7.2f s  %5s x real time\n" "export $size (lumora --export, with sound)" "$ours" "$(ratio "$ours")"
  printf "%-44s %7.2f s  %5s x real time\n" "ffmpeg CLI from PNGs $size (no sound)" "$cli" "$(ratio "$cli")"
done

# Pacing: 700 frames = 10 s at 70 per second, of a still picture (one
# ScreenClearer, the target's scene) and of one that changes every row each
# frame (SinPlasma), since a software-only window sends only changed rows.
"$build/bigpack" extract "$archive" module intro\\velmor.mod >/dev/null
for scene in "still:ScreenClearer:4 1 Color: 1054792" "moving:SinPlasma:"; do
  IFS=: read -r name effect command <<<"$scene"
  mkdir -p "$name/intro"
  cp module/intro/velmor.mod "$name/intro/"
  printf '[EFFECTS]\r\n1 %s\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n' "$effect" > "$name/velmor.script"
  [ -n "$command" ] && printf '%s\r\n' "$command" >> "$name/velmor.script"
  "$build/bigpack" create "$name.bigfile" -C "$name" velmor.script intro/velmor.mod >/dev/null
  for scale in 1 3; do
    /usr/bin/time -f "%e %U %S" -o pacing.time env SDL_VIDEODRIVER=dummy \
        "$lumora" --window --mute --frames 701 --scale "$scale" --stats --archive "$name.bigfile" > pacing.stats
    read -r elapsed user system < pacing.time
    share=$(echo "scale=1; 100 * ($user + $system) / $elapsed" | bc -l)
    span=$(sed -n 's/^frames: [0-9]*, \([0-9.]*\) s.*/\1/p' pacing.stats)
    printf "%-52s %7.3f s  %5s %% of one core (whole process)\n" "pacing: 700 frames $name ($effect), dummy x$scale" "$span" "$share"
    grep "frame interval" pacing.stats | sed 's/^/  /'
  done
done
