# Signing for tools/make_medium.sh, which sources this file and provides
# fail() and quote(): the Windows program with Authenticode (osslsigncode),
# the checksum list with a detached CMS signature (openssl cms), both with
# the vendor's one code-signing key and certificate.
#
# The key is either a PKCS#12 file (key and certificates in one), or a PEM
# key with a PEM file of certificates, the signing one first and then the
# chain up to (not necessarily including) the root. A password comes from a
# file or from CDSTART_SIGN_PASSWORD, never from the command line: every
# user of the machine can read the command lines of all processes (ps). It
# stays in this shell's memory and reaches openssl and osslsigncode through
# a pipe (printf is a shell builtin, so it is never an argument of a
# program either).
#
#   signing_prepare KEY CERT PASS-FILE TIMESTAMP-URL EPOCH
#       checks everything that can be checked before anything is written,
#       and refuses what cannot work (fail)
#   sign_program FILE   signs a Windows program in place
#   sign_list FILE      writes FILE.p7s beside FILE

signing_prepare() {
  sign_key=$1 sign_cert=$2 sign_pass_file=$3 sign_timestamp=$4 sign_epoch=$5
  command -v osslsigncode >/dev/null ||
    fail "osslsigncode is not installed (Debian: apt-get install osslsigncode)"
  command -v openssl >/dev/null || fail "openssl is not installed (Debian: apt-get install openssl)"
  readable "$sign_key" "signing key"
  if head -c 4096 "$sign_key" | grep -q -- '-----BEGIN'; then
    sign_kind=pem
    [ -n "$sign_cert" ] ||
      fail "the PEM key $(quote "$sign_key") needs its certificate (--sign-cert)"
    readable "$sign_cert" "certificate"
  else
    sign_kind=pkcs12
    [ -z "$sign_cert" ] ||
      fail "$(quote "$sign_key") is a PKCS#12 file, which carries its own certificates; --sign-cert is for a PEM key"
  fi
  sign_password=
  if [ -n "$sign_pass_file" ]; then
    readable "$sign_pass_file" "password file"
    IFS= read -r sign_password <"$sign_pass_file" || [ -n "$sign_password" ]
  elif [ -n "${CDSTART_SIGN_PASSWORD+set}" ]; then
    sign_password=$CDSTART_SIGN_PASSWORD
  fi
  case $sign_timestamp in
    ''|http://?*|https://?*) ;;
    *) fail "the time-stamp server $(quote "$sign_timestamp") is not an http:// or https:// address" ;;
  esac

  local log leaf key_public
  log=$(mktemp) || fail "cannot create a temporary file"
  # The signing certificate and the public half of the key, each read with
  # the password where one is needed.
  if [ $sign_kind = pkcs12 ]; then
    if ! leaf=$(with_password openssl pkcs12 -in "$sign_key" -passin "$(password_source)" \
                  -nokeys -clcerts 2>"$log"); then
      rm -f "$log"
      if [ -z "$sign_password" ]; then
        fail "the PKCS#12 file $(quote "$sign_key") cannot be opened without its password" \
             "(--sign-pass-file or CDSTART_SIGN_PASSWORD), or it is no PKCS#12 file"
      fi
      fail "wrong password for $(quote "$sign_key"), or it is no PKCS#12 file"
    fi
    key_public=$(with_password openssl pkcs12 -in "$sign_key" -passin "$(password_source)" \
                   -nocerts -nodes 2>/dev/null |
                 openssl pkey -pubout 2>/dev/null)
    sign_chain=$(with_password openssl pkcs12 -in "$sign_key" -passin "$(password_source)" \
                   -nokeys -cacerts 2>/dev/null)
  else
    if ! key_public=$(with_password openssl pkey -in "$sign_key" -passin "$(password_source)" \
                        -pubout 2>"$log"); then
      if [ -z "$sign_password" ] && grep -q 'bad decrypt\|empty password' "$log"; then
        rm -f "$log"
        fail "the key $(quote "$sign_key") is encrypted: give its password" \
             "(--sign-pass-file or CDSTART_SIGN_PASSWORD)"
      elif grep -q 'bad decrypt\|wrong password' "$log"; then
        rm -f "$log"
        fail "wrong password for the key $(quote "$sign_key")"
      fi
      rm -f "$log"
      fail "$(quote "$sign_key") holds no private key that openssl can read"
    fi
    leaf=$(openssl x509 -in "$sign_cert" 2>/dev/null) ||
      { rm -f "$log"; fail "$(quote "$sign_cert") holds no PEM certificate"; }
    # The chain: every certificate after the first.
    sign_chain=$(awk '/-----BEGIN CERTIFICATE-----/ {n++} n > 1' "$sign_cert")
  fi
  rm -f "$log"
  sign_leaf=$leaf
  [ -n "$leaf" ] || fail "$(quote "$sign_key") holds no certificate"
  [ -n "$key_public" ] || fail "$(quote "$sign_key") holds no private key"
  [ "$key_public" = "$(openssl x509 -pubkey -noout <<<"$leaf")" ] ||
    fail "the signing key does not belong to the certificate ($(subject))"

  # What Windows would reject anyway: a certificate out of its time (without
  # a time stamp Windows checks it at the time the program is started) or
  # one that is not for signing code.
  local expiry start
  expiry=$(openssl x509 -noout -enddate <<<"$leaf" | sed 's/^notAfter=//')
  openssl x509 -noout -checkend 0 <<<"$leaf" >/dev/null ||
    fail "the certificate ($(subject)) expired on $expiry"
  start=$(openssl x509 -noout -startdate <<<"$leaf" | sed 's/^notBefore=//')
  [ "$(date -d "$start" +%s)" -le "$(date +%s)" ] ||
    fail "the certificate ($(subject)) is not valid before $start"
  local usage
  usage=$(openssl x509 -noout -ext extendedKeyUsage <<<"$leaf" 2>/dev/null)
  [ -z "$usage" ] || grep -q 'Code Signing' <<<"$usage" ||
    fail "the certificate ($(subject)) is not for signing code (its extended key usage:" \
         "$(tail -n +2 <<<"$usage" | sed 's/^ *//' | tr '\n' ' ' | sed 's/ $//'))"
}

readable() {  # readable FILE WHAT
  [ -e "$1" ] || fail "there is no $2 $(quote "$1")"
  [ -f "$1" ] && head -c 1 -- "$1" >/dev/null 2>&1 || fail "cannot read the $2 $(quote "$1")"
}
# A command with the password readable on its file descriptor 3, where
# openssl's -passin "$(password_source)" finds it (openssl takes an empty
# pipe for a failure to read, so no password is given as an empty one).
with_password() { "$@" 3< <(printf '%s' "$sign_password"); }
password_source() { if [ -n "$sign_password" ]; then echo fd:3; else echo pass:; fi; }
subject() { openssl x509 -noout -subject -nameopt oneline <<<"$sign_leaf" | sed 's/^subject= *//'; }

# Authenticode with SHA-256. Without a time-stamp server the signing time
# is the medium's date rather than now, so that the same sources and key
# give the same signed program; with one, the server's time stamp keeps the
# signature valid after the certificate has expired.
sign_program() {
  local file=$1 options=(-h sha256) log
  if [ -n "$sign_timestamp" ]; then
    options+=(-ts "$sign_timestamp")
  else
    options+=(-time "$sign_epoch")
  fi
  if [ $sign_kind = pkcs12 ]; then
    options+=(-pkcs12 "$sign_key")
  else
    options+=(-certs "$sign_cert" -key "$sign_key")
  fi
  log=$(mktemp) || fail "cannot create a temporary file"
  if ! osslsign sign "${options[@]}" -in "$file" -out "$file.signed" >"$log" 2>&1; then
    rm -f "$file.signed"
    local reason
    reason=$(grep -v -e '^Failed$' -e '^$' "$log" | grep -m 1 -i -e 'timestamp\|time-stamp\|curl\|connect' ||
             grep -v -e '^Failed$' -e '^$' "$log" | head -n 1)
    rm -f "$log"
    fail "osslsigncode could not sign $(basename "$file")${sign_timestamp:+ (time-stamp server $sign_timestamp)}: $reason"
  fi
  rm -f "$log"
  # osslsigncode writes under the umask; the medium's modes are its own.
  mv -f -- "$file.signed" "$file" && chmod 0644 -- "$file" || fail "cannot write $(quote "$file")"
}

# osslsigncode reads a password from the file -readpass names: here a pipe,
# which it opens by its /dev/fd name. It takes an empty one for a failure.
osslsign() {
  if [ -n "$sign_password" ]; then
    osslsigncode "$@" -readpass <(printf '%s' "$sign_password")
  else
    osslsigncode "$@"
  fi
}

# A detached CMS (PKCS#7) signature, DER, the usual .p7s: it carries the
# signing certificate and its chain, so whoever trusts the vendor's
# certificate for the programs can check the list with the same trust, with
# nothing but openssl. No signed attributes: they would hold the time of
# signing, and the signed medium could not be reproduced.
sign_list() {
  if [ -n "$sign_chain" ]; then
    cms_sign "$1" -certfile <(printf '%s\n' "$sign_chain")
  else
    cms_sign "$1"
  fi
}
cms_sign() {  # cms_sign FILE [OPTIONS]
  local file=$1
  shift
  with_password openssl cms -sign -binary -noattr -md sha256 -outform DER -in "$file" \
    -signer <(printf '%s\n' "$sign_leaf") "$@" -inkey "$sign_key" -passin "$(password_source)" \
    -out "$file.p7s" 2>/dev/null || fail "openssl could not sign $(basename "$file")"
}
