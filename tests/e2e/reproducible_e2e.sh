#!/bin/bash
# The same sources make the same medium: two clones of this checkout, at
# different paths, each built (the three programs the medium needs) and
# made into a medium with its own sample product, a minute apart, under
# different time zones and umasks; every program, every file of the tree
# and the image are compared byte by byte. Then the same with signing (a CA
# and a code-signing certificate made here), with both signed programs
# checked against that CA. Last, a source tarball (git archive): with no
# git and no SOURCE_DATE_EPOCH it says which date it took, and that date
# gives the same medium again.
# Usage: reproducible_e2e.sh
# CDSTART_REPRODUCIBLE_PAUSE: the seconds between the two builds (60).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pki.sh"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
pause=${CDSTART_REPRODUCIBLE_PAUSE:-60}

if ! git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIPPED: reproducibility ($ROOT is not a git checkout to clone)"
  finish
  exit
fi
sysroot=$("$ROOT/tools/portable_root.sh") || { fail "the Debian 11 root is made"; finish; exit; }

# A clone at a path of its own. Changes not yet committed are copied over,
# so that a developer tests what they are about to commit; a CI checkout
# has none.
clone() { git clone -q --no-hardlinks "$ROOT" "$1" && uncommitted "$1"; }
uncommitted() {
  (cd "$ROOT" && git ls-files -z -m -o --exclude-standard |
     tar --null -T - -cf - --ignore-failed-read 2>/dev/null) | tar -C "$1" -xf -
}
clean=false
git -C "$ROOT" diff --quiet HEAD 2>/dev/null &&
  [ -z "$(git -C "$ROOT" ls-files -o --exclude-standard)" ] && clean=true
# Only what the medium needs: the three programs, no tests.
build() {  # build CLONE
  local clone=$1 arch
  cmake -S "$clone" -B "$clone/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCDSTART_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/toolchain-linux-portable.cmake" \
    -DCDSTART_SYSROOT="$sysroot" && cmake --build "$clone/build" -j "$(nproc)" --target cdstart ||
    return 1
  for arch in i686:win32 x86_64:win64; do
    cmake -S "$clone" -B "$clone/build-${arch#*:}" -DCMAKE_BUILD_TYPE=MinSizeRel -DCDSTART_TESTS=OFF \
      -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/toolchain-mingw-${arch%:*}.cmake" &&
      cmake --build "$clone/build-${arch#*:}" -j "$(nproc)" --target cdstart || return 1
  done
}
# medium CLONE NAME [OPTIONS]: CLONE/NAME/medium and CLONE/NAME/medium.iso,
# made by the clone's own builder from its own programs and sample product.
medium() {
  local clone=$1 name=$2
  shift 2
  "$clone/tools/make_medium.sh" --windows "$clone/build-win32/cdstart.exe" \
    --linux "$clone/build/cdstart" --label TARVOLIN --tree "$clone/$name/medium" \
    --image "$clone/$name/medium.iso" "$@" "$clone/sample_product"
}
# Whether two trees hold the same names with the same modes and dates, and
# every file the same bytes; says which differ.
same_tree() {
  local file differ=0
  diff <(cd "$1" && find . -printf '%p %m %T@\n' | sort) <(cd "$2" && find . -printf '%p %m %T@\n' | sort) ||
    return 1
  while IFS= read -r -d '' file; do
    cmp -s "$1/$file" "$2/$file" || { echo "     differs: $file"; differ=1; }
  done < <(cd "$1" && find . -type f -print0)
  return $differ
}
same_file() {  # same_file NAME A B: a check that says how many bytes differ
  if cmp -s "$2" "$3"; then
    pass "$1"
  else
    fail "$1" "$(cmp -l "$2" "$3" 2>&1 | wc -l) bytes differ"
  fi
}

one=$E2E_WORK/eins/cdstart
two=$E2E_WORK/zwei/ein/anderer/ort/cdstart
started=$(date +%s)
if ! clone "$one" || ! clone "$two"; then
  fail "the checkout is cloned twice"
  finish
  exit
fi
# The CA and a code-signing certificate; PKCS#12 with a password for one
# clone, the PEM key and chain for the other: the same key either way.
pki=$E2E_WORK/pki
make_pki "$pki" geheim || { fail "the test's CA is made" "$(tail -n 3 "$pki/log")"; finish; exit; }

# The two runs: builds, then an unsigned and a signed medium each.
run() {  # run CLONE TZ UMASK SIGNING-OPTIONS...
  local clone=$1
  export TZ=$2
  umask "$3"
  shift 3
  build "$clone" >"$clone.build.log" 2>&1 || { echo "build failed: $(tail -n 5 "$clone.build.log")"; return 1; }
  medium "$clone" plain >"$clone.plain.log" 2>&1 || { cat "$clone.plain.log"; return 1; }
  medium "$clone" signed "$@" >/dev/null || return 1
  # The 64-bit program, signed on a medium of its own.
  "$clone/tools/make_medium.sh" --windows "$clone/build-win64/cdstart.exe" \
    --linux "$clone/build/cdstart" --label TARVOLIN --image "$clone/signed64.iso" "$@" \
    "$clone/sample_product" >/dev/null 2>&1 &&
    xorriso -report_about SORRY -osirrox on -indev "$clone/signed64.iso" \
      -extract /cdstart.exe "$clone/signed64.exe" >/dev/null 2>&1
}
if (run "$one" UTC 022 --sign-key "$pki/sign.p12" --sign-pass-file "$pki/pass") >"$E2E_WORK/one.log" 2>&1
then
  pass "the first clone builds and makes its media"
else
  fail "the first clone builds and makes its media" "$(tail -n 5 "$E2E_WORK/one.log")"
  finish
  exit
fi
# A minute at least between the two, whatever the first took.
sleep "$pause"
if (run "$two" Pacific/Kiritimati 077 --sign-key "$pki/sign.key" --sign-cert "$pki/chain.pem") \
     >"$E2E_WORK/two.log" 2>&1; then
  pass "the second clone builds and makes its media, $(($(date +%s) - started)) s after the first began"
else
  fail "the second clone builds and makes its media" "$(tail -n 5 "$E2E_WORK/two.log")"
  finish
  exit
fi

# --- the same bytes -----------------------------------------------------------
same_file "cdstart (Linux) is the same" "$one/build/cdstart" "$two/build/cdstart"
same_file "cdstart.exe (32-bit) is the same" "$one/build-win32/cdstart.exe" "$two/build-win32/cdstart.exe"
same_file "cdstart.exe (64-bit) is the same" "$one/build-win64/cdstart.exe" "$two/build-win64/cdstart.exe"
check "every file of the tree is the same" same_tree "$one/plain/medium" "$two/plain/medium"
same_file "the image is the same" "$one/plain/medium.iso" "$two/plain/medium.iso"
commit=$(git -C "$one" log -1 --format=%ct)
check "the medium's date is the last commit's, and it says so" \
  grep -qF "the medium's date: $(date -u -d "@$commit" '+%Y-%m-%d %H:%M:%S UTC') (the last commit)" \
  "$one.plain.log"
for program in "$one/build-win32/cdstart.exe" "$one/build/cdstart"; do
  check "no build path in $(basename "$program")" \
    eval '! grep -q -e "$E2E_WORK" "$program"'
done

check "signed, every file of the tree is the same" same_tree "$one/signed/medium" "$two/signed/medium"
same_file "signed, the image is the same" "$one/signed/medium.iso" "$two/signed/medium.iso"
same_file "signed, the 64-bit program is the same" "$one/signed64.exe" "$two/signed64.exe"
verified() { authenticode_ok "$pki" "$1"; }
check "the 32-bit program carries a valid SHA-256 Authenticode signature" \
  verified "$one/signed/medium/cdstart.exe"
check "so does the 64-bit one" verified "$one/signed64.exe"
check "signed at the medium's date" eval \
  'osslsigncode verify -CAfile "$pki/ca.pem" -in "$one/signed64.exe" 2>&1 |
     grep -qF "Signing time: $(TZ=GMT date -d "@$commit" "+%b %e %H:%M:%S %Y GMT")"'
check "the checksum list's signature is valid" \
  openssl cms -verify -binary -inform DER -in "$one/signed/medium/SHA256SUMS.p7s" \
    -content "$one/signed/medium/SHA256SUMS" -CAfile "$pki/ca.pem" -purpose any -out /dev/null 2>/dev/null
check "the checksum list holds the signed program" \
  eval '(cd "$one/signed/medium" && sha256sum -c --quiet SHA256SUMS)'

# --- a source tarball ---------------------------------------------------------
tarball=$E2E_WORK/tarball/cdstart
mkdir -p "$tarball"
git -C "$one" archive --format=tar HEAD | tar -C "$tarball" -xf - && uncommitted "$tarball"
# The programs are those of the first clone: the build reads no date.
mkdir -p "$tarball/build" "$tarball/build-win32"
cp "$one/build/cdstart" "$tarball/build/"
cp "$one/build-win32/cdstart.exe" "$tarball/build-win32/"
if (unset SOURCE_DATE_EPOCH; medium "$tarball" plain) >"$tarball.log" 2>&1; then
  pass "from a source tarball, without SOURCE_DATE_EPOCH, the medium is made"
  check "and it says which date it took: the newest source file's" \
    grep -qF "UTC (the newest source file; no SOURCE_DATE_EPOCH and no git checkout)" "$tarball.log"
  # git archive gives every file the commit's time: the same date, the same medium.
  if $clean; then
    check "which is the last commit's" grep -qF \
      "the medium's date: $(date -u -d "@$commit" '+%Y-%m-%d %H:%M:%S UTC') (the newest" "$tarball.log"
    same_file "and gives the same image" "$one/plain/medium.iso" "$tarball/plain/medium.iso"
  else
    echo "# not compared with the clones' medium: this checkout has changes not yet committed"
  fi
else
  fail "from a source tarball, without SOURCE_DATE_EPOCH, the medium is made" "$(cat "$tarball.log")"
fi
if SOURCE_DATE_EPOCH=1000000000 medium "$one" epoch >"$E2E_WORK/epoch.log" 2>&1; then
  check "SOURCE_DATE_EPOCH, where set, dates the medium" \
    grep -qF "the medium's date: 2001-09-09 01:46:40 UTC (SOURCE_DATE_EPOCH)" "$E2E_WORK/epoch.log"
else
  fail "SOURCE_DATE_EPOCH, where set, dates the medium" "$(cat "$E2E_WORK/epoch.log")"
fi
echo "# $(($(date +%s) - started)) s in all"
finish
