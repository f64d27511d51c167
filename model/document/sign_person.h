#pragma once
// Signers of printed estimates: numbered signer slots, each with a position
// and a full name, optionally linked to a signer role of the settings
// database (TSignPerson), and the defect statement's texts and switches of
// the document options (TDefectName).
//
// TSignPerson's stored form, a run of tagged blocks closed by the end mark:
//   tag 1  int32 count, per slot Position, FullName (older readers);
//   tag 2  int32 count, per slot Key, UserId, Position, FullName, RoleName.
// Both are written. Tag 1 alone (older streams) gives slots keyed "1", "2",
// ... in order; tag 2 replaces whatever tag 1 gave. After reading, the slots
// "1" to "15" are added (empty) where missing: the stored forms and the
// printed-form layouts count fifteen signers (a list made by the program's
// defaults holds fourteen; both read into fifteen).
//
// TDefectName's stored form: tag 1 A, B (bytes), N (int32), texts 1-5, 7,
// 6, 9, 8; tag 2 texts 10, 11, 14, 13, 12, 15; tag 3 int32 1 when C is set.
// Texts are 16-bit length strings of windows-1251 bytes. Counts are checked
// against the bytes of their block; a damaged run throws EReadError.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

inline constexpr int kSignerSlots = 15;

struct TSignItem {
  std::string Key = "0";
  std::string UserId;
  std::string Position;
  std::string FullName;
  std::string RoleName;  // empty: not linked to a role
  bool operator==(const TSignItem&) const = default;
};

class TSignPerson {
 public:
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count()-1.
  const TSignItem* GetItem(int index) const;
  const std::vector<TSignItem>& Items() const { return items_; }

  // Position, FullName, UserId and RoleName of every slot emptied; keys stay.
  void ClearTexts();
  const TSignItem* FindByKey(std::string_view key) const;
  int IndexOfKey(std::string_view key) const;
  // Without regard to letter case (windows-1251 letters too).
  const TSignItem* FindByRoleName(std::string_view roleName) const;
  // The slot of the key (appended with the role name when missing) takes the
  // user id, position and full name, empty ones too; an existing slot keeps
  // its role name.
  const TSignItem& SetItem(std::string_view key, std::string_view userId, std::string_view position,
                           std::string_view fullName, std::string_view roleName);
  // The existing slot untouched, or a new one with all the texts.
  const TSignItem& AddIfMissing(std::string_view key, std::string_view userId, std::string_view position,
                                std::string_view fullName, std::string_view roleName);
  // The removed index, or -1; later slots move up.
  int Remove(std::string_view key);
  // From `start` on, every source slot put in with SetItem; a start below 1
  // empties this list first and copies from 0.
  void AppendFrom(const TSignPerson& source, int start);

  void SaveToStream(TStream& stream) const;
  // Clears, then reads; see the header. Throws EReadError when the run or a
  // block is cut short or a count exceeds what its block can hold; the list
  // is then left empty.
  void LoadFromStream(TStream& stream);

  // The texts cleared; then the element "Signs" below the node (depth
  // first): the list grows to the highest NUM, and each child's slot (NUM,
  // 0 when absent) takes DolzhUA (else DolzhRU) and FIOUA (else FIORU).
  void LoadFromXml(const pugi::xml_node& node);
  // The settings database's signer text (windows-1251, root "Signs"):
  // nothing for an empty text or another root; otherwise the texts cleared
  // and each child not Deleted fills the slot keyed RoleID (appended when
  // missing). Throws EInvalid when the text is no XML.
  void LoadFromXmlText(std::string_view bytes);

  bool operator==(const TSignPerson&) const = default;

 private:
  TSignItem* Find(std::string_view key);
  void AddMissingSlots();
  std::vector<TSignItem> items_;
};

class TDefectName {
 public:
  static constexpr int kTextCount = 15;
  TDefectName() { Clear(); }
  void Clear();
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; unknown tags skipped. Throws
  // EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);

  std::array<std::string, kTextCount> Texts{};  // texts 1..15 at 0..14
  std::uint8_t A = 1;
  std::uint8_t B = 1;
  bool C = true;
  std::int32_t N = 4;
  bool operator==(const TDefectName&) const = default;
};

}  // namespace orven
