#include "platform/text/ui_language.h"

#include <atomic>

namespace orven {
namespace {

std::atomic<int> g_language{0};

}  // namespace

int UiLanguage() { return g_language.load(std::memory_order_acquire); }

TUiLanguageScope::TUiLanguageScope(int language) noexcept
    : previous_(g_language.exchange(language, std::memory_order_acq_rel)) {}

TUiLanguageScope::~TUiLanguageScope() { g_language.store(previous_, std::memory_order_release); }

}  // namespace orven
