#include "normbase/controller/session_controller.h"

namespace orven {

namespace {

TDBcontroller*& Current() noexcept {
  static TDBcontroller* current = nullptr;
  return current;
}

}  // namespace

TDBcontroller* SessionBaseController() noexcept { return Current(); }

TSessionControllerScope::TSessionControllerScope(TDBcontroller& controller) noexcept : previous_(Current()) {
  Current() = &controller;
}

TSessionControllerScope::~TSessionControllerScope() { Current() = previous_; }

}  // namespace orven
