#include "core/dict/dictionary.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <pugixml.hpp>

#include "platform/text/cp1251.h"

namespace orven {

std::string TDictItem::GetText(char letter) const {
  if (letter == 'A') return TextA;
  if (letter == 'B') return TextB;
  return {};
}

TDictItem& TDictionary::Add(std::string text_a, std::string text_b) {
  items_.push_back(std::make_unique<TDictItem>(std::move(text_a), std::move(text_b)));
  return *items_.back();
}

void TDictionary::AddItem(std::unique_ptr<TDictItem> item) {
  if (item) items_.push_back(std::move(item));
}

void TDictionary::Clear() {
  items_.clear();
  sort_key_ = '\0';
}

void TDictionary::SortBy(char letter) {
  sort_key_ = '\0';
  if (items_.size() >= 2) {
    // The windows-1251 form of each key is made once, not at every compare.
    std::vector<std::pair<std::string, std::unique_ptr<TDictItem>>> keyed;
    keyed.reserve(items_.size());
    for (auto& item : items_) keyed.emplace_back(Utf8ToCp1251(item->GetText(letter)), std::move(item));
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) items_[i] = std::move(keyed[i].second);
  }
  sort_key_ = letter;
}

const TDictItem* TDictionary::Find(std::string_view text, char key_letter) const {
  const std::string key = Utf8ToCp1251(text);
  int low = 0, high = Count() - 1;
  while (high >= low) {
    const int mid = low + (high - low) / 2;
    const TDictItem& item = *items_[static_cast<std::size_t>(mid)];
    const int c = Utf8ToCp1251(item.GetText(key_letter)).compare(key);
    if (c < 0) {
      low = mid + 1;
    } else if (c == 0) {
      return &item;
    } else {
      high = mid - 1;
    }
  }
  return nullptr;
}

std::string TDictionary::Lookup(std::string_view text, char key_letter, char result_letter) const {
  const TDictItem* item = Find(text, key_letter);
  return item ? item->GetText(result_letter) : std::string();
}

std::string TDictionary::Translate(std::string_view text) const {
  if (sort_key_ == 'A') return Lookup(text, 'A', 'B');
  if (sort_key_ == 'B') return Lookup(text, 'B', 'A');
  return {};
}

std::string DictionaryTranslate(TDictionary& dictionary, std::string_view text, bool to_ukrainian) {
  const char key = to_ukrainian ? 'A' : 'B';
  if (dictionary.SortKey() != key) dictionary.SortBy(key);
  return dictionary.Translate(text);
}

namespace {

struct ZipArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

enum class ReadOutcome { Ok, NotADictionary, Damaged };

// Inflates the entry into memory, never more than the cap, and lets libzip
// check the entry's CRC by reading it to its end.
ReadOutcome ReadEntry(const std::string& path, std::string& xml) {
  int err = 0;
  std::unique_ptr<zip_t, ZipArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &err));
  if (!archive) return err == ZIP_ER_NOZIP ? ReadOutcome::NotADictionary : ReadOutcome::Damaged;
  const zip_int64_t index = zip_name_locate(archive.get(), "DICTIONARY.xml", ZIP_FL_NOCASE);
  if (index < 0) return ReadOutcome::NotADictionary;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
    return ReadOutcome::Damaged;
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxDictionaryXmlSize) return ReadOutcome::Damaged;
  std::unique_ptr<zip_file_t, ZipFileCloser> file(
      zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
  if (!file) return ReadOutcome::Damaged;
  xml.clear();
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buf, sizeof buf);
    if (n < 0) return ReadOutcome::Damaged;
    if (n == 0) break;
    // The size in the directory may lie; the cap holds for what really inflates.
    if (xml.size() + static_cast<std::size_t>(n) > kMaxDictionaryXmlSize) return ReadOutcome::Damaged;
    xml.append(buf, static_cast<std::size_t>(n));
  }
  return ReadOutcome::Ok;
}

// True when the XML declaration names windows-1251 (pugixml reads only the
// Unicode encodings and Latin-1 by itself).
bool DeclaresWindows1251(std::string_view xml) {
  if (xml.substr(0, 5) != "<?xml") return false;
  const std::size_t end = xml.find("?>");
  std::string decl(xml.substr(0, end == std::string_view::npos ? xml.size() : end));
  std::transform(decl.begin(), decl.end(), decl.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t enc = decl.find("encoding");
  return enc != std::string::npos && (decl.find("windows-1251", enc) != std::string::npos ||
                                      decl.find("cp1251", enc) != std::string::npos);
}

// Element names compare without their namespace prefix, so "ss:Data" of a
// workbook that spells its prefixes counts as "Data".
bool IsNamed(const pugi::xml_node& node, std::string_view name) {
  std::string_view n = node.name();
  const std::size_t colon = n.find(':');
  if (colon != std::string_view::npos) n.remove_prefix(colon + 1);
  return n == name;
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && IsNamed(c, name)) return c;
  return {};
}

enum class TextOutcome { Text, NoText, TooDeep };

// Appends the text under `node` in document order, rich text inside a cell
// included. The walk follows the tree's own links instead of recursing, so
// no nesting reaches the stack; nesting past the limit is refused.
TextOutcome AppendText(const pugi::xml_node& node, std::string& out) {
  pugi::xml_node c = node.first_child();
  int depth = 1;  // of c below node
  while (c) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      if (depth > kMaxDictionaryTextDepth) return TextOutcome::TooDeep;
      if (c.first_child()) {
        c = c.first_child();
        ++depth;
        continue;
      }
    }
    while (!c.next_sibling()) {
      c = c.parent();
      if (--depth == 0) return TextOutcome::Text;
    }
    c = c.next_sibling();
  }
  return TextOutcome::Text;
}

// The text a child of a row yields.
TextOutcome YieldText(const pugi::xml_node& child, std::string& text) {
  text.clear();
  switch (child.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
      text = child.value();
      return TextOutcome::Text;
    case pugi::node_element: {
      const pugi::xml_node source = IsNamed(child, "Cell") ? Child(child, "Data") : child;
      if (!source) return TextOutcome::NoText;
      return AppendText(source, text);
    }
    default:
      return TextOutcome::NoText;
  }
}

}  // namespace

TDictionaryLoadResult LoadDictionaryFile(TDictionary& dictionary, const std::string& path) {
  dictionary.Clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return TDictionaryLoadResult::FileMissing;
  try {
    std::string xml;
    switch (ReadEntry(path, xml)) {
      case ReadOutcome::Ok:
        break;
      case ReadOutcome::NotADictionary:
        return TDictionaryLoadResult::NotADictionary;
      case ReadOutcome::Damaged:
        return TDictionaryLoadResult::Damaged;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed;
    if (DeclaresWindows1251(xml)) {
      const std::string utf8 = Cp1251ToUtf8(xml);
      parsed = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    } else {
      parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    }
    if (!parsed) return TDictionaryLoadResult::Damaged;
    const pugi::xml_node root = doc.document_element();
    if (!root || !IsNamed(root, "Workbook")) return TDictionaryLoadResult::NotADictionary;
    const pugi::xml_node table = Child(Child(root, "Worksheet"), "Table");
    if (!table) return TDictionaryLoadResult::NotADictionary;
    std::string a, b, text;
    for (pugi::xml_node row = table.first_child(); row; row = row.next_sibling()) {
      if (row.type() != pugi::node_element || !IsNamed(row, "Row")) continue;
      int found = 0;
      for (pugi::xml_node c = row.first_child(); c && found < 2; c = c.next_sibling()) {
        const TextOutcome outcome = YieldText(c, text);
        if (outcome == TextOutcome::TooDeep) {
          dictionary.Clear();
          return TDictionaryLoadResult::TooDeep;
        }
        if (outcome == TextOutcome::NoText) continue;
        (found == 0 ? a : b) = text;
        ++found;
      }
      if (found == 2) dictionary.Add(a, b);
    }
    return TDictionaryLoadResult::Loaded;
  } catch (const std::bad_alloc&) {
    // The rows read so far stay, as after any failure while reading rows.
    return TDictionaryLoadResult::Damaged;
  }
}

TDictionary& GlobalDictionary() {
  static TDictionary dictionary;
  return dictionary;
}

TDictionaryLoadResult LoadDictionaryFile(const std::string& path) {
  return LoadDictionaryFile(GlobalDictionary(), path);
}

TDictionaryLoadResult LoadGlobalDictionary(const std::string& data_folder) {
  return LoadDictionaryFile((std::filesystem::path(data_folder) / "DopZ" / "UA" / "d.dct").string());
}

}  // namespace orven
