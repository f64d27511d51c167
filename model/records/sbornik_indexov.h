#pragma once
// The collection of indices of the change of estimate cost a project is
// priced with (_TSbornikIndexov): a first index set for construction and
// installation works and a second for equipment, each with its code in the
// normative base's LISTKOEF, name, comment and the XML text of its indices
// by region (parsed into _TIndexPoRegionam), and the collection's items. The
// project options carry its stream in their block 2.
//
// Stream form, a run of tagged blocks with its end mark:
//   1  item count (int32), then each item's own run (one block 1 with its
//      four strings, then the end mark); first name, first index text
//      (strings); mode, first code, region (int32)
//   2  block-2 number (int32); first comment (string)
//   3  second name, second index text (strings); second code (int32);
//      second comment (string)
// Unknown blocks are skipped. A malformed index text leaves its set
// cleared; the items come out sorted by their second text, ignoring case.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/stream/stream.h"

namespace pugi {
class xml_document;
}

namespace orven {

class _TItemSbornikaIndexov {
 public:
  std::string Text1, Text2, Text3, Text4;

  void Clear() { *this = _TItemSbornikaIndexov(); }
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
};

// The header of an index document by region, and the parsed document its
// users read the values from.
class _TIndexPoRegionam {
 public:
  std::int32_t TER = 0;
  std::int32_t ONLYSMR = 0;
  std::int32_t INCNAK = 0;
  std::int32_t TIPMASH = 0;
  std::string Caption;
  std::string Comment;
  // Shared by copies, never changed once parsed; null when cleared.
  std::shared_ptr<const pugi::xml_document> Document;

  void Clear() { *this = _TIndexPoRegionam(); }
  // Clears, then parses; the root's attributes give the header (absent ones
  // keep their defaults). False, the set cleared, when the text does not
  // parse.
  bool LoadFromText(const std::string& text);
};

inline constexpr const char* kNoIndexCollectionName =
    "Сборник индексов изменения сметной стоимости не установлен";

class _TSbornikIndexov {
 public:
  // 0 none; 1 the first set applied by kinds of works; 2 set on and taken
  // off estimates by the project window's commands.
  std::int32_t Mode = 0;
  std::string FirstName = kNoIndexCollectionName;
  std::string SecondName = kNoIndexCollectionName;
  std::string FirstComment;
  std::string SecondComment;
  std::int32_t FirstCode = 0;   // LISTKOEF rows of kind 2
  std::int32_t SecondCode = 0;  // LISTKOEF rows of kind 3; 0 none
  std::int32_t Region = 0;
  std::int32_t Block2Number = 0;  // carried as read
  std::vector<_TItemSbornikaIndexov> Items;
  std::string FirstIndexText;
  std::string SecondIndexText;
  _TIndexPoRegionam FirstSet;
  _TIndexPoRegionam SecondSet;

  void Clear() { *this = _TSbornikIndexov(); }
  // By their second text, ignoring case (windows-1251 order).
  void SortItems();
  void SaveToStream(TStream& stream) const;
  // Clears, then reads. Throws EReadError when the run, a block or an item
  // is cut short or the item count exceeds the bytes left; the collection
  // is then as it was.
  void LoadFromStream(TStream& stream);
};

}  // namespace orven
