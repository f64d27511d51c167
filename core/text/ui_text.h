#pragma once
// The user-visible texts of core in both interface languages. Core sits
// below the shell's translation, so each of its texts is a Russian and
// Ukrainian pair written where it is used, and the interface language picks
// one. The program sets the language at start-up from the user's profile;
// until then (and in tests, the service and the loader library) it is
// Russian, the language the texts are designed in.
//
//   constexpr TUiText kCannotOpen{"Не удается открыть файл", "Не вдається відкрити файл"};
//   throw EInvalid(UiText(kCannotOpen) + " " + path);

#include <string>
#include <string_view>

#include "platform/text/ui_language.h"

namespace orven {

struct TUiText {
  std::string_view ru;
  std::string_view ua;
};

// The interface language (UiLanguage, installed by TUiLanguageScope) is
// platform/text's, shared with the platform's own errors.

// The text in the interface language.
std::string UiText(const TUiText& text);

}  // namespace orven
