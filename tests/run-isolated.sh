#!/usr/bin/env bash
# Runs one test program in folders of its own, so that no test touches the user's files:
# HOME, the XDG folders, ORVANE_HOME and the runtime folder are fresh and removed afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/orvane-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime" "$root/orvane"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
       XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" ORVANE_HOME="$root/orvane" \
       ORVANE_TEST_ROOT="$root"
"$@"
