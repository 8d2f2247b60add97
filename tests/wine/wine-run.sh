#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: a prefix of our own (made on first use), no
# installer dialogs or crash debugger, quiet Wine, and an ALSA null device so XAudio2 has one.
# Output comes after the program ends.
set -euo pipefail
export WINEPREFIX=${ZINDREL_WINEPREFIX:-$HOME/.cache/zindrel/wineprefix}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
export WINEDEBUG=${WINEDEBUG:--all}
if [ -z "${ALSA_CONFIG_PATH:-}" ]; then
  export ALSA_CONFIG_PATH="$WINEPREFIX.alsa-null.conf"
  [ -f "$ALSA_CONFIG_PATH" ] || echo 'pcm.!default { type null }' > "$ALSA_CONFIG_PATH"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One prefix set-up at a time when tests start in parallel.
  ( flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i </dev/null >/dev/null 2>&1; wineserver -w; }
  ) 9>"$WINEPREFIX.lock"
fi
# Wine's wineserver and services outlive the program and inherit its output: give them files
# rather than the caller's pipes (a test runner would wait on a pipe that never closes), then
# pass the output on.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
wine "$@" </dev/null >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit $status
