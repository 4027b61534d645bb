#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in fuzz/build and runs each for the given seconds
# (default 300). Findings land in fuzz/build/<target>-crashes.
set -euo pipefail
seconds=${1:-300}
here=$(cd "$(dirname "$0")" && pwd)
src="$here/../src"
out="$here/build"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I "$src")

clang++ "${flags[@]}" "$here/feed_fuzzer.cpp" "$src/updates/feed.cpp" "$src/updates/feed_limits.cpp" "$src/updates/addresses.cpp" -o "$out/feed_fuzzer"
clang++ "${flags[@]}" "$here/version_fuzzer.cpp" "$src/updates/version.cpp" -o "$out/version_fuzzer"

status=0
for target in feed_fuzzer version_fuzzer; do
  corpus="$out/$target-corpus"
  crashes="$out/$target-crashes"
  mkdir -p "$corpus" "$crashes"
  cp -n "$here/seeds/${target%_fuzzer}"/* "$corpus/" 2>/dev/null || true
  echo "== $target for ${seconds}s"
  dict=()
  [[ -f "$here/$target.dict" ]] && dict=(-dict="$here/$target.dict")
  if ! "$out/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$crashes/" -print_final_stats=1 2>"$out/$target.log"; then
    status=1
    echo "FINDING: see $crashes and $out/$target.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+.*DONE' "$out/$target.log" || tail -5 "$out/$target.log"
done
exit $status
