#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/<name>_fuzz.cpp; clang, libFuzzer, ASan + UBSan) and runs each
# for a bounded time: first its saved crash inputs (tests/fuzz_regressions/<name>/, each run
# once), then fresh mutations from its seeds (fuzz/corpus/<name>/). Any crash, leak, sanitizer
# report or timeout fails the script; new crash inputs land in build/fuzz/crashes/<name>/.
#   FUZZ_SECONDS  seconds per target (default: 240 s shared by the targets, 25 s each at most
#                 and 10 at least, so CI's time stays bounded as targets are added; at most 60)
#   FUZZ_TARGETS  names to run (default: every target found), e.g. "replay prefs"
#   FUZZ_JOBS     build jobs (default: the machine's cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

targets=${FUZZ_TARGETS:-$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)}
count=$(wc -w <<<"$targets")
shared=$((240 / (count > 0 ? count : 1)))
((shared <= 25)) || shared=25
((shared >= 10)) || shared=10
seconds=${FUZZ_SECONDS:-$shared}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then seconds=$shared; fi
((seconds <= 60)) || seconds=60

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_JOBS:-$(nproc)}"

failed=()
for name in $targets; do
  bin=build/fuzz/${name}_fuzz
  [ -x "$bin" ] || { echo "fuzz: no target $bin" >&2; failed+=("$name"); continue; }
  regressions=tests/fuzz_regressions/$name
  work=build/fuzz/corpus/$name          # what this run learns; the seeds stay as they are
  crashes=build/fuzz/crashes/$name/
  mkdir -p "$work" "$crashes"
  echo "== fuzz $name: saved inputs, then ${seconds}s of mutations"
  if compgen -G "$regressions/*" >/dev/null; then
    if ! "$bin" -runs=1 "$regressions"/* >"build/fuzz/$name-regressions.log" 2>&1; then
      tail -n 40 "build/fuzz/$name-regressions.log" >&2
      failed+=("$name (saved input)")
      continue
    fi
  fi
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes" "$work" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build/fuzz/$name.log" | sed "s/^/  /"
  else
    tail -n 40 "build/fuzz/$name.log" >&2
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
  exit 1
fi
echo "fuzz: every target ran clean"
