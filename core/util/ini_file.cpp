#include "core/util/ini_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "core/text/ui_text.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kSettingsTooLarge{"Файл настроек слишком велик", "Файл налаштувань завеликий"};
namespace {

std::string Fold(std::string_view name) { return AnsiUpperCase(TrimTextView(name)); }

}  // namespace

TIniFile TIniFile::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return {};
  if (static_cast<std::size_t>(size) > kMaxSize) throw EInvalid(UiText(kSettingsTooLarge) + ": " + path);
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return FromBytes(bytes);
}

TIniFile TIniFile::FromBytes(std::string_view bytes) {
  std::string text;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = std::string(bytes.substr(3));
  } else {
    text = Cp1251ToUtf8(bytes);
  }
  TIniFile ini;
  Section* current = nullptr;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimTextView(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      const std::string_view name =
          TrimTextView(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      const std::string folded = Fold(name);
      auto [it, added] = ini.section_index_.emplace(folded, ini.sections_.size());
      // A section named twice continues the first one.
      if (added) ini.sections_.push_back(Section{std::string(name), {}, {}});
      current = &ini.sections_[it->second];
      continue;
    }
    const std::size_t eq = line.find('=');
    if (current == nullptr || eq == std::string_view::npos) continue;
    const std::string_view key = TrimTextView(line.substr(0, eq));
    std::string_view value = TrimTextView(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // The first line of a key counts, as the system's own INI reader does.
    if (current->index.emplace(Fold(key), current->values.size()).second)
      current->values.emplace_back(std::string(key), std::string(value));
  }
  return ini;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view section) const {
  const auto it = section_index_.find(Fold(section));
  return it == section_index_.end() ? nullptr : &sections_[it->second];
}

const std::string* TIniFile::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  const auto it = s->index.find(Fold(key));
  return it == s->index.end() ? nullptr : &s->values[it->second].second;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
  const std::string* v = Find(section, key);
  return v ? *v : std::string(default_value);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int default_value) const {
  const std::string* v = Find(section, key);
  if (v == nullptr || v->empty()) return default_value;
  std::string s = *v;
  bool negative = false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return default_value;
  const char* first = s.c_str() + i;
  if (!std::isxdigit(static_cast<unsigned char>(*first))) return default_value;
  char* last = nullptr;
  errno = 0;
  const unsigned long long u = std::strtoull(first, &last, base);
  if (errno != 0 || *last != '\0') return default_value;
  const long long limit =
      base == 16 ? static_cast<long long>(UINT_MAX) : (negative ? -static_cast<long long>(INT_MIN) : INT_MAX);
  if (u > static_cast<unsigned long long>(limit)) return default_value;
  const auto magnitude = static_cast<long long>(u);
  // Hexadecimal texts are bit patterns ("$FFFFFFFF" is -1).
  const long long value =
      base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)) : magnitude;
  return static_cast<int>(negative ? -value : value);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
  if (const Section* s = FindSection(section)) return s->values;
  return {};
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& kv : s->values) keys.push_back(kv.first);
  return keys;
}

}  // namespace orven
