// The writers of INI files: edits of a file's bytes that keep every line
// they do not change.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A file cut into its lines, each with its own line break, so that the
// lines left alone are written back byte for byte.
class TIniLines {
 public:
  explicit TIniLines(std::string_view bytes) : utf8_(bytes.starts_with(kUtf8Mark)) {
    // The mark is not part of the first line.
    if (utf8_) bytes.remove_prefix(kUtf8Mark.size());
    eol_ = bytes.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    for (std::size_t pos = 0; pos < bytes.size();) {
      const auto nl = bytes.find('\n', pos);
      const auto end = nl == std::string_view::npos ? bytes.size() : nl + 1;
      lines.emplace_back(bytes.substr(pos, end - pos));
      pos = end;
    }
  }

  // A UTF-8 text in the file's encoding.
  std::string Encode(std::string_view s) const { return utf8_ ? std::string(s) : Utf8ToCp1251(s); }
  // A name of the file's encoding folded for comparison.
  std::string Fold(std::string_view s) const {
    const std::string t = TrimText(s);
    return utf8_ ? AnsiUpperCase(t) : Cp1251Upper(t);
  }
  // A section or key name given as UTF-8, folded as the file's names are.
  std::string FoldName(std::string_view utf8) const { return Fold(Encode(utf8)); }

  static std::string_view Content(const std::string& line) {
    std::string_view v = line;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
    return v;
  }
  static std::string Ending(const std::string& line) { return line.substr(Content(line).size()); }

  // The folded name of a section header line.
  std::optional<std::string> SectionOf(const std::string& line) const {
    const std::string t = TrimText(Content(line));
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Fold(std::string_view(t).substr(1, close - 1));
  }
  // The folded key of a "key=value" line.
  std::optional<std::string> KeyOf(const std::string& line) const {
    const std::string_view c = Content(line);
    const auto eq = c.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Fold(c.substr(0, eq));
  }

  std::string_view Eol() const { return eol_; }

  std::string Join() const {
    std::string out(utf8_ ? kUtf8Mark : std::string_view());
    for (const auto& l : lines) out += l;
    return out;
  }

  std::vector<std::string> lines;

 private:
  bool utf8_;
  std::string_view eol_;
};

}  // namespace

std::string SetIniValue(std::string_view ini_bytes, std::string_view section, std::string_view key,
                        std::string_view value) {
  TIniLines file(ini_bytes);
  auto& lines = file.lines;
  const std::string want_section = file.FoldName(section);
  const std::string key_bytes = file.Encode(key);
  const std::string want_key = file.Fold(key_bytes);
  const std::string value_bytes = file.Encode(MapChars(value, "\r\n", "  "));

  std::optional<std::size_t> section_line;
  std::size_t insert_at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = file.SectionOf(lines[i])) {
      if (section_line) break;
      if (*name == want_section) {
        section_line = i;
        insert_at = i + 1;
      }
      continue;
    }
    if (!section_line) continue;
    const std::string_view c = TIniLines::Content(lines[i]);
    if (!TrimText(c).empty()) insert_at = i + 1;
    const auto k = file.KeyOf(lines[i]);
    if (!k || *k != want_key) continue;
    const std::string end = TIniLines::Ending(lines[i]);
    lines[i] = std::string(c.substr(0, c.find('=') + 1)) + value_bytes + end;
    return file.Join();
  }
  const std::string new_line = key_bytes + "=" + value_bytes + std::string(file.Eol());
  if (!section_line) {
    if (!lines.empty() && TIniLines::Ending(lines.back()).empty()) lines.back() += file.Eol();
    lines.push_back("[" + file.Encode(section) + "]" + std::string(file.Eol()));
    lines.push_back(new_line);
  } else {
    if (insert_at > 0 && TIniLines::Ending(lines[insert_at - 1]).empty()) lines[insert_at - 1] += file.Eol();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), new_line);
  }
  return file.Join();
}

std::string EraseIniSection(std::string_view ini_bytes, std::string_view section) {
  TIniLines file(ini_bytes);
  const std::string want = file.FoldName(section);
  std::vector<std::string> kept;
  bool inside = false;
  for (auto& line : file.lines) {
    if (const auto name = file.SectionOf(line)) inside = *name == want;
    if (!inside) kept.push_back(std::move(line));
  }
  file.lines = std::move(kept);
  return file.Join();
}

std::string DeleteIniKey(std::string_view ini_bytes, std::string_view section, std::string_view key) {
  TIniLines file(ini_bytes);
  const std::string want_section = file.FoldName(section);
  const std::string want_key = file.FoldName(key);
  std::vector<std::string> kept;
  bool inside = false;
  for (auto& line : file.lines) {
    if (const auto name = file.SectionOf(line)) {
      inside = *name == want_section;
    } else if (inside) {
      if (const auto k = file.KeyOf(line); k && *k == want_key) continue;
    }
    kept.push_back(std::move(line));
  }
  file.lines = std::move(kept);
  return file.Join();
}

}  // namespace orven
