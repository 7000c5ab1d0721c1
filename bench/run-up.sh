#!/usr/bin/env bash
# What the --start run-up costs: a headless run that starts at the show's last
# frame (everything before it runs unseen) against a full headless run of the
# whole show, measured in one run on the built program. Prints both wall times
# and their ratio (1.0: the run-up costs as much as showing every frame).
# Usage: bench/run-up.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
lumora="$build/lumora"
archive="$build/velmorquenta.bigfile"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

frames=$("$lumora" --check --archive "$archive" | sed -n 's/^The show lasts \([0-9]*\) frames.*/\1/p')
[ -n "$frames" ] || { echo "run-up.sh: the show has no finish command" >&2; exit 1; }
# The script time of the last frame, in seconds (frame k is at k / 70 s).
last=$(echo "scale=6; ($frames - 1) / 70" | bc -l)

wall() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
full=$(wall "$lumora" --headless --archive "$archive")
runup=$(wall "$lumora" --headless --archive "$archive" --start "$last")
printf "show: %d frames; run-up to frame %d (--start %s)\n" "$frames" "$((frames - 1))" "$last"
printf "%-40s %7.2f s\n" "full headless run" "$full"
printf "%-40s %7.2f s\n" "--start run-up to the last frame" "$runup"
printf "%-40s %7.2f\n" "run-up / full run" "$(echo "$runup / $full" | bc -l)"
