#pragma once
// The interface language of the texts the lower layers write themselves
// (platform's and core's errors): 0 Russian, anything else Ukrainian. It
// lives at the bottom so that an error of the platform speaks the user's
// language too; core/text/ui_text.h builds its text pairs on it. The
// program sets it at start-up from the user's profile; until then (and in
// tests, the service and the loader library) it is Russian.

namespace orven {

// Never throws; safe from any thread.
int UiLanguage();
void SetUiLanguage(int language);

// The Russian or Ukrainian text, by the interface language.
inline const char* UiChoice(const char* russian, const char* ukrainian) {
  return UiLanguage() == 0 ? russian : ukrainian;
}

}  // namespace orven
