#!/bin/bash
# The Windows program signed by tools/make_medium.sh still does all it did:
# signed with a key of the test's own (tests/e2e/pki.sh), its signature
# checked, and then the whole of wine_medium_e2e.sh run on a medium that
# carries the signed program (drive D:, the menu, every button).
# Usage: wine_signed_medium_e2e.sh CDSTART.EXE TOOL-FOLDER WINE-RUN WINE-ARCH WINE-PREFIX
# (see wine_lib.sh)
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
. "$HERE/pki.sh"
ROOT=$(cd "$HERE/../.." && pwd)
for tool in openssl osslsigncode; do
  command -v $tool >/dev/null || { echo "SKIPPED: a signed medium under Wine ($tool is not installed)"; finish; exit; }
done

pki=$E2E_WORK/pki
make_pki "$pki" geheim || { fail "the test's CA is made" "$(tail -n 3 "$pki/log")"; finish; exit; }
# The Linux program is only carried (a stand-in with an ELF header).
{ printf '\x7fELF\x01\x01\x01'; head -c 57 /dev/zero; } >"$E2E_WORK/cdstart"
if "$ROOT/tools/make_medium.sh" --windows "$1" --linux "$E2E_WORK/cdstart" --label TARVOLIN \
     --tree "$E2E_WORK/medium" --image "$E2E_WORK/medium.iso" --sign-key "$pki/sign.p12" \
     --sign-pass-file "$pki/pass" "$ROOT/sample_product" >"$E2E_WORK/made" 2>&1; then
  pass "the signed medium is made"
else
  fail "the signed medium is made" "$(cat "$E2E_WORK/made")"
  finish
  exit
fi
program=$1
signed=$E2E_WORK/medium/cdstart.exe
check "its cdstart.exe carries a valid SHA-256 Authenticode signature" authenticode_ok "$pki" "$signed"
check "and differs from the unsigned program only by it" \
  eval 'osslsigncode remove-signature -in "$signed" -out "$E2E_WORK/unsigned.exe" >/dev/null 2>&1 &&
        cmp -s "$E2E_WORK/unsigned.exe" "$program"'

# The medium test itself, on the signed program; its tally joins this one's.
"$HERE/wine_medium_e2e.sh" "$signed" "${@:2}" | tee "$E2E_WORK/medium.log" | grep -v '^[0-9]* passed, [0-9]* failed$'
read -r passed _ failed _ < <(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$E2E_WORK/medium.log" | tail -n 1)
if [ -z "${passed:-}" ]; then
  fail "wine_medium_e2e.sh ran to its end on the signed program"
else
  E2E_PASSED=$((E2E_PASSED + passed)) E2E_FAILED=$((E2E_FAILED + failed))
fi
finish
