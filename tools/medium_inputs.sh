# The checks of tools/make_medium.sh on what it is given, before it writes
# anything: sourced by it, which provides fail(), quote() and me, and the
# variables its command line sets. Each check refuses what cannot make a
# good medium with one line (fail), and returns when all is well.
#
#   check_label       the volume label
#   check_programs    the Windows and the Linux program
#   check_product     the product folder (sets product to its full path)
#   check_outputs     the image and the tree (sets both to full paths)

# The medium's own files, and the names that Linux desktops would run in
# place of its autorun; none may come from the product folder.
own_names=(cdstart.exe cdstart autorun.inf cdstart.ico autorun .xdg-volume-info cdstart.png
           SHA256SUMS SHA256SUMS.p7s)
rival_autoruns=(.autorun autorun.sh)

# ISO 9660's volume label: 1 to 32 characters of A-Z, 0-9 and _.
check_label() {
  if [ -z "$label" ]; then
    fail "the label is empty; ISO 9660 takes 1 to 32 characters of A-Z, 0-9 and _"
  elif [ ${#label} -gt 32 ]; then
    fail "the label $(quote "$label") has ${#label} characters; ISO 9660 holds at most 32"
  elif [[ ! $label =~ ^[A-Z0-9_]+$ ]]; then
    fail "the label $(quote "$label") may hold only A-Z, 0-9 and _ (ISO 9660), up to 32 characters"
  elif [ ${#label} -gt 16 ]; then
    echo "$me: note: where Windows does not read autorun.inf it shows the label's first 16" \
         "characters (Joliet's limit)" >&2
  fi
}

# The machine a Windows program is made for: the PE header's machine field
# (0x14c i386, 0x8664 x86-64), behind the "PE\0\0" that offset 0x3c points to.
pe_machine() {
  local offset
  [ "$(head -c 2 "$1" 2>/dev/null)" = MZ ] || return 0
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 0
  [ "$(od -An -tx1 -j"$offset" -N4 "$1" 2>/dev/null | tr -d ' ')" = 50450000 ] || return 0
  case $(od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' ') in
    014c) echo i386 ;;
    8664) echo x86-64 ;;
  esac
}
# The Windows program must be one (a 64-bit one only with a note); the Linux
# one an ELF file.
check_programs() {
  [ -f "$windows" ] || fail "no Windows program at $(quote "$windows")"
  case $(pe_machine "$windows") in
    i386) ;;
    x86-64) echo "$me: note: $(quote "$windows") is a 64-bit program; this medium starts" \
                 "only on 64-bit Windows" >&2 ;;
    *) fail "$(quote "$windows") is not a Windows program (--windows names cdstart.exe)" ;;
  esac
  [ -f "$linux" ] || fail "no Linux program at $(quote "$linux")"
  [ "$(od -An -tx1 -N4 "$linux" 2>/dev/null | tr -d ' ')" = 7f454c46 ] ||
    fail "$(quote "$linux") is not a Linux program (--linux names cdstart)"
}

# Every entry, in order, links followed as the copy follows them: only files
# and folders, no two names in one folder that differ only in letter case
# (Windows would show one of them), no control characters. Reads find's
# complaints through the file that errors names.
check_product() {
  local path name kind key own rival installer=false
  local -A seen=()
  [ -e "$product" ] || fail "there is no product folder $(quote "$product")"
  [ -d "$product" ] || fail "the product folder $(quote "$product") is not a folder"
  product=$(cd "$product" && pwd -P) || fail "cannot enter the product folder $(quote "$product")"
  while IFS= read -r -d '' path; do
    name=${path##*/}
    [[ $name == *[[:cntrl:]]* ]] &&
      fail "the product folder holds $(quote "$path"), a name with a control character"
    if [ -f "$product/$path" ]; then
      kind=file
    elif [ -d "$product/$path" ]; then
      kind=folder
    elif [ -L "$product/$path" ]; then
      fail "the product folder holds $(quote "$path"), a link to nothing"
    else
      fail "the product folder holds $(quote "$path"), which is neither a file nor a folder"
    fi
    key=${path,,}
    if [ -n "${seen[$key]+set}" ]; then
      fail "the product folder holds $(quote "${seen[$key]}") and $(quote "$path"), names that" \
           "differ only in letter case (Windows would show only one of them)"
    fi
    seen[$key]=$path
    [ "$path" = "$name" ] || continue
    for own in "${own_names[@]}"; do
      [ "$key" = "${own,,}" ] && fail "the product folder holds $(quote "$path"); the medium makes" \
                                  "its own $own (remove it from the product folder)"
    done
    for rival in "${rival_autoruns[@]}"; do
      [ "$key" = "$rival" ] && fail "the product folder holds $(quote "$path"), which Linux" \
                                    "desktops would run in place of the medium's autorun"
    done
    [ "$key" = inst.exe ] && [ $kind = file ] && installer=true
  done < <(find -L "$product" -mindepth 1 -printf '%P\0' 2>"$errors" | sort -z)
  if [ -s "$errors" ]; then
    fail "cannot read the product folder: $(head -n 1 "$errors" | sed 's/^find: //')"
  fi
  $installer || fail "the product folder $(quote "$product") holds no installer INST.EXE" \
                     "(in any letter case)"
}

inside() { case "$1/" in "$2"/*) return 0 ;; esac; return 1; }  # inside PATH FOLDER
# Neither output may hold the product folder or lie in it, and what an output
# replaces must be a medium already.
check_outputs() {
  local output
  image=$(realpath -m -- "$image")
  [ -z "$tree" ] || tree=$(realpath -m -- "$tree")
  for output in "$image" ${tree:+"$tree"}; do
    inside "$output" "$product" &&
      fail "the output $(quote "$output") would lie inside the product folder and go onto the next medium"
    inside "$product" "$output" &&
      fail "the product folder lies inside the output $(quote "$output"), which is replaced as a whole"
  done
  [ -n "$tree" ] && inside "$image" "$tree" &&
    fail "the image $(quote "$image") would lie inside the tree $(quote "$tree")"
  if [ -e "$image" ] || [ -L "$image" ]; then
    [ -f "$image" ] && [ ! -L "$image" ] || fail "$(quote "$image") exists and is not a file"
    # Replaced only when it is an image already (or empty): never someone's other file.
    [ ! -s "$image" ] || [ "$(od -An -c -j32769 -N5 "$image" 2>/dev/null | tr -d ' ')" = CD001 ] ||
      fail "$(quote "$image") exists and is not an ISO 9660 image; it is left as it is"
  fi
  if [ -n "$tree" ] && { [ -e "$tree" ] || [ -L "$tree" ]; }; then
    [ -d "$tree" ] && [ ! -L "$tree" ] || fail "$(quote "$tree") exists and is not a folder"
    # Replaced only when it is a medium already (or empty).
    [ -z "$(ls -A "$tree")" ] || { [ -f "$tree/autorun.inf" ] && [ -f "$tree/cdstart.exe" ]; } ||
      fail "$(quote "$tree") exists and holds no medium; it is left as it is"
  fi
}
