#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, web content, integration under
# Xvfb, metadata validation, the update offer against a local HTTPS site, the sanitizer
# configuration, and the portable core with clang and libc++.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

echo "== web content tests"
node --test "$root/tests/web/"

echo "== page tests in a real browser engine"
node --test --test-concurrency=1 "$root/tests/page/"

echo "== build and tests"
"$root/scripts/build.sh" -DQPRISM_WERROR=ON
ctest --test-dir "${QPRISM_BUILD_DIR:-$root/build}" --output-on-failure -j1

echo "== update offer against a local HTTPS site (its own build)"
"$root/tests/acceptance/update_offer.sh" "$root/build-acceptance"

echo "== sanitizer configuration"
"$root/scripts/ci-sanitizers.sh"

echo "== the portable core with clang and libc++"
"$root/scripts/ci-clang.sh"
