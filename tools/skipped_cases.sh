#!/bin/bash
# Says which end-to-end cases the last ctest run in BUILD-FOLDER skipped,
# with their reasons: a script that cannot try a case on this host (no
# private mount namespace, no unprivileged user) still passes its other
# cases, so ctest counts it as passed and shows none of its output.
# Usage: tools/skipped_cases.sh BUILD-FOLDER
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
skipped=$(grep -ho 'SKIPPED: .*' "$log" | sort -u)
[ -n "$skipped" ] || exit 0
echo "End-to-end cases this host could not try:"
sed 's/^/  /' <<<"$skipped"
