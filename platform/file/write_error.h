#pragma once
// The error of a write that did not complete. It lives at the bottom of the
// layers so that the platform's file writer and core's streams throw the one
// type; core/errors.h includes it with the foundation's other errors.

#include <stdexcept>
#include <string>

#include "platform/text/ui_language.h"

namespace orven {

// A file that could not be written, or a stream that could not take the
// bytes written to it. The message is the text the user sees; without one
// it is a general text in the interface language.
class EWriteError : public std::runtime_error {
 public:
  EWriteError() : std::runtime_error(UiChoice("Ошибка записи потока", "Помилка запису потоку")) {}
  explicit EWriteError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace orven
