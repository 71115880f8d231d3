#!/bin/bash
# A signed medium, tools/make_medium.sh with a key: the test makes its own
# CA and code-signing certificate with openssl, signs small 32- and 64-bit
# Windows programs (built here with MinGW-w64: osslsigncode signs only real
# ones) and checks the Authenticode signatures and the checksum list's
# against that CA; every kind of key it takes; the same signed medium from
# two runs; every bad key, certificate and password refused with its one
# line and nothing written; the password on no command line while it runs.
# Usage: signed_medium_e2e.sh CDSTART
CDSTART=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pki.sh"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SAMPLE=$ROOT/sample_product
for tool in openssl osslsigncode i686-w64-mingw32-gcc x86_64-w64-mingw32-gcc; do
  command -v $tool >/dev/null || { echo "SKIPPED: signed media ($tool is not installed)"; finish; exit; }
done

# --- the keys -------------------------------------------------------------------
# A password no file of the medium could hold by chance.
PASSWORD=Kennwort-$RANDOM$RANDOM-geheim
pki=$E2E_WORK/pki
make_pki "$pki" "$PASSWORD" || { fail "the test's CA is made" "$(tail -n 3 "$pki/log")"; finish; exit; }

# Two small Windows programs, 32- and 64-bit.
for arch in i686 x86_64; do
  echo 'int main(void) { return 0; }' |
    $arch-w64-mingw32-gcc -x c - -s -Wl,--no-insert-timestamp -o "$E2E_WORK/$arch.exe" ||
    { fail "a $arch Windows program is built"; finish; exit; }
done

out=$E2E_WORK/out
make_medium() {  # make_medium WINDOWS-PROGRAM NAME OPTIONS...: out/NAME/medium, out/NAME/medium.iso
  local program=$1 name=$2
  shift 2
  "$ROOT/tools/make_medium.sh" --windows "$program" --linux "$CDSTART" --label TARVOLIN \
    --tree "$out/$name/medium" --image "$out/$name/medium.iso" "$@" "$SAMPLE"
}
verified() { authenticode_ok "$pki" "$1"; }
list_signed() {  # list_signed TREE: SHA256SUMS.p7s signs SHA256SUMS, from the test's CA
  openssl cms -verify -binary -inform DER -in "$1/SHA256SUMS.p7s" -content "$1/SHA256SUMS" \
    -CAfile "$pki/ca.pem" -purpose any -out /dev/null 2>/dev/null
}

# --- signed, with each kind of key ----------------------------------------------
# A password file, where named, comes before the environment.
export CDSTART_SIGN_PASSWORD=$PASSWORD
while IFS='|' read -r kind arch how; do
  eval "options=($how)"
  if make_medium "$E2E_WORK/$arch.exe" "$kind" "${options[@]}" >"$E2E_WORK/made" 2>&1; then
    pass "$kind: the medium is made"
    tree=$out/$kind/medium
    image=$out/$kind/medium.iso
    check "$kind: its $arch program carries a valid SHA-256 Authenticode signature" \
      verified "$tree/cdstart.exe"
    check "$kind: the checksum list carries a valid signature" list_signed "$tree"
    check "$kind: the checksum list holds the signed program" \
      eval '(cd "$tree" && sha256sum -c --quiet SHA256SUMS)'
    check "$kind: the password is in no file of the medium, nor in the image, nor in the output" \
      eval '! grep -rqaF -e "$PASSWORD" "$tree" "$image" "$E2E_WORK/made"'
  else
    fail "$kind: the medium is made" "$(cat "$E2E_WORK/made")"
  fi
done <<'CASES'
PKCS#12 with a password file|i686|--sign-key "$pki/sign.p12" --sign-pass-file "$pki/pass"
PKCS#12 with the password from CDSTART_SIGN_PASSWORD|x86_64|--sign-key "$pki/sign.p12"
PEM key and chain|i686|--sign-key "$pki/sign.key" --sign-cert "$pki/chain.pem"
encrypted PEM key, password file|x86_64|--sign-key "$pki/sign.enc.key" --sign-cert "$pki/sign.pem" --sign-pass-file "$pki/pass"
CASES
unset CDSTART_SIGN_PASSWORD

# The same key, a moment later: the same bytes (no time of signing but the
# medium's own).
sleep 1
if make_medium "$E2E_WORK/i686.exe" again --sign-key "$pki/sign.p12" --sign-pass-file "$pki/pass" \
     >/dev/null 2>&1; then
  check "signed twice, the same image" cmp -s "$out/PKCS#12 with a password file/medium.iso" \
    "$out/again/medium.iso"
else
  fail "signed twice, the same image"
fi

# --- what it refuses ---------------------------------------------------------------
# Each refusal leaves the outputs of the last medium as they were.
snapshot() { (cd "$out/again" && find . -mindepth 1 -printf '%p %s %T@ %m\n' | sort && md5sum medium.iso); }
before=$(snapshot)
refused() {  # refused NAME EXPECTED-MESSAGE OPTIONS...
  local name=$1 expected=$2 code
  shift 2
  make_medium "$E2E_WORK/i686.exe" again "$@" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr"
  code=$?
  check "$kind: refused with exit code 1" test "$code" -eq 1
  check "$kind: says so in one line" \
    eval '[ "$(wc -l <"$E2E_WORK/stderr")" -eq 1 ] && grep -qF -- "$expected" "$E2E_WORK/stderr"'
  [ "$(wc -l <"$E2E_WORK/stderr")" -eq 1 ] && grep -qF -- "$expected" "$E2E_WORK/stderr" ||
    sed 's/^/     stderr: /' "$E2E_WORK/stderr"
  check "$kind: writes nothing, leaves the old medium" \
    eval '[ ! -s "$E2E_WORK/stdout" ] && [ "$(snapshot)" = "$before" ] &&
          [ "$(ls -A "$out/again")" = "$(printf "medium\nmedium.iso")" ]'
}
mkdir "$pki/folder"
while IFS='|' read -r name expected how; do
  eval "options=($how)"
  refused "$name" "$expected" "${options[@]}"
done <<'CASES'
a wrong password (PKCS#12)|wrong password for|--sign-key "$pki/sign.p12" --sign-pass-file "$pki/wrong"
no password (PKCS#12)|cannot be opened without its password|--sign-key "$pki/sign.p12"
a wrong password (PEM key)|wrong password for the key|--sign-key "$pki/sign.enc.key" --sign-cert "$pki/sign.pem" --sign-pass-file "$pki/wrong"
no password (PEM key)|is encrypted: give its password|--sign-key "$pki/sign.enc.key" --sign-cert "$pki/sign.pem"
a key that does not match the certificate|the signing key does not belong to the certificate|--sign-key "$pki/other.key" --sign-cert "$pki/sign.pem"
an expired certificate|expired on|--sign-key "$pki/expired.key" --sign-cert "$pki/expired.pem"
a certificate not for signing code|is not for signing code|--sign-key "$pki/server.key" --sign-cert "$pki/server.pem"
a key file that is not there|there is no signing key|--sign-key "$pki/none.p12" --sign-pass-file "$pki/pass"
a key that cannot be read|cannot read the signing key|--sign-key "$pki/folder" --sign-pass-file "$pki/pass"
a password file that is not there|there is no password file|--sign-key "$pki/sign.p12" --sign-pass-file "$pki/none"
a certificate that cannot be read|cannot read the certificate|--sign-key "$pki/sign.key" --sign-cert "$pki/folder"
a certificate file without a certificate|holds no PEM certificate|--sign-key "$pki/sign.key" --sign-cert "$pki/sign.key"
a PEM key without its certificate|needs its certificate (--sign-cert)|--sign-key "$pki/sign.key"
a time-stamp server that does not answer|osslsigncode could not sign cdstart.exe (time-stamp server|--sign-key "$pki/sign.key" --sign-cert "$pki/sign.pem" --timestamp http://127.0.0.1:9/
CASES
if [ "$(id -u)" -ne 0 ]; then
  cp "$pki/sign.p12" "$pki/private.p12"
  chmod 000 "$pki/private.p12"
  refused "a key file without read permission" "cannot read the signing key" \
    --sign-key "$pki/private.p12" --sign-pass-file "$pki/pass"
fi
make_medium "$E2E_WORK/i686.exe" again --sign-cert "$pki/sign.pem" >/dev/null 2>&1
check "a certificate without a key is a wrong command line (exit code 2)" test $? -eq 2

# --- the password on no command line ------------------------------------------------
# Every command line of every process, read as ps reads them, again and again
# while the builder signs, until openssl and osslsigncode have each been seen
# at work (a signing run takes a fraction of a second).
seen_openssl=0 seen_osslsigncode=0 leaked=0 runs=0
while [ $runs -lt 60 ] && { [ $seen_openssl -eq 0 ] || [ $seen_osslsigncode -eq 0 ]; }; do
  runs=$((runs + 1))
  make_medium "$E2E_WORK/i686.exe" watched --sign-key "$pki/sign.enc.key" --sign-cert "$pki/chain.pem" \
    --sign-pass-file "$pki/pass" >/dev/null 2>&1 &
  builder=$!
  while kill -0 "$builder" 2>/dev/null; do
    lines=$(cat /proc/[0-9]*/cmdline 2>/dev/null | tr '\0' ' ')
    grep -qF -e "$PASSWORD" <<<"$lines" && leaked=$((leaked + 1))
    grep -q 'openssl ' <<<"$lines" && seen_openssl=$((seen_openssl + 1))
    grep -q 'osslsigncode sign' <<<"$lines" && seen_osslsigncode=$((seen_osslsigncode + 1))
  done
  wait "$builder"
done
echo "# $runs signing runs watched; openssl seen $seen_openssl times, osslsigncode $seen_osslsigncode times"
check "openssl and osslsigncode were seen at work" \
  test $seen_openssl -gt 0 -a $seen_osslsigncode -gt 0
check "the password was on no command line" test $leaked -eq 0

finish
