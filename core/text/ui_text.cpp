#include "core/text/ui_text.h"

namespace orven {

std::string UiText(const TUiText& text) { return std::string(UiLanguage() == 0 ? text.ru : text.ua); }

}  // namespace orven
