#!/usr/bin/env bash
# scripts/count-tests over a report of each kind of outcome: a suite that passed, one with a failed
# test, one that crashed within a test, one whose tests passed but whose process failed at exit,
# one with a skipped test, and ctest tests that are no GoogleTest program (passed, failed, skipped).
set -euo pipefail
source_dir=$1
report=$(mktemp)
trap 'rm -f "$report"' EXIT
cat >"$report" <<'REPORT'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="8" failures="4" disabled="0" skipped="1" hostname="" time="0">
	<testcase name="Passes" classname="Passes" time="0.3" status="run">
		<system-out>Running main() from gtest_main.cc
[ RUN      ] Passes.One
[       OK ] Passes.One (1 ms)
[ RUN      ] Passes.Two
[       OK ] Passes.Two (0 ms)
[ RUN      ] Passes.Three
[       OK ] Passes.Three (2 ms)
[  PASSED  ] 3 tests.
</system-out>
	</testcase>
	<testcase name="OneFails" classname="OneFails" time="0.3" status="fail">
		<failure message="Failed"/>
		<system-out>[ RUN      ] OneFails.One
[       OK ] OneFails.One (1 ms)
[ RUN      ] OneFails.Two
a.cpp:3: Failure
[  FAILED  ] OneFails.Two (4 ms)
[  PASSED  ] 1 test.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] OneFails.Two
</system-out>
	</testcase>
	<testcase name="Crashes" classname="Crashes" time="0.3" status="fail">
		<failure message="SEGFAULT"/>
		<system-out>[ RUN      ] Crashes.One
[       OK ] Crashes.One (1 ms)
[ RUN      ] Crashes.Two
AddressSanitizer: SEGV on unknown address
</system-out>
	</testcase>
	<testcase name="LeaksAtExit" classname="LeaksAtExit" time="0.3" status="fail">
		<failure message="Failed"/>
		<system-out>[ RUN      ] LeaksAtExit.One
[       OK ] LeaksAtExit.One (1 ms)
[ RUN      ] LeaksAtExit.Two
[       OK ] LeaksAtExit.Two (1 ms)
[  PASSED  ] 2 tests.
ERROR: LeakSanitizer: detected memory leaks
</system-out>
	</testcase>
	<testcase name="Skips" classname="Skips" time="0.3" status="run">
		<system-out>[ RUN      ] Skips.One
[       OK ] Skips.One (1 ms)
[ RUN      ] Skips.Two
[  SKIPPED ] Skips.Two (0 ms)
</system-out>
	</testcase>
	<testcase name="check_passes" classname="check_passes" time="0.1" status="run">
		<system-out>every name is stable
</system-out>
	</testcase>
	<testcase name="check_fails" classname="check_fails" time="0.1" status="fail">
		<failure message="Failed"/>
		<system-out>a name is not stable
</system-out>
	</testcase>
	<testcase name="check_skipped" classname="check_skipped" time="0.1" status="notrun">
		<skipped message="Skipped"/>
		<system-out></system-out>
	</testcase>
</testsuite>
REPORT
counted=$(bash "$source_dir/scripts/count-tests" "$report")
expected="Tests: 8 passed, 4 failed, 2 skipped"
if [[ $counted != "$expected" ]]; then
  echo "counted \"$counted\", expected \"$expected\"" >&2
  exit 1
fi
echo "$counted"
