// Signer slots and the defect statement's record, with their stored forms.

#include "model/document/sign_person.h"

#include <algorithm>
#include <limits>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// A count of slots of which each takes at least `minBytes` of the block.
std::int32_t CheckedCount(TStream& b, std::int64_t minBytes) {
  const std::int32_t n = b.ReadValue<std::int32_t>();
  if (n < 0 || n > b.Remaining() / minBytes) throw EReadError();
  return n;
}

pugi::xml_node FindBelow(const pugi::xml_node& node, const char* name, int depth = 0) {
  // The form nests its elements a few levels deep; a deeper text is no
  // signer list of ours.
  if (depth > 16) return {};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (std::string_view(c.name()) == name) return c;
    if (pugi::xml_node hit = FindBelow(c, name, depth + 1)) return hit;
  }
  return {};
}

std::string Either(const pugi::xml_node& e, const char* first, const char* second) {
  const std::string a = e.attribute(first).value();
  return a.empty() ? e.attribute(second).value() : a;
}

}  // namespace

const TSignItem* TSignPerson::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

void TSignPerson::ClearTexts() {
  for (TSignItem& i : items_) {
    i.Position.clear();
    i.FullName.clear();
    i.UserId.clear();
    i.RoleName.clear();
  }
}

TSignItem* TSignPerson::Find(std::string_view key) {
  for (TSignItem& i : items_)
    if (i.Key == key) return &i;
  return nullptr;
}

const TSignItem* TSignPerson::FindByKey(std::string_view key) const {
  for (const TSignItem& i : items_)
    if (i.Key == key) return &i;
  return nullptr;
}

int TSignPerson::IndexOfKey(std::string_view key) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].Key == key) return i;
  return -1;
}

const TSignItem* TSignPerson::FindByRoleName(std::string_view roleName) const {
  const std::string wanted = Cp1251Upper(Utf8ToCp1251(roleName));
  for (const TSignItem& i : items_)
    if (Cp1251Upper(Utf8ToCp1251(i.RoleName)) == wanted) return &i;
  return nullptr;
}

const TSignItem& TSignPerson::SetItem(std::string_view key, std::string_view userId,
                                      std::string_view position, std::string_view fullName,
                                      std::string_view roleName) {
  TSignItem* item = Find(key);
  if (item == nullptr) {
    item = &items_.emplace_back();
    item->Key = key;
    item->RoleName = roleName;
  }
  item->UserId = userId;
  item->Position = position;
  item->FullName = fullName;
  return *item;
}

const TSignItem& TSignPerson::AddIfMissing(std::string_view key, std::string_view userId,
                                           std::string_view position, std::string_view fullName,
                                           std::string_view roleName) {
  if (const TSignItem* found = Find(key)) return *found;
  return items_.emplace_back(TSignItem{std::string(key), std::string(userId), std::string(position),
                                       std::string(fullName), std::string(roleName)});
}

int TSignPerson::Remove(std::string_view key) {
  const int index = IndexOfKey(key);
  if (index >= 0) items_.erase(items_.begin() + index);
  return index;
}

void TSignPerson::AppendFrom(const TSignPerson& source, int start) {
  if (start < 1) {
    // Copied first: the source may be this list.
    const std::vector<TSignItem> copy = source.items_;
    items_.clear();
    for (const TSignItem& s : copy) SetItem(s.Key, s.UserId, s.Position, s.FullName, s.RoleName);
    return;
  }
  const std::vector<TSignItem> copy = source.items_;
  for (std::size_t i = static_cast<std::size_t>(start); i < copy.size(); ++i)
    SetItem(copy[i].Key, copy[i].UserId, copy[i].Position, copy[i].FullName, copy[i].RoleName);
}

void TSignPerson::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(Count());
  for (const TSignItem& i : items_) {
    StrToStream(p, i.Position);
    StrToStream(p, i.FullName);
  }
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<std::int32_t>(Count());
  for (const TSignItem& i : items_) {
    StrToStream(p, i.Key);
    StrToStream(p, i.UserId);
    StrToStream(p, i.Position);
    StrToStream(p, i.FullName);
    StrToStream(p, i.RoleName);
  }
  WriteTaggedBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void TSignPerson::LoadFromStream(TStream& stream) {
  Clear();
  try {
    TMemoryStream b;
    for (;;) {
      const std::int16_t tag = ReadTaggedBlock(stream, b);
      if (tag == kTaggedEndMark) break;
      if (tag == 1) {
        const std::int32_t n = CheckedCount(b, 4);
        std::vector<TSignItem> read(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
          TSignItem& item = read[static_cast<std::size_t>(i)];
          item.Key = std::to_string(i + 1);
          StrFromStream(b, item.Position);
          StrFromStream(b, item.FullName);
        }
        items_ = std::move(read);
      } else if (tag == 2) {
        const std::int32_t n = CheckedCount(b, 10);
        std::vector<TSignItem> read(static_cast<std::size_t>(n));
        for (TSignItem& item : read) {
          StrFromStream(b, item.Key);
          StrFromStream(b, item.UserId);
          StrFromStream(b, item.Position);
          StrFromStream(b, item.FullName);
          StrFromStream(b, item.RoleName);
        }
        items_ = std::move(read);
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
  AddMissingSlots();
}

void TSignPerson::AddMissingSlots() {
  for (int k = 1; k <= kSignerSlots; ++k) {
    const std::string key = std::to_string(k);
    if (Find(key) == nullptr) items_.push_back(TSignItem{key, {}, {}, {}, {}});
  }
}

void TSignPerson::LoadFromXml(const pugi::xml_node& node) {
  ClearTexts();
  const pugi::xml_node signs = FindBelow(node, "Signs");
  if (!signs) return;
  long highest = -1;
  for (pugi::xml_node c = signs.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element)
      highest = std::max(highest, static_cast<long>(c.attribute("NUM").as_int(0)));
  }
  // A slot number far beyond any layout is damage, not a signer.
  highest = std::min<long>(highest, 1000);
  // Slots made here are keyed by their place, as the layouts number them,
  // so that the stored form's reading does not add its fifteen again.
  while (Count() <= highest) {
    TSignItem& slot = items_.emplace_back();
    slot.Key = std::to_string(Count());
  }
  for (pugi::xml_node c = signs.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const int index = c.attribute("NUM").as_int(0);
    if (index < 0 || index >= Count()) continue;
    TSignItem& item = items_[static_cast<std::size_t>(index)];
    item.Position = Either(c, "DolzhUA", "DolzhRU");
    item.FullName = Either(c, "FIOUA", "FIORU");
  }
}

void TSignPerson::LoadFromXmlText(std::string_view bytes) {
  if (bytes.empty()) return;
  pugi::xml_document xml;
  LoadXmlFromBytes(xml, bytes);
  const pugi::xml_node root = xml.document_element();
  if (std::string_view(root.name()) != "Signs") return;
  ClearTexts();
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || c.attribute("Deleted").as_int(0) != 0) continue;
    const std::string key = c.attribute("RoleID").value();
    TSignItem* item = Find(key);
    if (item == nullptr) {
      item = &items_.emplace_back();
      item->Key = key;
    }
    item->RoleName = c.attribute("RoleName").value();
    item->UserId = c.attribute("USERID").value();
    item->Position = Either(c, "DolzhUA", "DolzhRU");
    item->FullName = Either(c, "FIOUA", "FIORU");
  }
}

// ---- defect statement ------------------------------------------------------------

namespace {
// Where the texts stand in the stored blocks (zero-based text numbers).
constexpr int kBlock1Texts[] = {0, 1, 2, 3, 4, 6, 5, 8, 7};
constexpr int kBlock2Texts[] = {9, 10, 13, 12, 11, 14};
}  // namespace

void TDefectName::Clear() {
  Texts = {};
  A = B = 1;
  C = true;
  N = 4;
}

void TDefectName::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::uint8_t>(A);
  p.WriteValue<std::uint8_t>(B);
  p.WriteValue<std::int32_t>(N);
  for (int t : kBlock1Texts) StrToStream(p, Texts[static_cast<std::size_t>(t)]);
  WriteTaggedBlock(p, stream, 1);
  for (int t : kBlock2Texts) StrToStream(p, Texts[static_cast<std::size_t>(t)]);
  WriteTaggedBlock(p, stream, 2);
  p.WriteValue<std::int32_t>(C ? 1 : 0);
  WriteTaggedBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void TDefectName::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    if (tag == 1) {
      A = b.ReadValue<std::uint8_t>();
      B = b.ReadValue<std::uint8_t>();
      N = b.ReadValue<std::int32_t>();
      for (int t : kBlock1Texts) StrFromStream(b, Texts[static_cast<std::size_t>(t)]);
    } else if (tag == 2) {
      for (int t : kBlock2Texts) StrFromStream(b, Texts[static_cast<std::size_t>(t)]);
    } else if (tag == 3) {
      C = b.ReadValue<std::int32_t>() > 0;
    }
  }
}

}  // namespace orven
