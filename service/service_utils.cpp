#include "service/service_utils.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace fs = std::filesystem;

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

namespace {

void FindFilesIn(const fs::path& folder, const std::string& want_ext, const std::string& mask,
                 std::vector<std::string>& list, int depth) {
  // A chain of folders this deep is a loop or damage, not a data folder.
  if (depth > 64) return;
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    std::error_code sec;
    const auto st = e.symlink_status(sec);
    if (sec || fs::is_symlink(st)) continue;
    if (fs::is_directory(st)) {
      FindFilesIn(e.path(), want_ext, mask, list, depth + 1);
      continue;
    }
    if (!fs::is_regular_file(st)) continue;
    const std::string name = e.path().filename().string();
    if (::fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) != 0 && mask != "*.*") continue;
    if (AnsiUpperCase(e.path().extension().string()) == want_ext) list.push_back(e.path().string());
  }
}

}  // namespace

void FindFiles(const fs::path& folder, std::string_view extension, std::vector<std::string>& list,
               std::string_view mask) {
  list.clear();
  FindFilesIn(folder, AnsiUpperCase(extension), std::string(mask), list, 0);
}

bool LoadFileToStream(const fs::path& file, TMemoryStream& stream, std::uint64_t max_bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  const auto size = fs::file_size(file, ec);
  if (ec || size > max_bytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uint64_t>(in.gcount()) != size) return false;
  stream.Clear();
  stream.WriteBuffer(bytes.data(), bytes.size());
  stream.SetPosition(0);
  return true;
}

std::int64_t FileSizeOf(const fs::path& file) {
  std::error_code ec;
  const fs::path full = fs::absolute(file, ec);
  if (ec) return -1;
  const auto size = fs::file_size(full, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

std::string NormalizeBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  if (!out.empty() && out.front() >= 'a' && out.front() <= 'z')
    out.front() = static_cast<char>(out.front() - 32);
  return out;
}

namespace {
struct TErrorText {
  std::int32_t code;
  std::string_view text;
};
constexpr TErrorText kErrorTexts[] = {
    {335544373, "Неизвестная ошибка при открытии файла базы."},
    {335544569, "Ошибка SQL."},
    {335544849, "Некорректная строка."},
    {335740930, "Указаны неверные параметры."},
    {335740932, "Указанный параметр не доступен для данной операции."},
    {335740948, "Операция не определена."},
    {335740951, "Не указана база данных."},
    {336330754, "Необходимо указать размер страницы."},
    {336330766, "Для перезаписи существующей базы данных установите соответствующую опцию."},
    {336331022, "Свободное место на диске исчерпано."},
    {336723983, "Защищенная база не может быть открыта."},
    {336723986, "Пропущено имя пользователя."},
    {336723987, "Неизвестная ошибка при добавлении записи в базу."},
    {336723988, "Неизвестная ошибка при изменении записи в базе."},
    {336723989, "Неизвестная ошибка при поиске/изменении записи в базе."},
    {336723990, "Информация о пользователе не найдена."},
    {336723991, "Неизвестная ошибка при удалении записи из базы."},
    {336723992, "Неизвестная ошибка при поиске/удалении записи из базы."},
    {336723996, "Неизвестная ошибка при поиске/отображении записи из базы."},
};
}  // namespace

std::string FirebirdErrorText(std::int32_t code, std::string_view server_message) {
  std::string text = "Неизвестная ошибка. Код ошибки: " + std::to_string(code);
  for (const auto& e : kErrorTexts) {
    if (e.code == code) {
      text = std::string(e.text);
      break;
    }
  }
  const std::string message = NormalizeBlanks(server_message);
  if (!message.empty()) text += "\n" + message;
  return text;
}

std::string HostOfDatabaseName(std::string_view name, std::string_view computer_name) {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) return "localhost";
  if (colon == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return std::string(computer_name);
  std::string_view host = name.substr(0, colon);
  if (const auto slash = host.find('/'); slash != std::string_view::npos) host = host.substr(0, slash);
  return std::string(host);
}

void ExecSqlAndCommit(FbTransaction& tr, std::string_view sql) {
  tr.ExecuteImmediate(sql);
  tr.CommitRetaining();
}

}  // namespace orven
