// Writing and reading back 100,000 small tagged blocks.
#include <benchmark/benchmark.h>

#include "core/stream/tagged.h"

namespace {

void BM_TaggedWriteRead100k(benchmark::State& state) {
  using namespace orven;
  TMemoryStream out, payload, block;
  for (auto _ : state) {
    out.Clear();
    for (int i = 0; i < 100000; ++i) {
      payload.Clear();
      payload.WriteValue<std::int32_t>(i);
      payload.WriteValue<double>(i * 1.5);
      StrToStream(payload, "Бетон М200");
      WriteTaggedBlock(payload, out, static_cast<std::int16_t>(i % 50));
    }
    WriteTaggedEndMark(out);
    out.SetPosition(0);
    std::int64_t sum = 0;
    while (ReadTaggedBlock(out, block) != -1) sum += block.ReadValue<std::int32_t>();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.SetBytesProcessed(state.iterations() * out.Size() * 2);
}
BENCHMARK(BM_TaggedWriteRead100k)->Unit(benchmark::kMillisecond);

}  // namespace
