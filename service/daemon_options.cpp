#include "service/daemon_options.h"

#include <charconv>
#include <fstream>

#include "core/errors.h"
#include "core/net/net_texts.h"

namespace orven {

namespace {
std::optional<int> Port(const std::string& text) {
  int v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v <= 0 || v > 65535) return std::nullopt;
  return v;
}
}  // namespace

TDaemonOptions ParseDaemonOptions(const std::vector<std::string>& args) {
  TDaemonOptions o;
  int commands = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.command = TDaemonCommand::kHelp;
      return o;
    }
    if (a == "--init" || a == "--status") {
      o.command = a == "--init" ? TDaemonCommand::kInit : TDaemonCommand::kStatus;
      ++commands;
      continue;
    }
    if (a == "--server") {
      o.server = true;
      continue;
    }
    const std::optional<std::string> v = value();
    if (!v) {
      o.error = "нет значения у " + a;
      return o;
    }
    if (a == "--root") {
      o.root = *v;
    } else if (a == "--bind") {
      o.bind = *v;
    } else if (a == "--first-port") {
      o.first_port = Port(*v);
      if (!o.first_port) o.error = "неверный порт: " + *v;
    } else if (a == "--firebird-port") {
      const auto p = Port(*v);
      if (!p) o.error = "неверный порт: " + *v;
      o.firebird_port = p.value_or(0);
    } else if (a == "--system-settings") {
      o.system_settings = *v;
    } else if (a == "--admin-password-file") {
      o.admin_password_file = *v;
    } else if (a == "--sysdba-password-file") {
      o.sysdba_password_file = *v;
    } else {
      o.error = "неизвестный параметр: " + a;
    }
    if (!o.error.empty()) return o;
  }
  if (commands > 1)
    o.error = "--init и --status вместе";
  else if (o.root.empty())
    o.error = "не задана папка службы (--root)";
  else if (o.server && o.command != TDaemonCommand::kInit)
    o.error = "--server только с --init";
  else if (o.server && o.sysdba_password_file.empty())
    o.error = "--server требует --sysdba-password-file";
  return o;
}

std::string DaemonUsage() {
  return "Использование:\n"
         "  kvbsvczrx --root DIR [--bind ADDR] [--first-port N] [--system-settings FILE]\n"
         "  kvbsvczrx --root DIR --init [--admin-password-file FILE]\n"
         "            [--server --firebird-port N --sysdba-password-file FILE]\n"
         "  kvbsvczrx --root DIR --status\n"
         "Сигналы: SIGTERM/SIGINT - остановка, SIGHUP - расписание обслуживания,\n"
         "SIGUSR1 - пауза, SIGUSR2 - продолжение.\n";
}

std::string ReadPasswordFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EInvalid(NetFormat("Не удалось прочитать файл пароля %1", {file.string()}));
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw EInvalid(NetFormat("Пароль в файле %1 пуст", {file.string()}));
  return line;
}

}  // namespace orven
