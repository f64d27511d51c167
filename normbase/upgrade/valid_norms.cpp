// The valid-norms list: parsing of its INSERT statements and its writes.

#include "normbase/upgrade/valid_norms.h"

#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::array<std::string_view, 4> kColumns = {"OBOSNOV", "POSULANNYA", "POSULUA", "IDBASE"};
constexpr std::array<std::size_t, 4> kColumnBytes = {38, 256, 256, 8};
// Largest file or package entry read whole.
constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A cursor over one statement.
class TStatementParser {
 public:
  TStatementParser(std::string_view text, std::size_t number) : s_(text), number_(number) {}

  TValidNormRow Parse() {
    Keyword("INSERT");
    Keyword("INTO");
    Keyword("VALRASC");
    std::vector<std::size_t> columns;
    SkipSpace();
    if (Peek() == '(') {
      ++i_;
      for (;;) {
        const std::string name = Identifier();
        std::size_t k = 0;
        while (k < kColumns.size() && kColumns[k] != name) ++k;
        if (k == kColumns.size()) Fail();
        for (std::size_t c : columns)
          if (c == k) Fail();
        columns.push_back(k);
        if (!Separator()) break;
      }
    }
    Keyword("VALUES");
    SkipSpace();
    Expect('(');
    std::vector<std::optional<std::string>> values;
    for (;;) {
      values.push_back(Value());
      if (!Separator()) break;
    }
    SkipSpace();
    if (i_ != s_.size()) Fail();
    if (columns.empty()) {
      if (values.size() < 3 || values.size() > kColumns.size()) Fail();
      for (std::size_t k = 0; k < values.size(); ++k) columns.push_back(k);
    }
    if (values.size() != columns.size()) Fail();
    TValidNormRow row;
    std::array<std::string*, 4> fields = {&row.code, &row.note_ru, &row.note_ua, &row.base_id};
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (!values[k]) continue;
      if (values[k]->size() > kColumnBytes[columns[k]]) {
        throw EInvalid(T("Список действующих норм: значение длиннее столбца") + " " +
                       std::string(kColumns[columns[k]]) + " " + T("в операторе") + " " +
                       std::to_string(number_));
      }
      *fields[columns[k]] = Cp1251ToUtf8(*values[k]);
    }
    if (row.code.empty()) Fail();
    return row;
  }

 private:
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  void Expect(char c) {
    if (Peek() != c) Fail();
    ++i_;
  }
  std::string Identifier() {
    SkipSpace();
    std::string out;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) != 0 || s_[i_] == '_')) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_])));
      ++i_;
    }
    if (out.empty()) Fail();
    return out;
  }
  void Keyword(std::string_view word) {
    if (Identifier() != word) Fail();
  }
  // "," before another item, or ")" after the last one.
  bool Separator() {
    SkipSpace();
    if (Peek() == ',') {
      ++i_;
      return true;
    }
    Expect(')');
    return false;
  }
  std::optional<std::string> Value() {
    SkipSpace();
    if (Peek() != '\'') {
      Keyword("NULL");
      return std::nullopt;
    }
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) Fail();
      const char c = s_[i_++];
      if (c != '\'') {
        out += c;
      } else if (Peek() == '\'') {
        out += '\'';
        ++i_;
      } else {
        return out;
      }
    }
  }
  [[noreturn]] void Fail() const {
    std::string head(s_.substr(0, 60));
    for (char& c : head)
      if (IsSpace(c)) c = ' ';
    throw EInvalid(T("Список действующих норм: оператор") + " " + std::to_string(number_) + " " +
                   T("не является добавлением строки в VALRASC:") + " " + Cp1251ToUtf8(head));
  }

  std::string_view s_;
  std::size_t number_;
  std::size_t i_ = 0;
};

// Splits a text at ";" outside quoted literals.
std::vector<std::string> SplitStatements(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (c == ';' && !quoted) {
      out.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(std::move(cur));
  return out;
}

bool Blank(std::string_view s) {
  for (char c : s)
    if (!IsSpace(c)) return false;
  return true;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) throw EInvalid(T("Не удалось прочитать файл") + " " + path.string() + ": " + ec.message());
  if (size > kMaxScriptBytes)
    throw EInvalid(T("Слишком большой файл списка действующих норм") + ": " + path.string());
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw EInvalid(T("Не удалось прочитать файл") + " " + path.string());
  return text.str();
}

}  // namespace

std::vector<TValidNormRow> ParseValidNormsScript(std::string_view cp1251, TValidNormsLayout layout) {
  if (cp1251.size() > kMaxScriptBytes) throw EInvalid(T("Слишком большой список действующих норм"));
  std::vector<std::string> statements;
  if (layout == TValidNormsLayout::kJoinedLines) {
    std::string joined;
    joined.reserve(cp1251.size());
    for (char c : cp1251)
      if (c != '\r' && c != '\n') joined += c;
    statements = SplitStatements(joined);
  } else {
    std::size_t start = 0;
    while (start <= cp1251.size()) {
      std::size_t end = cp1251.find('\n', start);
      if (end == std::string_view::npos) end = cp1251.size();
      std::string line(cp1251.substr(start, end - start));
      // A line's own ";" is allowed, a second statement on it is not.
      std::vector<std::string> parts = SplitStatements(line);
      if (parts.size() == 2 && Blank(parts[1])) parts.pop_back();
      if (parts.size() > 1) parts = {line};
      statements.push_back(std::move(parts.front()));
      start = end + 1;
    }
  }
  std::vector<TValidNormRow> rows;
  std::size_t number = 0;
  for (const std::string& s : statements) {
    if (Blank(s)) continue;
    ++number;
    rows.push_back(TStatementParser(s, number).Parse());
  }
  return rows;
}

void StoreValidNorms(FbDatabase& db, const std::vector<TValidNormRow>& rows, bool replace) {
  FbTransaction tr(db);
  if (replace) tr.ExecuteImmediate("DELETE FROM VALRASC");
  FbStatement st(
      tr,
      "UPDATE OR INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA, IDBASE) VALUES (:CODE, :RU, :UA, "
      ":BASE) MATCHING (OBOSNOV)");
  for (const TValidNormRow& r : rows) {
    st.Param("CODE").SetString(r.code);
    st.Param("RU").SetString(r.note_ru);
    st.Param("UA").SetString(r.note_ua);
    st.Param("BASE").SetString(r.base_id);
    st.Execute();
  }
  tr.Commit();
}

std::filesystem::path ValidNormsFile(const std::filesystem::path& program_folder) {
  return program_folder / "Upgrades" / "valrasc.sql";
}

bool LoadValidNormsFile(FbDatabase& db, const std::filesystem::path& program_folder) {
  const std::filesystem::path file = ValidNormsFile(program_folder);
  std::error_code ec;
  if (program_folder.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
  StoreValidNorms(db, ParseValidNormsScript(ReadWhole(file), TValidNormsLayout::kJoinedLines), true);
  std::filesystem::remove(file, ec);
  // The list is in; a file that stays is loaded again at the next upgrade
  // of a fresh base, which is harmless.
  return true;
}

void ApplyValidNormsScript(FbDatabase& db, std::string_view cp1251) {
  StoreValidNorms(db, ParseValidNormsScript(cp1251, TValidNormsLayout::kLinePerStatement), false);
}

}  // namespace orven
