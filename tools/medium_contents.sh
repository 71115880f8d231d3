# The medium's dates and its checksum list, for tools/make_medium.sh, which
# sources this file and provides fail(). The same product folder, label and
# sources must give the same bytes, tree and image alike, whenever and
# wherever the medium is made, so that anyone can check a medium against
# one made from the same sources (reproducible-builds.org).
#
#   medium_epoch REPOSITORY   sets epoch (seconds) and epoch_from (where it
#                             came from)
#   clamp_dates FOLDER        no date in FOLDER later than the epoch
#   write_checksums FOLDER OUTPUT   the sha256sum list of every file in FOLDER
#   iso_dates                 xorriso's options for the image's own dates
#   seal_medium FOLDER SCRATCH [KEY]   the last steps on the tree (below)

# The time the medium carries wherever a date cannot be left out: where it
# is set and not empty, SOURCE_DATE_EPOCH (the convention every reproducible
# build follows), else the time of the last commit of the sources, else (a source
# tarball, which git archive writes with the commit's time on every file)
# the time of the newest source file.
medium_epoch() {
  local repository=$1
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]{1,11}$ ]] ||
      fail "SOURCE_DATE_EPOCH is $(quote "$SOURCE_DATE_EPOCH"), not a number of seconds since 1970"
    epoch=$((10#$SOURCE_DATE_EPOCH)) epoch_from=SOURCE_DATE_EPOCH
  elif epoch=$(git -C "$repository" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    epoch_from="the last commit"
  else
    epoch=$(find "$repository" -mindepth 1 \( -path "$repository/build*" -o -name .git \) -prune \
              -o -type f -printf '%Ts\n' 2>/dev/null | sort -n | tail -n 1)
    [ -n "$epoch" ] || fail "no date for the medium: no SOURCE_DATE_EPOCH, no git checkout and" \
                            "no source file in $(quote "$repository")"
    epoch_from="the newest source file; no SOURCE_DATE_EPOCH and no git checkout"
  fi
}

# The product's files keep their dates where they are older than the epoch:
# they are the vendor's. Anything newer (what this run writes, files just
# checked out or copied) takes the epoch's.
clamp_dates() {
  find "$1" -newermt "@$epoch" -exec touch -h -d "@$epoch" -- {} + 2>/dev/null ||
    fail "cannot set the dates of the files in $(quote "$1")"
}

# In the format sha256sum -c reads, one line a file, paths relative to the
# medium's root, sorted by their bytes. sha256sum escapes a name with a
# backslash or a line break in it and reads it back the same way.
write_checksums() {
  (cd "$1" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 -r sha256sum --) >"$2" ||
    fail "cannot write the checksum list of $(quote "$1")"
}

# The volume's creation and modification dates, and every file's three,
# from the epoch and the files (which clamp_dates settled): a file's access
# and change times would otherwise say when this run read it.
iso_dates() {
  printf '%s\n' -volume_date uuid "$(date -u -d "@$epoch" +%Y%m%d%H%M%S00)" \
    -volume_date all_file_dates set_to_mtime -iso_nowtime "=$epoch"
}

# The last steps on the tree: the Windows program signed where a key is
# given (tools/medium_signing.sh), then the checksum list of everything
# else, written outside the tree so that it does not list itself, and its
# signature; then the dates.
seal_medium() {  # seal_medium FOLDER SCRATCH-FOLDER [KEY]
  [ -z "${3:-}" ] || sign_program "$1/cdstart.exe"
  write_checksums "$1" "$2/SHA256SUMS"
  mv -- "$2/SHA256SUMS" "$1/SHA256SUMS" || fail "cannot write into $(quote "$1")"
  [ -z "${3:-}" ] || sign_list "$1/SHA256SUMS"
  chmod 0644 "$1"/SHA256SUMS*
  clamp_dates "$1"
}
