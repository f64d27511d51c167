#pragma once
// The translation of the evaluator's fixed messages into the interface
// language, handed down by the program at start-up (before formulas are
// evaluated on other threads). The default leaves the Russian texts as they
// are, so the evaluator works headless and in tests. The regional number
// separators come from core/number/locale_state.h.

#include <functional>
#include <string>

#include "core/util/service_slot.h"

namespace orven {

using TFormulaTranslator = std::function<std::string(const std::string&)>;

struct TFormulaSettings {
  TFormulaTranslator Translator;  // empty: the texts as designed
};
TServiceSlot<TFormulaSettings>& FormulaSettingsSlot();
using TFormulaSettingsScope = TServiceScope<TFormulaSettings, &FormulaSettingsSlot>;
// The fixed text through the translator in force.
std::string TranslateFormulaText(const std::string& text);

}  // namespace orven
