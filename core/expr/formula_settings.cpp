#include "core/expr/formula_settings.h"

#include <utility>

namespace orven {

namespace {

TFormulaTranslator& Translator() {
  static TFormulaTranslator translator;
  return translator;
}

}  // namespace

void SetFormulaTranslator(TFormulaTranslator translator) { Translator() = std::move(translator); }

std::string TranslateFormulaText(const std::string& text) {
  const TFormulaTranslator& t = Translator();
  return t ? t(text) : text;
}

}  // namespace orven
