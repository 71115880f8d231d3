#!/bin/bash
# Prints the Debian mirror that this machine's apt sources use (the first
# one that serves the main archive), for the tools that fetch from other
# suites: a local mirror or proxy keeps working for them too.
set -euo pipefail
for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  case $file in
    *.sources) uris=$(sed -n 's/^URIs:[[:space:]]*//p' "$file") ;;
    *) uris=$(sed -n 's/^deb\(-src\)\?[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\3/p' "$file") ;;
  esac
  for uri in $uris; do
    case $uri in
      */debian-security*|*/debian-ports*) ;;
      */debian|*/debian/) echo "${uri%/}"; exit 0 ;;
    esac
  done
done
echo http://deb.debian.org/debian
