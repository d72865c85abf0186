#!/usr/bin/env bash
# Fails when a file under src/form includes a Qt or Windows header: the form
# layer is the window's behaviour without a toolkit, built and tested where
# neither exists (the sanitizer trees, the Windows binding's own build).
#   scripts/check-form-includes.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/src/form}
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
# Qt's headers: <QWidget>, <QtCore/qobject.h> (case matters:
# <queue> is the standard library's).
qt="${include}(Q[A-Za-z]*[>/\"]|Qt[A-Za-z]*/)"
# The Windows API's, in whatever case they are written.
windows="${include}(windows|windef|winbase|winuser|wingdi|commctrl|commdlg|richedit|shellapi|shlobj|objbase)\.h"
found=$( (grep -rnE --include='*.h' --include='*.cpp' "$qt" "$folder" || true)
  (grep -rniE --include='*.h' --include='*.cpp' "$windows" "$folder" || true))
if [ -n "$found" ]; then
  echo "src/form must not include a Qt or Windows header:" >&2
  echo "$found" >&2
  exit 1
fi
echo "src/form includes no Qt or Windows header"
