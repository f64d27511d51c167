#include "app/command_line.h"

#include <optional>
#include <string_view>

#include "app/cli_texts.h"

namespace orven {

namespace {

std::optional<TCommandKind> CommandOf(std::string_view arg) {
  if (arg == "--demo") return TCommandKind::Demo;
  if (arg == "--list") return TCommandKind::List;
  if (arg == "--bases") return TCommandKind::Bases;
  if (arg == "--recalc") return TCommandKind::Recalc;
  if (arg == "--info") return TCommandKind::Info;
  if (arg == "--check-start") return TCommandKind::CheckStart;
  if (arg == "--help" || arg == "-h") return TCommandKind::Help;
  if (arg == "--version") return TCommandKind::Version;
  return std::nullopt;
}

// The start's options and where each one's value goes.
std::string* StartOption(std::string_view arg, TCommandLine& line) {
  if (arg == "--user") return &line.user;
  if (arg == "--password-file") return &line.password_file;
  if (arg == "--admin-password-file") return &line.admin_password_file;
  return nullptr;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  std::string given;   // the command as written, for the message about two
  std::string option;  // a start option as written
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("-");
    if (std::string* value = StartOption(arg, line)) {
      if (!hasValue) {
        line.error = CliFormat("Укажите значение: %1 <значение>", {arg});
        break;
      }
      *value = args[++i];
      option = arg;
      continue;
    }
    if (arg == "--reopen-session") {
      line.reopen_session = true;
      continue;
    }
    if (arg == "--admin-system-login") {
      line.admin_system_login = true;
      option = arg;
      continue;
    }
    if (!arg.starts_with("-") && ApplySwitch(arg, line.switches) != TSwitchMatch::None) {
      option = arg;
      continue;
    }
    const std::optional<TCommandKind> kind = CommandOf(arg);
    if (!kind) {
      line.error = arg.starts_with("-") ? CliFormat("Неизвестный параметр: %1", {arg})
                                        : CliFormat("Лишний аргумент: %1", {arg});
      break;
    }
    if (!given.empty()) {
      line.error = CliFormat("Команды нельзя давать вместе: %1 и %2", {given, arg});
      break;
    }
    given = arg;
    line.kind = *kind;
    if (*kind == TCommandKind::Demo && hasValue) line.argument = args[++i];
    if (*kind == TCommandKind::Recalc) {
      if (!hasValue) {
        line.error = CliText("Укажите код проекта: --recalc <код>");
        break;
      }
      line.argument = args[++i];
    }
  }
  if (line.error.empty() && !option.empty() && line.kind != TCommandKind::Window &&
      line.kind != TCommandKind::CheckStart)
    line.error = CliFormat("Команды нельзя давать вместе: %1 и %2", {given, option});
  if (line.error.empty() && line.reopen_session && line.kind != TCommandKind::CheckStart)
    line.error = CliFormat("%1 работает только с %2", {"--reopen-session", "--check-start"});
  return line;
}

}  // namespace orven
