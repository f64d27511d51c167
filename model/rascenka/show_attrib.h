#pragma once
// How a rate item, a section or a document is shown: text and background
// colours, the enlarged position a line belongs to, the composition of works,
// a unit cost, the deletion date and four display switches. Every rate item,
// section and document options object owns one.

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/stream/stream.h"

namespace orven {

class _TclShowAttrib {
 public:
  // Colour value meaning "no colour set".
  static constexpr std::int32_t kNoColor = 0x1FFFFFFF;

  _TclShowAttrib() { Clear(); }

  std::int32_t FTextColor = kNoColor;
  std::int32_t FBackColor = kNoColor;
  std::string AuxText1;
  std::string AuxText2;
  std::int32_t AuxValue1 = 0;
  std::int32_t AuxValue2 = 0;
  std::int32_t AuxColor1 = kNoColor;
  std::int32_t AuxColor2 = kNoColor;
  std::int32_t AuxValue3 = 0;
  std::int32_t AuxValue4 = 0;  // stored
  std::string ParentUkrupnenno;
  double VartistOdinici = 0;
  std::string AuxText3;
  std::string SostavRabot;
  double DateOfDeleted = 0;   // TDateTime; 0 = not deleted
  std::uint8_t Switches = 0;  // bit values 1, 2, 4, 8

  // Every field back to its reset value (colours "none", texts empty, zeros).
  void Clear();
  // Copies every field.
  void AssignFrom(const _TclShowAttrib& source) { *this = source; }

  bool HasSwitch(std::uint8_t bit) const { return (Switches & bit) != 0; }
  void SetSwitch(std::uint8_t bit, bool on);

  // The switches in their stored form: 1 -> 0x1, 2 -> 0x10, 4 -> 0x100, 8 -> 0x1000.
  std::int32_t PackedSwitches() const;
  // Sets a switch for each of the four stored bits found; other bits are ignored.
  void SetPackedSwitches(std::int32_t packed);

  // Blocks 1 to 5 and the end mark.
  void SaveToStream(TStream& dest) const;
  // Clears, then applies each block as it comes; unknown tags are skipped.
  // Throws EReadError when the run or a block is cut short (the fields read
  // before stay).
  void LoadFromStream(TStream& source);

  // Adds the child "ShowAttrib" to `parent` and returns it; nothing is added
  // (null node) when the object holds only reset values.
  pugi::xml_node WriteXml(pugi::xml_node parent) const;
  // Clears, then reads the child "ShowAttrib" of `parent` when present.
  // Throws EInvalid when a number attribute holds no number.
  void ReadXml(const pugi::xml_node& parent);

  bool operator==(const _TclShowAttrib&) const = default;
};

}  // namespace orven
