#!/usr/bin/env bash
# scripts/run in a copy of the scripts folder, with stand-ins for the package check and for CMake:
# the folder is configured on the first call only, the build's progress shows (a line at each
# tenth without a terminal, one moving line on one), the build's lines stay in its log, a failed
# build shows its log, and the game runs with the arguments it was given.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run" "$work/tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps"
# CMake: a configure writes the cache and a build file; a build counts twenty steps, or fails when
# asked to, and leaves a game that repeats its arguments.
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
set -e
if [[ $1 != --build ]]; then
  echo configure >>"$CALLS"
  mkdir -p build/release
  touch build/release/CMakeCache.txt build/release/build.ninja
  echo "-- Configuring done"
  exit 0
fi
echo build >>"$CALLS"
[[ -z ${FAIL_BUILD:-} ]] || { echo "compiler: the build broke"; exit 1; }
for ((step = 1; step <= 20; ++step)); do
  echo "[$step/20] Building CXX object unit$step.o"
done
mkdir -p build/release/platform/linux
printf '#!/bin/sh\necho "the game ran with: $*"\n' >build/release/platform/linux/hexmarch
chmod +x build/release/platform/linux/hexmarch
FAKE
chmod +x "$work/tree/scripts/install-deps" "$work/tree/scripts/run" "$work/bin/cmake"
export PATH="$work/bin:$PATH" CALLS="$work/calls"
cd "$work/tree"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
configures() { grep -c '^configure$' "$CALLS" || true; }

# First call, no terminal: configured, ten plain progress lines, the game's own line.
scripts/run --battle stage1 >"$work/out" 2>"$work/err" || fail "the first call failed: $(cat "$work/err")"
[[ $(configures) == 1 ]] || fail "the first call configures once"
grep -q 'the game ran with: --battle stage1' "$work/out" || fail "the game runs with its arguments"
[[ $(grep -c '^scripts/run: building, ' "$work/err") == 10 ]] || fail "a line at each tenth: $(cat "$work/err")"
grep -q '^scripts/run: building, 100% done (20/20)$' "$work/err" || fail "the last line says 20 of 20"
grep -q 'Building CXX object unit7.o' build/release/build.log || fail "the build's lines are in its log"
grep -q 'Building CXX object' "$work/err" && fail "the build's own lines are not shown"

# Second call: no configure, the build only.
scripts/run >"$work/out" 2>"$work/err" || fail "the second call failed"
[[ $(configures) == 1 ]] || fail "a later call does not configure again"
[[ $(grep -c '^build$' "$CALLS") == 2 ]] || fail "a later call builds"

# On a terminal the progress is one line that moves: carriage returns, no plain lines.
if command -v script >/dev/null; then
  script -qec "scripts/run" /dev/null >"$work/tty" 2>&1 || fail "the call on a terminal failed"
  grep -q $'\rscripts/run: building \[##############################\] 100% (20/20)' "$work/tty" ||
    fail "a moving bar on a terminal: $(cat -v "$work/tty")"
  grep -q 'building, ' "$work/tty" && fail "no plain progress lines on a terminal"
fi

# A failed build shows its log and says so.
if FAIL_BUILD=1 scripts/run >"$work/out" 2>"$work/err"; then
  fail "a failed build fails the call"
fi
grep -q 'compiler: the build broke' "$work/err" || fail "a failed build shows its log"
grep -q 'the build failed' "$work/err" || fail "a failed build says so"

# A folder whose configure never finished (a cache without a build file) is configured again.
rm build/release/build.ninja
scripts/run >/dev/null 2>&1 || fail "the call after a broken configure failed"
[[ $(configures) == 2 ]] || fail "a folder without a build file is configured again"
echo "scripts/run: all checks passed"
