#include "core/text/ui_text.h"

#include <atomic>

namespace orven {
namespace {

std::atomic<int> g_language{0};

}  // namespace

int UiLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetUiLanguage(int language) { g_language.store(language, std::memory_order_relaxed); }

std::string UiText(const TUiText& text) { return std::string(UiLanguage() == 0 ? text.ru : text.ua); }

}  // namespace orven
