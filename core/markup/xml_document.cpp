#include "core/markup/xml_document.h"

#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/text/ui_text.h"
#include "platform/file/atomic_file.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kXmlError{"Ошибка в документе XML", "Помилка в документі XML"};
constexpr TUiText kXmlPosition{"позиция", "позиція"};
constexpr TUiText kXmlManyRoots{"больше одного корневого элемента", "більше одного кореневого елемента"};
constexpr TUiText kXmlEncoding{"Неподдерживаемая кодировка документа XML",
                               "Непідтримуване кодування документа XML"};
constexpr TUiText kCannotOpen{"Не удается открыть файл", "Не вдається відкрити файл"};
constexpr TUiText kCannotRead{"Ошибка чтения файла", "Помилка читання файлу"};
namespace {

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n;
    if (b < 0x80)
      n = 0;
    else if (b >= 0xC2 && b <= 0xDF)
      n = 1;
    else if (b >= 0xE0 && b <= 0xEF)
      n = 2;
    else if (b >= 0xF0 && b <= 0xF4)
      n = 3;
    else
      return false;
    if (i + n >= s.size() && n > 0) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The value of the declaration's encoding attribute, or "" when there is no
// declaration or no such attribute.
std::string DeclaredEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return {};
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return {};
  const std::string_view decl = bytes.substr(0, end);
  std::size_t p = decl.find("encoding");
  if (p == std::string_view::npos) return {};
  p += 8;
  while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
  if (p >= decl.size() || decl[p] != '=') return {};
  ++p;
  while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return {};
  const char quote = decl[p];
  const std::size_t close = decl.find(quote, p + 1);
  if (close == std::string_view::npos) return {};
  return LowerAscii(decl.substr(p + 1, close - p - 1));
}

bool IsWindows1251Name(const std::string& e) {
  return e == "windows-1251" || e == "cp1251" || e == "cp-1251" || e == "win-1251" || e == "win1251" ||
         e == "x-cp1251";
}

void Parse(pugi::xml_document& doc, std::string_view bytes, unsigned options, pugi::xml_encoding encoding) {
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), options, encoding);
  if (!r)
    throw EInvalid(UiText(kXmlError) + ": " + r.description() + " (" + UiText(kXmlPosition) + " " +
                   std::to_string(r.offset) + ")");
  // pugixml takes a fragment with several top-level elements; a document has one.
  int roots = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) ++roots;
  if (roots != 1) {
    doc.reset();
    throw EInvalid(UiText(kXmlError) + ": " + UiText(kXmlManyRoots));
  }
}

class TStringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
  std::string out;
};

}  // namespace

void LoadXmlFromBytes(pugi::xml_document& doc, std::string_view bytes, unsigned options) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    Parse(doc, bytes.substr(3), options, pugi::encoding_utf8);
    return;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    Parse(doc, bytes, options, pugi::encoding_auto);
    return;
  }
  const std::string enc = DeclaredEncoding(bytes);
  if (IsWindows1251Name(enc)) {
    Parse(doc, Cp1251ToUtf8(bytes), options, pugi::encoding_utf8);
  } else if (enc == "utf-8" || enc == "utf8" || enc == "us-ascii" || enc == "ascii" || enc.empty()) {
    // Bytes that are not valid UTF-8 (no declared encoding, or a wrong one)
    // are the program's own windows-1251.
    if (IsValidUtf8(bytes))
      Parse(doc, bytes, options, pugi::encoding_utf8);
    else
      Parse(doc, Cp1251ToUtf8(bytes), options, pugi::encoding_utf8);
  } else if (enc == "iso-8859-1" || enc == "latin1" || enc == "latin-1") {
    Parse(doc, bytes, options, pugi::encoding_latin1);
  } else if (enc.starts_with("utf-16")) {
    Parse(doc, bytes, options, pugi::encoding_auto);
  } else {
    throw EInvalid(UiText(kXmlEncoding) + ": " + enc);
  }
}

std::string SaveXmlToBytes(const pugi::xml_document& doc, TXmlEncoding encoding, bool indent) {
  TStringWriter w;
  const unsigned flags = (indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_declaration) continue;
    n.print(w, "\t", flags, pugi::encoding_utf8);
  }
  const char* name = encoding == TXmlEncoding::kWindows1251 ? "windows-1251" : "UTF-8";
  std::string out = std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>" + (indent ? "\n" : "");
  out += encoding == TXmlEncoding::kWindows1251 ? Utf8ToCp1251(w.out) : w.out;
  return out;
}

void LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path, unsigned options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EReadError(UiText(kCannotOpen) + ": " + path.string());
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) throw EReadError(UiText(kCannotRead) + ": " + path.string());
  LoadXmlFromBytes(doc, buf.str(), options);
}

void SaveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path, TXmlEncoding encoding,
                 bool indent, mode_t mode) {
  WriteFileAtomically(path, SaveXmlToBytes(doc, encoding, indent), mode);
}

}  // namespace orven
