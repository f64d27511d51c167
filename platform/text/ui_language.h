#pragma once
// The interface language of the texts the lower layers write themselves
// (platform's and core's errors): 0 Russian, anything else Ukrainian. It
// lives at the bottom so that an error of the platform speaks the user's
// language too; core/text/ui_text.h builds its text pairs on it. The
// program installs it at start-up from the user's profile (app/
// services_setup); until then (and in tests, the service and the loader
// library) it is Russian.
//
// It follows the slot pattern of core/util/service_slot.h, which this layer
// cannot include: read anywhere with one atomic load, installed only by a
// scope that gives the previous language back when it ends.

namespace orven {

// Never throws; safe from any thread.
int UiLanguage();

// The Russian or Ukrainian text, by the interface language.
inline const char* UiChoice(const char* russian, const char* ukrainian) {
  return UiLanguage() == 0 ? russian : ukrainian;
}

// Installs the interface language for its lifetime. Scopes nest like the
// stack objects they are: the last one made is the first one gone.
class TUiLanguageScope {
 public:
  explicit TUiLanguageScope(int language) noexcept;
  ~TUiLanguageScope();
  TUiLanguageScope(const TUiLanguageScope&) = delete;
  TUiLanguageScope& operator=(const TUiLanguageScope&) = delete;

 private:
  int previous_;
};

}  // namespace orven
