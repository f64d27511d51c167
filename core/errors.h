#pragma once
// Exception classes of the foundation.

#include <stdexcept>
#include <string>

// EWriteError: a file or stream that could not take the bytes written to it.
#include "platform/file/write_error.h"
#include "platform/text/ui_language.h"

namespace orven {

// The system's own failures: a bad number text, a failed request to the
// network service, bad exchange data. The message is the text the user sees.
class EInvalid : public std::runtime_error {
 public:
  explicit EInvalid(const std::string& message) : std::runtime_error(message) {}
};

// A stream that ended before the bytes a reader expected. Without a message
// the text is a general one in the interface language.
class EReadError : public std::runtime_error {
 public:
  EReadError() : std::runtime_error(UiChoice("Ошибка чтения потока", "Помилка читання потоку")) {}
  explicit EReadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace orven
