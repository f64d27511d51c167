#!/usr/bin/env bash
# Runs the benchmarks that measure the performance aims, `runs` times, and
# prints only their summary lines (see bench/README.md).
# Usage: bench/run_aims.sh [build folder, default build-rel] [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-rel}
RUNS=${2:-3}
aims=(
  "project_memory_bench:BM_LoadedProjectMemory"
  "calc_project_bench:BM_Calculate"
  "collection_bench:BM_CollectionVersusZlib"
  "db_estimate_bench:Versus"
  "db_document_tree_bench:BM_LoadTreeLayerVersusBare"
  "carriage_fee_bench:BM_CarriageFeesVersusInterpolation"
  "machine_calc_read_bench:BM_MachineCalcsVersusBareReads"
  "rate_body_decode_bench:BM_RateBodiesVersusBareBlobs"
  "rate_search_bench:BM_SearchVersusBareStatement"
  "price_lookup_cache_bench:BM_PriceLookupsWithAndWithoutCache"
  "price_nabor_bench:BM_PriceSetVersusMap"
  "price_set_totals_bench:BM_SupplyAndStatementTotalsVersusLoop"
  "price_set_store_bench:BM_PriceSetThroughOptprgfVersusBare"
  "start_bench:BM_"
)
for run in $(seq 1 "$RUNS"); do
  echo "== run $run"
  for aim in "${aims[@]}"; do
    program=${aim%%:*}
    filter=${aim#*:}
    "$BUILD/bench/$program" --benchmark_filter="$filter" | grep -v -E '^(BM_|-|Benchmark|Run on|Load Average|CPU Caches|  L[123]|\*\*\*WARNING|[0-9]{4}-)' || true
  done
done
