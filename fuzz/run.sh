#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#
#   fuzz/run.sh [seconds per target]      (default: $FUZZ_SECONDS, else 60)
#
# Each target first replays its regression cases (fuzz/regressions/<target>/),
# then fuzzes a scratch copy of its committed seeds (fuzz/corpus/, plus the
# bundled examples), so the committed corpus is never written. Prints each
# target's executions; exits non-zero on any finding, leaving the input that
# found it under <build dir>/fuzz-findings/.
set -euo pipefail

seconds=${1:-${FUZZ_SECONDS:-60}}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
fuzz=$root/fuzz
targets=(ini_reader parse_integer waretab reltab check decompile)

# Memory-backed when possible: the conversions create and truncate their
# files tens of thousands of times a second. The targets' own scratch
# directories go below it too, so nothing outlives the run.
scratch=$(mktemp -d -p "$(test -w /dev/shm && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
         -DTABS_FUZZ=ON -DTABS_TESTS=OFF &&
       cmake --build "$build" --target "${targets[@]/#/fuzz_}"; } >"$scratch/build.log" 2>&1; then
  cat "$scratch/build.log"
  echo "fuzz targets: build failed"
  exit 1
fi
findings=$build/fuzz-findings
mkdir -p "$findings"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

# Seed directories and files for a target, one a line.
seeds() {
  case $1 in
    ini_reader) echo "$fuzz/corpus/ini_reader"; echo "$fuzz/corpus/waretab"
                echo "$fuzz/corpus/reltab"; find "$root/examples" -maxdepth 1 -type f 2>/dev/null ;;
    waretab) echo "$fuzz/corpus/waretab"; find "$root/examples" -maxdepth 1 -name '*.txt' 2>/dev/null ;;
    reltab) echo "$fuzz/corpus/reltab"; find "$root/examples" -maxdepth 1 -name '*.ini' 2>/dev/null ;;
    check) echo "$fuzz/corpus/check"; echo "$fuzz/corpus/waretab"; echo "$fuzz/corpus/reltab"
           find "$root/examples" -maxdepth 1 -type f \( -name '*.txt' -o -name '*.ini' \) 2>/dev/null ;;
    *) echo "$fuzz/corpus/$1" ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  binary=$build/fuzz/fuzz_$target
  case $target in
    parse_integer) options=(-max_len=128 -dict="$fuzz/dict/integer.dict") ;;
    *) options=(-max_len=4096 -dict="$fuzz/dict/ini.dict") ;;
  esac
  options+=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/$target-")
  log=$scratch/$target.log

  mapfile -t cases < <(find "$fuzz/regressions/$target" -type f 2>/dev/null | sort)
  if ((${#cases[@]} > 0)) && ! "$binary" "${options[@]}" "${cases[@]}" >"$log" 2>&1; then
    echo "fuzz_$target: a regression case fails again:"
    tail -n 40 "$log"
    failed+=("$target")
    continue
  fi

  corpus=$scratch/corpus-$target
  mkdir -p "$corpus"
  while read -r seed; do
    if [[ -d $seed ]]; then cp -- "$seed"/* "$corpus"/ 2>/dev/null || true
    elif [[ -f $seed ]]; then cp -- "$seed" "$corpus/example-$(basename "$seed")"; fi
  done < <(seeds "$target")

  if "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} executions in ${seconds} s, no finding (regression cases: ${#cases[@]})"
  else
    echo "fuzz_$target: FINDING"
    tail -n 60 "$log"
    echo "fuzz_$target: the input is under $findings/; keep it as fuzz/regressions/$target/<name>"
    failed+=("$target")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
