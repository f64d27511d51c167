#include "users/window/first_start_window.h"

#include "core/text/text_util.h"
#include "model/services/shell_services.h"

namespace orven {

std::string FirstPasswordProblem(const std::string& password, const std::string& again) {
  // The login trims what is typed, so a password of blanks would be empty.
  if (TrimText(password).empty()) return T("Пароль администратора не может быть пустым");
  if (password != again) return T("Пароли не совпадают");
  return {};
}

}  // namespace orven
