#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a fixed time over its committed
# corpus (the regression inputs among them), all three at once; the plain
# schedule (-entropic=0), as its bookkeeping would take most of a short run
# over corpora this size. Fails on any
# finding; the input that found it is left in the build directory's
# artifacts/. New inputs go to a scratch directory, never to the corpus.
#   KL_FUZZ_SECONDS  time per target (default 45)
#   KL_FUZZ_BUILD    build directory (default build/fuzz)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${KL_FUZZ_BUILD:-$here/../build/fuzz}"
seconds="${KL_FUZZ_SECONDS:-45}"

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

targets=(text host gen)
declare -A max_len=([text]=4096 [host]=4096 [gen]=1024)
declare -A extra=([text]="-dict=$here/rust.dict" [host]="" [gen]="")
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  "$build/fuzz_$t" "$scratch/$t" "$here/corpus/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}" \
    -entropic=0 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" ${extra[$t]} \
    >"$scratch/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for k in "${!targets[@]}"; do
  t="${targets[$k]}"
  if wait "${pids[$k]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$t.log")"
    echo "fuzz_$t: ${runs:-?} executions in ${seconds} s, no finding"
  else
    status=1
    echo "fuzz_$t: FINDING"
    grep -v '^#[0-9]' "$scratch/$t.log" | tail -n 60
  fi
done
exit "$status"
