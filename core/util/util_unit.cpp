#include "core/util/util_unit.h"

#include <vector>

#include "core/util/unit_of_measure.h"

namespace orven {
namespace {

int g_start_count = 0;

std::vector<std::function<void()>>& StartSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

std::vector<std::function<void()>>& EndSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

}  // namespace

TUtilUnitState& UtilUnitState() {
  static TUtilUnitState state;
  return state;
}

bool UtilUnitStart() {
  if (g_start_count++ > 0) return false;
  TUtilUnitState& state = UtilUnitState();
  state.V7LibraryHandle = nullptr;
  state.V7ArchiveHandle = nullptr;
  for (const auto& step : StartSteps()) step();
  TrimUnitNames();
  return true;
}

bool UtilUnitEnd() {
  if (g_start_count == 0 || --g_start_count > 0) return false;
  const auto& steps = EndSteps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
  UtilUnitState() = TUtilUnitState();
  return true;
}

int UtilUnitStartCount() { return g_start_count; }

void AddUtilUnitStartStep(std::function<void()> step) {
  if (step) StartSteps().push_back(std::move(step));
}

void AddUtilUnitEndStep(std::function<void()> step) {
  if (step) EndSteps().push_back(std::move(step));
}

}  // namespace orven
