# A code-signing PKI of the test's own, made with openssl, for the tests of
# signed media. Source it after lib.sh.
#
#   make_pki FOLDER PASSWORD   writes into FOLDER:
#     ca.pem, ca.key           the CA that the signatures are checked against
#     sign.key, sign.pem       a code-signing key and its certificate, from the CA
#     chain.pem                sign.pem and ca.pem, the signing one first
#     sign.p12                 the key and both certificates, under PASSWORD
#     sign.enc.key             the key in PEM, encrypted with PASSWORD
#     pass, wrong              PASSWORD, and another one, each in a file
#     server.key, server.pem   a certificate for a web server, not for code
#     expired.key, expired.pem a code-signing certificate that expired yesterday
#     other.key                a key that belongs to no certificate
#   Returns non-zero, with openssl's messages in FOLDER/log, if any step fails.

make_pki() {
  local folder=$1 password=$2
  mkdir -p "$folder"
  (
    cd "$folder" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
      -subj "/CN=cdstart test CA" -addext basicConstraints=critical,CA:true \
      -addext keyUsage=critical,keyCertSign &&
      pki_leaf sign codeSigning 30 && pki_leaf server serverAuth 30 &&
      pki_leaf expired codeSigning -1 &&
      openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out other.key &&
      cat sign.pem ca.pem >chain.pem && printf '%s\n' "$password" >pass && echo falsch >wrong &&
      openssl pkcs12 -export -in sign.pem -inkey sign.key -certfile ca.pem -out sign.p12 \
        -passout file:pass &&
      openssl pkey -in sign.key -aes256 -out sign.enc.key -passout file:pass
  ) >"$folder/log" 2>&1
}
pki_leaf() {  # pki_leaf NAME EXTENDED-KEY-USAGE DAYS: NAME.key and NAME.pem, from the CA
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=Tarvolin $1" &&
    printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' \
      "$2" >"$1.ext" &&
    openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days "$3" \
      -extfile "$1.ext" -out "$1.pem"
}

# A valid SHA-256 Authenticode signature on a Windows program, from the CA
# in FOLDER: authenticode_ok FOLDER PROGRAM (osslsigncode's report in
# FOLDER/verify.log).
authenticode_ok() {
  osslsigncode verify -CAfile "$1/ca.pem" -in "$2" >"$1/verify.log" 2>&1 &&
    grep -q '^Signature verification: ok' "$1/verify.log" &&
    grep -q 'Message digest algorithm *: SHA256' "$1/verify.log"
}
