// The windows-1251 codec on the texts it meets: the evaluator's short
// Cyrillic names and codes, and long stored texts (a rate item's name,
// comments) that are mostly Cyrillic or mostly ASCII.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text/cp1251.h"

namespace {

using namespace orven;

const std::vector<std::string>& ShortNames() {
  static const std::vector<std::string> names = {"ИТОГ1.СР", "ЗИМА6", "ЛЕТО6", "АДМИН6", "ВРЕМ6", "ПР1",
                                                 "ТРУДМ",    "ЗПМАШ", "E18-1", "С1-1",   "кг",    "м3"};
  return names;
}

std::string LongText(bool cyrillic) {
  std::string text;
  while (text.size() < 400)
    text +=
        cyrillic ? "Улаштування бетонної підготовки, товщина 100 мм; " : "KB-1 (C25/30) F150 W6, 100 mm; ";
  return text;
}

void BM_ShortNamesToCp1251(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : ShortNames()) benchmark::DoNotOptimize(Utf8ToCp1251(name));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ShortNames().size()));
}
BENCHMARK(BM_ShortNamesToCp1251);

void BM_ShortNamesToUtf8(benchmark::State& state) {
  std::vector<std::string> bytes;
  for (const std::string& name : ShortNames()) bytes.push_back(Utf8ToCp1251(name));
  for (auto _ : state)
    for (const std::string& b : bytes) benchmark::DoNotOptimize(Cp1251ToUtf8(b));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ShortNamesToUtf8);

void BM_ShortNamesUpperCase(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : ShortNames()) benchmark::DoNotOptimize(AnsiUpperCase(name));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ShortNames().size()));
}
BENCHMARK(BM_ShortNamesUpperCase);

void BM_LongTextToCp1251(benchmark::State& state) {
  const std::string text = LongText(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCp1251(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LongTextToCp1251)->Arg(0)->Arg(1);

void BM_LongTextToUtf8(benchmark::State& state) {
  const std::string bytes = Utf8ToCp1251(LongText(state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(Cp1251ToUtf8(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LongTextToUtf8)->Arg(0)->Arg(1);

}  // namespace
