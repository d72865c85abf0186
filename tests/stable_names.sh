#!/usr/bin/env bash
# The names ctest lists for the tests of a build tree are the same in every
# build and say what each case is: none holds a case's printed value
# ("# GetParam() = 72-byte object <...>", bytes and pointers that differ
# between two builds of one commit), and no table case is named by its index
# alone ("Cases/Suite.Test/3"), which moves when a row is added.
#   stable_names.sh BUILD_DIR
set -euo pipefail
names=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "stable_names: ctest lists no tests in $1" >&2; exit 1; }
bad=$(grep -E 'GetParam\(\)|/[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "stable_names: names with a printed value or a bare index (lumora_gtest," \
    "tests/support/case_names.h):" >&2
  echo "$bad" >&2
  exit 1
fi
