// Formula evaluation: every calculation parses its formula again for each
// evaluation, so parse + evaluate of a typical additional-cost formula over a
// filled table of named totals is the figure that matters.

#include <benchmark/benchmark.h>

#include <string>

#include "core/expr/calculator.h"

namespace {

using namespace orven;

// 31 tokens, seven variables.
const char* const kFormula = "(ИТОГ1.СР+итог1.мр)*[1,2]-ПР1/2+(ЗИМА6*0,5+ЛЕТО6)^2-АДМИН6#2+ВРЕМ6*3";

// A table the size of a summary's named totals: items times columns.
Parametr MakeTable() {
  static const char* const columns[] = {"СР",  "МР",    "ОБ",  "ПР",    "ГОР", "ПНР",   "ПИР", "ЗПС", "ТРУДС",
                                        "ЗПМ", "ТРУДМ", "ЗПГ", "ТРУДГ", "МАШ", "ЗПМАШ", "МТ",  "НР",  "ПРБ"};
  Parametr p;
  for (int item = 1; item <= 20; ++item)
    for (const char* c : columns) p.SetValue("ИТОГ" + std::to_string(item) + "." + c, item * 100.5);
  for (const char* name : {"ПР1", "ЗИМА6", "ЛЕТО6", "АДМИН6", "ВРЕМ6"}) p.SetValue(name, 12.25);
  return p;
}

void BM_ParseAndEvaluate(benchmark::State& state) {
  const Parametr vars = MakeTable();
  Leksema tokens;
  std::string error;
  for (auto _ : state) {
    ParseLeksema(tokens, kFormula, vars, error, false);
    benchmark::DoNotOptimize(CalculateLeksema(tokens, vars, 0, false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_Parse(benchmark::State& state) {
  const Parametr vars = MakeTable();
  Leksema tokens;
  std::string error;
  for (auto _ : state) {
    ParseLeksema(tokens, kFormula, vars, error, true);
    benchmark::DoNotOptimize(tokens.Count());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Parse);

void BM_EvaluateCopy(benchmark::State& state) {
  const Parametr vars = MakeTable();
  Leksema parsed;
  std::string error;
  ParseLeksema(parsed, kFormula, vars, error, false);
  Leksema tokens;
  for (auto _ : state) {
    tokens.Assign(parsed);
    benchmark::DoNotOptimize(CalculateLeksema(tokens, vars, 0, false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateCopy);

}  // namespace
