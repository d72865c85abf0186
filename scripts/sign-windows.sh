#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, SHA-256) with osslsigncode:
#   scripts/sign-windows.sh FILE...
# The certificate and its key come from the environment, never from the
# repository:
#   LUMORA_SIGN_CERT           a PKCS#12 file (.p12/.pfx) with the key and chain
#   LUMORA_SIGN_PASSWORD       its password (optional); handed to osslsigncode
#                              in a file of mode 0600 in a private temporary
#                              folder, never on a command line or in a log
#   LUMORA_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional;
#                              without it the signatures carry no time stamp)
# scripts/package-windows.sh calls it when LUMORA_SIGN_CERT is set.
set -euo pipefail
set +x  # the password never reaches a trace

[ $# -gt 0 ] || { echo "usage: sign-windows.sh FILE..." >&2; exit 2; }
cert=${LUMORA_SIGN_CERT:-}
[ -n "$cert" ] || { echo "sign-windows: LUMORA_SIGN_CERT is not set" >&2; exit 1; }
[ -f "$cert" ] && [ -r "$cert" ] ||
  { echo "sign-windows: cannot read the certificate $cert" >&2; exit 1; }
command -v osslsigncode >/dev/null ||
  { echo "sign-windows: osslsigncode not found (scripts/install-deps.sh)" >&2; exit 1; }

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(-pkcs12 "$cert" -h sha256 -n Lumora -i https://lumora.example.org/)
if [ -n "${LUMORA_SIGN_PASSWORD:-}" ]; then
  # printf is a shell builtin: the password is on no process's command line.
  printf '%s' "$LUMORA_SIGN_PASSWORD" >"$work/password"
  args+=(-readpass "$work/password")
fi
if [ -n "${LUMORA_SIGN_TIMESTAMP_URL:-}" ]; then
  args+=(-ts "$LUMORA_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
  [ -f "$file" ] || { echo "sign-windows: no file $file" >&2; exit 1; }
  signed=$work/signed
  rm -f "$signed"
  if ! osslsigncode sign "${args[@]}" -in "$file" -out "$signed" >"$work/log" 2>&1; then
    echo "sign-windows: cannot sign $file:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  # In place, keeping the file's mode: makensis reads its output back.
  cat "$signed" >"$file"
done
