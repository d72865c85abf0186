#!/usr/bin/env bash
# A throw-away code-signing certificate for the signing tests: a certificate
# authority of its own and a signer it issued, valid for two days.
#   make_test_certificate.sh DIR PASSWORD_FILE
# writes DIR/ca.pem (the authority, to trust when verifying) and
# DIR/signer.p12 (the signer's key and chain, encrypted with the password in
# PASSWORD_FILE). DIR must exist and be the caller's alone.
set -euo pipefail
dir=$1
pass=$2
cd "$dir"
umask 077
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
  -subj "/CN=Lumora test authority" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=Lumora test signer" 2>/dev/null
printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
  extendedKeyUsage=codeSigning >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.pem 2>/dev/null
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
  -passout "file:$pass" -out signer.p12
rm -f ca.key signer.key signer.csr signer.ext ca.srl
