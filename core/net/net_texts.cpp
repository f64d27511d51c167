#include "core/net/net_texts.h"

#include <vector>

namespace orven {

namespace {

struct TTextPair {
  std::string_view russian;
  std::string_view ukrainian;
};

constexpr TTextPair kTexts[] = {
    // The program's side.
    {"В папке %1 нет установки службы (нет %2): выполните kvbsvczrx --init --root %1",
     "У папці %1 немає встановлення служби (немає %2): виконайте kvbsvczrx --init --root %1"},
    {"В настройках службы %1 нет ключа протокола: выполните kvbsvczrx --init",
     "У налаштуваннях служби %1 немає ключа протоколу: виконайте kvbsvczrx --init"},
    {"Не удалось запустить службу: %1", "Не вдалося запустити службу: %1"},
    {"Установка в %1 - сетевая: её служба работает на сервере",
     "Встановлення в %1 - мережеве: її служба працює на сервері"},
    {"Не найдена программа службы %1 (ни рядом с программой, ни в PATH)",
     "Не знайдено програму служби %1 (ні поруч із програмою, ні в PATH)"},
    {"Служба %1 завершилась при запуске", "Служба %1 завершилася під час запуску"},
    {"Служба %1 завершилась при запуске: %2", "Служба %1 завершилася під час запуску: %2"},
    {"Служба %1 не ответила за %2 с после запуска", "Служба %1 не відповіла за %2 с після запуску"},
    {"Нет соединения со службой", "Немає з'єднання зі службою"},
    {"Запрос к службе %1 не отправлен (%2)", "Запит до служби %1 не надіслано (%2)"},
    {"Служба %1 не ответила (%2)", "Служба %1 не відповіла (%2)"},
    {"Текст длиной %1 байт не помещается в поле запроса службы (не более 32767)",
     "Текст довжиною %1 байт не вміщується в поле запиту служби (не більше 32767)"},
    {"Не задан ключ протокола службы", "Не задано ключ протоколу служби"},
    {"Ошибка обмена со службой: %1", "Помилка обміну зі службою: %1"},
    {"Служба вернула пустой ответ", "Служба повернула порожню відповідь"},
    {"Ответ службы не относится к запросу (другой ключ протокола?)",
     "Відповідь служби не стосується запиту (інший ключ протоколу?)"},
    {"Ответ службы не прочитан (другой ключ протокола?)",
     "Відповідь служби не прочитано (інший ключ протоколу?)"},
    {"Служба отказала в запросе: %1", "Служба відмовила в запиті: %1"},
    {"Служба отказала в запросе: %1. %2", "Служба відмовила в запиті: %1. %2"},
    {"вход в программу", "вхід до програми"},
    {"блокировка проекта", "блокування проекту"},
    {"список зарегистрированных сборников", "список зареєстрованих збірників"},
    {"Ответ службы на вход в программу повреждён", "Відповідь служби на вхід до програми пошкоджено"},
    {"Ответ службы на блокировку проекта повреждён", "Відповідь служби на блокування проекту пошкоджено"},
    {"Список зарегистрированных сборников от службы повреждён",
     "Список зареєстрованих збірників від служби пошкоджено"},
    {"Не найден адрес %1: %2", "Не знайдено адресу %1: %2"},
    {"Нет ответа от %1 за %2 мс", "Немає відповіді від %1 за %2 мс"},
    {"Не удалось подключиться к %1: %2", "Не вдалося під'єднатися до %1: %2"},
    {"Соединение не принято: %1", "З'єднання не прийнято: %1"},
    // Refusals of the service, shown by the program.
    {"Программа не вошла в службу (нет сеанса)", "Програма не увійшла до служби (немає сеансу)"},
    {"Запрос принимается только с этого компьютера", "Запит приймається лише з цього комп'ютера"},
    {"Редакция не обслуживается", "Редакція не обслуговується"},
    {"У службы нет базы пользователей %1 (%2): установка не завершена",
     "У служби немає бази користувачів %1 (%2): встановлення не завершено"},
    {"Вход без идентификатора сеанса программы", "Вхід без ідентифікатора сеансу програми"},
    // The service itself.
    {"Не удалось прочитать файл пароля %1", "Не вдалося прочитати файл пароля %1"},
    {"Пароль в файле %1 пуст", "Пароль у файлі %1 порожній"},
    {"Нет терминала для ввода пароля: укажите --admin-password-file",
     "Немає термінала для введення пароля: вкажіть --admin-password-file"},
    {"Пароль администратора не может быть пустым", "Пароль адміністратора не може бути порожнім"},
    {"Пароли не совпадают", "Паролі не збігаються"},
    {"Не удалось создать %1: %2", "Не вдалося створити %1: %2"},
    {"Служба уже работает с папкой %1 (%2)", "Служба вже працює з папкою %1 (%2)"},
    {"Не удалось записать %1", "Не вдалося записати %1"},
    {"Нет папки службы %1", "Немає папки служби %1"},
    {"Не удалось открыть ни один порт, начиная с %1", "Не вдалося відкрити жоден порт, починаючи з %1"},
    {"Неверная сеть в ALLOWNET: %1", "Неправильна мережа в ALLOWNET: %1"},
    {"Неверный номер задачи обслуживания: \"%1\"", "Неправильний номер завдання обслуговування: \"%1\""},
    {"В папке службы %1 нет файла настроек %2: выполните kvbsvczrx --init --root %1",
     "У папці служби %1 немає файлу налаштувань %2: виконайте kvbsvczrx --init --root %1"},
    {"В файле настроек %1 нет ключа протокола [PROTOCOL] KEY: выполните kvbsvczrx --init",
     "У файлі налаштувань %1 немає ключа протоколу [PROTOCOL] KEY: виконайте kvbsvczrx --init"},
    {"Неизвестный режим [FIREBIRD] MODE=%1 (embedded или server)",
     "Невідомий режим [FIREBIRD] MODE=%1 (embedded або server)"},
    {"В [PROTOCOL] EDITIONS не названа ни одна редакция", "У [PROTOCOL] EDITIONS не названо жодної редакції"},
};

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text(pattern);
  int n = 1;
  for (std::string_view arg : args) {
    const std::string mark = "%" + std::to_string(n++);
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
      text.replace(at, mark.size(), arg);
  }
  return text;
}

const TTextPair* Find(std::string_view russian) {
  for (const auto& p : kTexts)
    if (p.russian == russian) return &p;
  return nullptr;
}

// Matches a text against a pattern with %1..%9 marks; the arguments found.
bool Match(std::string_view pattern, std::string_view text, std::vector<std::string>& args) {
  if (pattern.empty()) return text.empty();
  if (pattern.size() >= 2 && pattern[0] == '%' && pattern[1] >= '1' && pattern[1] <= '9') {
    const auto index = static_cast<std::size_t>(pattern[1] - '1');
    const std::string_view rest = pattern.substr(2);
    if (index < args.size() && !args[index].empty()) {
      // A mark seen before must repeat its text.
      return text.starts_with(args[index]) && Match(rest, text.substr(args[index].size()), args);
    }
    for (std::size_t len = 1; len <= text.size(); ++len) {
      auto tried = args;
      if (tried.size() <= index) tried.resize(index + 1);
      tried[index] = std::string(text.substr(0, len));
      if (Match(rest, text.substr(len), tried)) {
        args = std::move(tried);
        return true;
      }
    }
    return false;
  }
  return !text.empty() && text[0] == pattern[0] && Match(pattern.substr(1), text.substr(1), args);
}

}  // namespace

TServiceSlot<TNetTextSettings>& NetTextSettingsSlot() noexcept {
  static TServiceSlot<TNetTextSettings> slot;
  return slot;
}

int NetTextLanguage() { return NetTextSettingsSlot().Get().language == 0 ? 0 : 1; }

std::string NetText(std::string_view russian) {
  if (NetTextLanguage() == 0) return std::string(russian);
  const TTextPair* p = Find(russian);
  return std::string(p != nullptr ? p->ukrainian : russian);
}

std::string NetFormat(std::string_view russian, std::initializer_list<std::string_view> args) {
  return Fill(NetText(russian), args);
}

std::string NetFormatRussian(std::string_view russian, std::initializer_list<std::string_view> args) {
  return Fill(russian, args);
}

std::string NetTranslate(std::string_view text) {
  if (NetTextLanguage() == 0) return std::string(text);
  for (const auto& p : kTexts) {
    std::vector<std::string> args;
    if (!Match(p.russian, text, args)) continue;
    std::string out(p.ukrainian);
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string mark = "%" + std::to_string(i + 1);
      for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at + args[i].size()))
        out.replace(at, mark.size(), args[i]);
    }
    return out;
  }
  return std::string(text);
}

bool HasNetText(std::string_view russian) { return Find(russian) != nullptr; }

}  // namespace orven
