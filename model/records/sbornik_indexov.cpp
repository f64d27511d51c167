#include "model/records/sbornik_indexov.h"

#include <algorithm>
#include <pugixml.hpp>

#include "model/records/record_io.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// An item's run holds at least its block header, four empty strings and
// its end mark.
constexpr std::int64_t kMinItemBytes = 16;

std::int32_t IntAttr(const pugi::xml_node& e, const char* name) {
  const pugi::xml_attribute a = e.attribute(name);
  return a ? a.as_int(0) : 0;
}

}  // namespace

void _TItemSbornikaIndexov::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  for (const std::string* t : {&Text1, &Text2, &Text3, &Text4}) StrToStream(p, *t);
  recio::FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void _TItemSbornikaIndexov::LoadFromStream(TStream& stream) {
  _TItemSbornikaIndexov read;
  recio::ReadTaggedRun(stream, [&read](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    for (std::string* t : {&read.Text1, &read.Text2, &read.Text3, &read.Text4}) StrFromStream(b, *t);
  });
  *this = std::move(read);
}

bool _TIndexPoRegionam::LoadFromText(const std::string& text) {
  Clear();
  auto doc = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result parsed = doc->load_string(text.c_str());
  // A text without a root element parses: it only has no header.
  if (!parsed && parsed.status != pugi::status_no_document_element) return false;
  const pugi::xml_node root = doc->document_element();
  if (root) {
    Caption = root.attribute("Caption").as_string();
    Comment = root.attribute("Comment").as_string();
    TER = IntAttr(root, "TER");
    ONLYSMR = IntAttr(root, "ONLYSMR");
    INCNAK = IntAttr(root, "INCNAK");
    TIPMASH = IntAttr(root, "TIPMASH");
  }
  Document = std::move(doc);
  return true;
}

void _TSbornikIndexov::SortItems() {
  std::stable_sort(Items.begin(), Items.end(),
                   [](const _TItemSbornikaIndexov& a, const _TItemSbornikaIndexov& b) {
                     return CompareTextCp1251(a.Text2, b.Text2) < 0;
                   });
}

void _TSbornikIndexov::SaveToStream(TStream& stream) const {
  using namespace recio;
  TMemoryStream p;
  WriteInt(p, static_cast<std::int32_t>(Items.size()));
  for (const _TItemSbornikaIndexov& item : Items) item.SaveToStream(p);
  StrToStream(p, FirstName);
  StrToStream(p, FirstIndexText);
  WriteInt(p, Mode);
  WriteInt(p, FirstCode);
  WriteInt(p, Region);
  FlushBlock(p, stream, 1);
  WriteInt(p, Block2Number);
  StrToStream(p, FirstComment);
  FlushBlock(p, stream, 2);
  StrToStream(p, SecondName);
  StrToStream(p, SecondIndexText);
  WriteInt(p, SecondCode);
  StrToStream(p, SecondComment);
  FlushBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void _TSbornikIndexov::LoadFromStream(TStream& stream) {
  using namespace recio;
  _TSbornikIndexov read;
  ReadTaggedRun(stream, [&read](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1: {
        const std::int32_t n = CheckedCount(b, ReadInt(b), kMinItemBytes);
        read.Items.assign(static_cast<std::size_t>(n), {});
        for (_TItemSbornikaIndexov& item : read.Items) item.LoadFromStream(b);
        StrFromStream(b, read.FirstName);
        StrFromStream(b, read.FirstIndexText);
        read.Mode = ReadInt(b);
        read.FirstCode = ReadInt(b);
        read.Region = ReadInt(b);
        break;
      }
      case 2:
        read.Block2Number = ReadInt(b);
        StrFromStream(b, read.FirstComment);
        break;
      case 3:
        StrFromStream(b, read.SecondName);
        StrFromStream(b, read.SecondIndexText);
        read.SecondCode = ReadInt(b);
        StrFromStream(b, read.SecondComment);
        break;
      default:
        break;
    }
  });
  // A malformed index text leaves its set cleared: the set only mirrors the
  // text, which is kept and written back as read.
  if (!read.FirstIndexText.empty()) read.FirstSet.LoadFromText(read.FirstIndexText);
  if (!read.SecondIndexText.empty()) read.SecondSet.LoadFromText(read.SecondIndexText);
  read.SortItems();
  *this = std::move(read);
}

}  // namespace orven
