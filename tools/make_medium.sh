#!/bin/bash
# Makes a medium from a product folder: the tree that goes onto a CD-ROM or a
# USB stick, and an ISO 9660 image of it, written by xorriso, with Rock Ridge
# (exact names and execute bits for Linux) and Joliet (long mixed-case names
# for Windows).
#
# Usage: tools/make_medium.sh --windows CDSTART.EXE --linux CDSTART --label LABEL
#                             --image IMAGE.iso [--tree FOLDER] [SIGNING] PRODUCT-FOLDER
# SIGNING: --sign-key KEY [--sign-cert CERT] [--sign-pass-file FILE]
#          [--timestamp URL] (tools/medium_signing.sh says what each takes)
#
# The medium holds the product folder's files as they are, sub-folders too,
# and beside them:
#   cdstart.exe        the start menu for Windows (the 32-bit program)
#   cdstart            the start menu for Linux
#   autorun.inf        Windows: AutoPlay offers cdstart.exe; the drive's icon
#                      and label
#   cdstart.ico        the icon autorun.inf names
#   autorun            Linux desktops offer to run it when the medium is
#                      mounted, in the medium's root; it starts cdstart
#   .xdg-volume-info   Linux desktops: the medium's name and icon
#   cdstart.png        the icon .xdg-volume-info names
#   SHA256SUMS         the checksum of every other file (sha256sum -c)
#   SHA256SUMS.p7s     with a key: its signature (tools/medium_signing.sh)
#
# LABEL is the volume label: 1 to 32 characters of A-Z, 0-9 and _ (ISO 9660).
# Everything is built in temporary folders beside the outputs and moved into
# place at the end, so a failed run leaves the outputs as they were; an
# output that exists already is replaced as a whole. Whatever cannot work is
# refused with one line on standard error and exit code 1 (2 for a wrong
# command line). The medium's dates come from the sources' (see
# tools/medium_contents.sh), so the same inputs give the same bytes.
set -uo pipefail
# Names are UTF-8; xorriso turns them into Joliet's UTF-16 only in a UTF-8
# locale (in others it makes every non-ASCII character a "_").
export LC_ALL=C.UTF-8
me=make_medium
# The program's icons, from the repository this script lies in.
here=$(dirname "$(readlink -f "$0")")
icons=$here/../resources/rendered
. "$here/medium_inputs.sh"
. "$here/medium_contents.sh"
. "$here/medium_signing.sh"
# AutoPlay's entry for cdstart.exe. ASCII, as the file is read in the
# system's code page (and by Linux desktops, for the icon, as UTF-8).
action="Installation starten"

usage() {
  echo "usage: $0 --windows CDSTART.EXE --linux CDSTART --label LABEL --image IMAGE.iso" \
       "[--tree FOLDER] [--sign-key KEY [--sign-cert CERT] [--sign-pass-file FILE]" \
       "[--timestamp URL]] PRODUCT-FOLDER" >&2
  exit 2
}
fail() { printf '%s: %s\n' "$me" "$*" >&2; exit 1; }
# A name for a message: quoted, control characters made visible.
quote() {
  if [[ $1 == *[[:cntrl:]]* ]]; then printf '%q' "$1"; else printf "'%s'" "$1"; fi
}

windows= linux= label= image= tree= product= label_given=false
sign_key= sign_cert= sign_pass_file= timestamp=
while [ $# -gt 0 ]; do
  case $1 in
    --windows|--linux|--image|--tree|--sign-key|--sign-cert|--sign-pass-file|--timestamp)
      [ $# -ge 2 ] || usage
      name=${1#--}
      printf -v "${name//-/_}" '%s' "$2"
      shift 2 ;;
    --label) [ $# -ge 2 ] || usage; label=$2; label_given=true; shift 2 ;;
    --) [ $# -eq 2 ] || usage; product=$2; shift 2 ;;
    -*) usage ;;
    *) [ -z "$product" ] || usage; product=$1; shift ;;
  esac
done
[ -n "$windows" ] && [ -n "$linux" ] && $label_given && [ -n "$image" ] && [ -n "$product" ] ||
  usage
[ -n "$sign_key" ] || [ -z "$sign_cert$sign_pass_file$timestamp" ] || usage  # they need a key
command -v xorriso >/dev/null || fail "xorriso is not installed (Debian: apt-get install xorriso)"
[ -f "$icons/icon.ico" ] && [ -f "$icons/icon.png" ] ||
  fail "the program's icons are missing from $(quote "$icons")"
medium_epoch "$here/.."

# --- what it is given (tools/medium_inputs.sh) -------------------------------------
errors=$(mktemp) || fail "cannot create a temporary file"
trap 'rm -f "$errors"' EXIT
check_label
check_programs
check_product
[ -z "$sign_key" ] || signing_prepare "$sign_key" "$sign_cert" "$sign_pass_file" "$timestamp" "$epoch"
check_outputs

# --- building, beside the outputs -------------------------------------------------
made_folders=()  # the outermost folder made for each output, removed again on failure
stages=()
done_ok=false
cleanup() {
  local folder
  for folder in "${stages[@]}"; do
    # A tree moved aside but not yet replaced goes back.
    if [ -d "$folder/previous" ] && [ -n "$tree" ] && [ ! -e "$tree" ]; then
      mv -T -- "$folder/previous" "$tree"
    fi
    chmod -R u+rwx -- "$folder" 2>/dev/null
    rm -rf -- "$folder"
  done
  if ! $done_ok; then
    for folder in "${made_folders[@]}"; do
      [ -d "$folder" ] && find "$folder" -depth -type d -empty -delete 2>/dev/null
    done
  fi
  rm -f "$errors"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A temporary folder in the folder of OUTPUT, which is made if need be:
# stage_beside OUTPUT sets stage to its path.
stage_beside() {
  local parent top
  parent=$(dirname "$1")
  if [ ! -d "$parent" ]; then
    top=$parent
    while [ ! -e "$(dirname "$top")" ]; do top=$(dirname "$top"); done
    mkdir -p -- "$parent" 2>/dev/null || fail "cannot make the folder $(quote "$parent")"
    made_folders+=("$top")
  fi
  stage=$(mktemp -d "$parent/.make_medium-XXXXXX" 2>/dev/null) ||
    fail "cannot write in the folder of $(quote "$1")"
  stages+=("$stage")
}
stage_beside "$image"
image_stage=$stage
tree_stage=$image_stage
if [ -n "$tree" ]; then
  stage_beside "$tree"
  tree_stage=$stage
fi
medium=$tree_stage/medium

# The product as it is, then every entry readable by all and writable by
# none but its owner (what mkisofs calls rationalised modes): a file that
# was private to the vendor's account is no use on a medium.
mkdir "$medium" || fail "cannot write in $(quote "$tree_stage")"
cp -RL --preserve=mode,timestamps -- "$product/." "$medium/" 2>"$errors" ||
  fail "cannot copy the product folder: $(head -n 1 "$errors" | sed 's/^cp: //; s|/\./|/|')"
chmod -R u+rwX,go=u-w -- "$medium"

# The Linux program without its symbol tables, as the Windows one is linked:
# a fifth less to read from the medium.
copy_linux() {
  if command -v strip >/dev/null; then strip -o "$medium/cdstart" -- "$linux" 2>/dev/null && return; fi
  cp -- "$linux" "$medium/cdstart"
}
cp -- "$windows" "$medium/cdstart.exe" && copy_linux &&
  cp -- "$icons/icon.ico" "$medium/cdstart.ico" && cp -- "$icons/icon.png" "$medium/cdstart.png" ||
  fail "cannot copy the programs into $(quote "$medium")"
printf '[autorun]\r\nopen=cdstart.exe\r\nicon=cdstart.ico\r\nlabel=%s\r\naction=%s\r\n' \
  "$label" "$action" >"$medium/autorun.inf"
printf '[Volume Info]\nName=%s\nIconFile=cdstart.png\n' "$label" >"$medium/.xdg-volume-info"
cat >"$medium/autorun" <<'SCRIPT'
#!/bin/sh
# Starts the start menu of this medium, the program cdstart beside this file.
# A Linux desktop offers to run this file when the medium is mounted, with
# the medium's root as the working folder.
case $0 in
  */*) exec "${0%/*}/cdstart" ;;
  *) exec ./cdstart ;;
esac
SCRIPT
chmod 0644 "$medium"/{cdstart.exe,cdstart.ico,cdstart.png,autorun.inf,.xdg-volume-info}
chmod 0755 "$medium"/{cdstart,autorun}
# The program signed, the checksum list, its signature, the dates.
seal_medium "$medium" "$tree_stage" "$sign_key"

# The image, owned by root as on any disc. ISO level 3: a file over 4 GiB is
# stored in several extents (read by Linux, and by Windows from XP on).
# "stdio:" takes the path as a file wherever it lies (/dev/shm too). The
# dates are the medium's own, and the order of files and their numbers
# follow the names, so two runs write the same bytes.
mapfile -t dates < <(iso_dates)
if ! xorriso -report_about SORRY -abort_on FAILURE -return_with SORRY 32 \
       -outdev "stdio:$image_stage/medium.iso" -volid "$label" -rockridge on -joliet on \
       -compliance iso_9660_level=3 "${dates[@]}" -map "$medium" / -chown_r 0 / -- -chgrp_r 0 / -- \
       -commit >"$errors" 2>&1; then
  fail "xorriso could not write the image: $(grep -m 1 -E 'FAILURE|SORRY|FATAL' "$errors" ||
                                            tail -n 1 "$errors")"
fi

# What Windows reads is the Joliet tree, where xorriso shortens names that are
# too long, replaces characters Joliet cannot hold and leaves out paths that
# are too long, with no more than a warning. Each name must come through as
# it is in the Rock Ridge tree.
names() {  # names IMAGE TREE-KIND: every path of that tree, sorted
  xorriso -report_about SORRY -read_fs "$2" -indev "stdio:$1" -find / -- 2>/dev/null | sort
}
lost=$(comm -23 <(names "$image_stage/medium.iso" any) <(names "$image_stage/medium.iso" norock) |
       head -n 1)
[ -z "$lost" ] ||
  fail "$lost cannot keep its name on Windows: Joliet holds names of up to 64 characters," \
       "none of * / : ; ? \\, in paths of up to 240 characters"

# Into place: the tree by two renames (the old one aside, the new one in),
# the image by one.
if [ -n "$tree" ]; then
  if [ -e "$tree" ]; then
    mv -T -- "$tree" "$tree_stage/previous" || fail "cannot move the old $(quote "$tree") aside"
  fi
  mv -T -- "$medium" "$tree" || fail "cannot move the medium to $(quote "$tree")"
fi
mv -f -- "$image_stage/medium.iso" "$image" || fail "cannot move the image to $(quote "$image")"
done_ok=true

echo "$me: the medium's date: $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC') ($epoch_from)"
echo "medium $label: $(du -sh --apparent-size "$image" | cut -f 1) image $image${tree:+, tree $tree/}"
