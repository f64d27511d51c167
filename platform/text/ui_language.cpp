#include "platform/text/ui_language.h"

#include <atomic>

namespace orven {
namespace {

std::atomic<int> g_language{0};

}  // namespace

int UiLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetUiLanguage(int language) { g_language.store(language, std::memory_order_relaxed); }

}  // namespace orven
