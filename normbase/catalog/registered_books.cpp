// The registered-books map and the norm-file reader.

#include "normbase/catalog/registered_books.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// Bytes of a registered-books stream read whole; its document is small.
constexpr std::int64_t kMaxXmlBytes = 64 << 20;
constexpr std::uintmax_t kMaxNormFileBytes = 256u << 20;
// The smallest pair: two empty strings.
constexpr std::int64_t kMinPairBytes = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the object starting at `from` ("{"), or npos.
std::size_t ObjectEnd(std::string_view s, std::size_t from) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = from; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string ValueOf(std::string_view obj, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\"";
  std::size_t i = obj.find(quoted);
  if (i == std::string_view::npos) return {};
  i += quoted.size();
  while (i < obj.size() && IsBlank(obj[i])) ++i;
  if (i >= obj.size() || obj[i] != ':') return {};
  ++i;
  while (i < obj.size() && IsBlank(obj[i])) ++i;
  if (i >= obj.size()) return {};
  if (obj[i] == '"') {
    std::string raw;
    for (++i; i < obj.size() && obj[i] != '"'; ++i) {
      if (obj[i] == '\\' && i + 1 < obj.size()) raw += obj[i++];
      raw += obj[i];
    }
    std::string out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] == '\\' && k + 1 < raw.size() && (raw[k + 1] == '"' || raw[k + 1] == '\\')) ++k;
      out += raw[k];
    }
    return out;
  }
  std::string out;
  const auto number = [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
  };
  if (number(obj[i])) {
    while (i < obj.size() && number(obj[i])) out += obj[i++];
  } else if (obj[i] == 'f' || obj[i] == 'n' || obj[i] == 't') {
    while (i < obj.size() && obj[i] >= 'a' && obj[i] <= 'z') out += obj[i++];
  }
  return out;
}

std::int32_t IntOf(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<std::int32_t>(v);
  } catch (const std::exception&) {
    // Anything that is no number reads as 0.
    return 0;
  }
}

}  // namespace

int _TRegistredBook::IndexOf(std::string_view book_code) const {
  const auto it = std::lower_bound(items_.begin(), items_.end(), book_code,
                                   [](const _TItemOfRegistredBook& item, std::string_view code) {
                                     return std::string_view(item.book_code) < code;
                                   });
  const int at = static_cast<int>(it - items_.begin());
  return it != items_.end() && it->book_code == book_code ? at : -1 - at;
}

void _TRegistredBook::SetEntry(std::string_view book_code, std::string_view base_code) {
  const int at = IndexOf(book_code);
  if (at >= 0) {
    items_[static_cast<std::size_t>(at)].base_code = std::string(base_code);
    return;
  }
  items_.insert(items_.begin() + (-1 - at), {std::string(book_code), std::string(base_code)});
}

std::string _TRegistredBook::LookupCode(std::string_view book_code) const {
  const int at = IndexOf(book_code);
  return at >= 0 ? items_[static_cast<std::size_t>(at)].base_code : std::string();
}

void _TRegistredBook::LoadFromXml(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  if (size <= 0 || size > kMaxXmlBytes) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  // The declaration names windows-1251; the parser gets the text as UTF-8.
  const std::string utf8 = Cp1251ToUtf8(bytes);
  pugi::xml_document doc;
  if (!doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8)) return;
  const pugi::xml_node root = doc.document_element();
  if (!root) return;
  std::vector<_TItemOfRegistredBook> found;
  const std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) == "ITMS") {
        found.push_back({child.attribute("BAA").value(), child.attribute("BBB").value()});
      }
      walk(child);
    }
  };
  walk(root);
  if (found.empty()) return;
  items_.clear();
  for (const auto& f : found) SetEntry(f.book_code, f.base_code);
}

void _TRegistredBook::LoadFromTaggedStream(TStream& stream) {
  _TRegistredBook read;
  TMemoryStream block;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, block);
    if (tag == kTaggedEndMark) break;
    if (tag != 1) continue;
    const std::int32_t count = block.ReadValue<std::int32_t>();
    if (count < 0 || count > block.Remaining() / kMinPairBytes)
      throw EReadError(T("Неверное число зарегистрированных сборников") + ": " + std::to_string(count));
    for (std::int32_t i = 0; i < count; ++i) {
      std::string book = StrFromStream(block);
      std::string base = StrFromStream(block);
      read.SetEntry(book, base);
    }
  }
  items_ = std::move(read.items_);
}

void ReadNormText(std::string_view text, std::vector<TNormRec>& list) {
  std::size_t i = text.find("\"norms\"");
  if (i == std::string_view::npos) return;
  i = text.find('[', i);
  if (i == std::string_view::npos) return;
  for (++i; i < text.size();) {
    const char c = text[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == ']') {
      return;
    } else if (c == '{') {
      const std::size_t end = ObjectEnd(text, i);
      const std::string_view obj =
          text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i + 1);
      TNormRec r;
      r.base = IntOf(ValueOf(obj, "tp_base"));
      r.book_type = IntOf(ValueOf(obj, "tp_book"));
      r.code = ValueOf(obj, "norm_code");
      r.name_ru = ValueOf(obj, "name_ru");
      r.name_ua = ValueOf(obj, "name_ua");
      r.unit_ru = ValueOf(obj, "unit_ru");
      r.unit_ua = ValueOf(obj, "unit_ua");
      r.work_ru = ValueOf(obj, "work_ru");
      r.work_ua = ValueOf(obj, "work_ua");
      list.push_back(std::move(r));
      if (end == std::string_view::npos) return;
      i = end + 1;
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i < text.size() && text[i] == ',') ++i;
    } else {
      ++i;
    }
  }
}

void ReadNormFile(const std::filesystem::path& file, std::vector<TNormRec>& list) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxNormFileBytes)
    throw EInvalid(T("Не удалось прочитать файл норм") + ": " + file.string());
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw EInvalid(T("Не удалось прочитать файл норм") + ": " + file.string());
  ReadNormText(text.str(), list);
}

}  // namespace orven
