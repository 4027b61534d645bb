#!/usr/bin/env bash
# The third CI configuration: the portable core (every library the toolkit backend does not need)
# and its unit tests, built with clang and LLVM's libc++ with warnings as errors into build-clang/
# (or $QPRISM_CLANG_BUILD_DIR), then the unit tests run. The cheap proof that the core stays
# portable to a system whose compiler and standard library are these. GoogleTest is built in the
# tree from Debian's source package, against libc++ (tests/CMakeLists.txt). libc++'s own
# assertions are on (_LIBCPP_DEBUG=0 is libc++ 14's spelling of them; it keeps the library's ABI),
# so a misuse of the library (an index past the end, an empty container's front) ends the test
# instead of passing by chance.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QPRISM_CLANG_BUILD_DIR:-$root/build-clang}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-stdlib=libc++ -D_LIBCPP_DEBUG=0" \
  -DQPRISM_CORE_ONLY=ON -DQPRISM_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j1 -L unit
