#!/usr/bin/env bash
# Fuzzes one of the game's file readers with libFuzzer.
# Usage: tools/fuzz.sh READER [SECONDS] [libFuzzer options...]      (default 600 s)
# READER: texture cutscene scene props actors weapons save config ogg.
#
# Builds the fuzz programs when they are missing (tools/build.sh fuzz; the seeds come from the
# Media tree the native build writes). Replays every input kept in tests/fuzz/corpus/READER
# once, then fuzzes for SECONDS, starting from the generated Media files of that kind,
# tests/fuzz/seeds/READER and the kept inputs. An input that crashes the reader, leaks or runs
# out of time or memory is written to build/fuzz/findings/READER/: mend the reader and keep the
# (small) input in tests/fuzz/corpus/READER/, so that every test run replays it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reader=${1:?usage: tools/fuzz.sh READER [SECONDS] [libFuzzer options...]}
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
build=${ZINDREL_FUZZ_BUILD:-$root/build/fuzz}
media=${ZINDREL_FUZZ_MEDIA:-$root/build/native/Media}

case $reader in
  texture) patterns=("$media"/*.braxTexture) ;;
  cutscene) patterns=("$media"/*.braxCutscene) ;;
  scene) patterns=("$media"/*.braxScene) ;;
  props) patterns=("$media"/*.braxProps) ;;
  actors) patterns=("$media"/*.braxNPCs) ;;
  weapons) patterns=("$media"/*.braxWeapons) ;;
  ogg) patterns=("$media"/Sounds/*.ogg) ;;
  save | config) patterns=() ;;
  *) echo "unknown reader '$reader'" >&2; exit 2 ;;
esac

exe=$build/tests/fuzz/fuzz_$reader
if [ ! -x "$exe" ]; then
  "$root/tools/build.sh" fuzz || exit 1
fi
export ZINDREL_FUZZ_MEDIA=$media
# Leaks count as faults; a reader that stops is not the place to look for them in detail.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

kept=$root/tests/fuzz/corpus/$reader
if compgen -G "$kept/*" >/dev/null; then
  echo "replaying $(ls "$kept" | wc -l) kept inputs of $reader"
  if ! "$exe" "$kept"/* >"$work/replay" 2>&1; then
    tail -n 60 "$work/replay" >&2
    echo "a kept $reader input fails again" >&2
    exit 1
  fi
fi
mkdir -p "$work/new" "$work/seeds"
for file in "${patterns[@]}"; do
  [ -f "$file" ] && ln -s "$file" "$work/seeds/"
done
seeds=("$work/seeds")
[ -d "$root/tests/fuzz/seeds/$reader" ] && seeds+=("$root/tests/fuzz/seeds/$reader")
[ -d "$kept" ] && seeds+=("$kept")
findings=$build/findings/$reader
mkdir -p "$findings"

echo "fuzzing $reader for $seconds s"
"$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$work/new" "${seeds[@]}" 2>"$work/log"
status=$?
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::number_of_executed_units|ERROR|SUMMARY|Test unit written' "$work/log"
if [ $status -ne 0 ]; then
  tail -n 60 "$work/log" >&2
  echo "fuzz_$reader found a fault: the input is in $findings/" >&2
fi
exit $status
