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
  if (arg == "--help" || arg == "-h") return TCommandKind::Help;
  if (arg == "--version") return TCommandKind::Version;
  return std::nullopt;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  std::string given;  // the command as written, for the message about two
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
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
    const bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("-");
    if (*kind == TCommandKind::Demo && hasValue) line.argument = args[++i];
    if (*kind == TCommandKind::Recalc) {
      if (!hasValue) {
        line.error = CliText("Укажите код проекта: --recalc <код>");
        break;
      }
      line.argument = args[++i];
    }
  }
  return line;
}

}  // namespace orven
