#include "core/expr/formula_settings.h"

namespace orven {

TServiceSlot<TFormulaSettings>& FormulaSettingsSlot() {
  static TServiceSlot<TFormulaSettings> slot;
  return slot;
}

std::string TranslateFormulaText(const std::string& text) {
  const TFormulaTranslator& t = FormulaSettingsSlot().Get().Translator;
  return t ? t(text) : text;
}

}  // namespace orven
