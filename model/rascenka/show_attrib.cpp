// Display attributes and their stream and XML forms.

#include "model/rascenka/show_attrib.h"

#include "core/markup/xml_util.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/record_io.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::uint8_t kSwitchBits[4] = {1, 2, 4, 8};
constexpr std::int32_t kPackedBits[4] = {0x1, 0x10, 0x100, 0x1000};

std::int32_t ReadColorAttr(const pugi::xml_node& node, const char* name) {
  if (!node.attribute(name)) return _TclShowAttrib::kNoColor;
  return XmlReadIntAttr(node, name);
}

}  // namespace

void _TclShowAttrib::Clear() {
  FTextColor = kNoColor;
  FBackColor = kNoColor;
  AuxText1.clear();
  AuxText2.clear();
  AuxValue1 = 0;
  AuxValue2 = 0;
  AuxColor1 = kNoColor;
  AuxColor2 = kNoColor;
  AuxValue3 = 0;
  AuxValue4 = 0;
  ParentUkrupnenno.clear();
  VartistOdinici = 0;
  AuxText3.clear();
  SostavRabot.clear();
  DateOfDeleted = 0;
  Switches = 0;
}

void _TclShowAttrib::SetSwitch(std::uint8_t bit, bool on) {
  if (on) {
    Switches = static_cast<std::uint8_t>(Switches | bit);
  } else {
    Switches = static_cast<std::uint8_t>(Switches & ~bit);
  }
}

std::int32_t _TclShowAttrib::PackedSwitches() const {
  std::int32_t packed = 0;
  for (int i = 0; i < 4; ++i) {
    if ((Switches & kSwitchBits[i]) != 0) packed |= kPackedBits[i];
  }
  return packed;
}

void _TclShowAttrib::SetPackedSwitches(std::int32_t packed) {
  Switches = 0;
  for (int i = 0; i < 4; ++i) {
    if ((packed & kPackedBits[i]) != 0) Switches = static_cast<std::uint8_t>(Switches | kSwitchBits[i]);
  }
}

void _TclShowAttrib::SaveToStream(TStream& dest) const {
  TTaggedRunWriter b(dest);
  recio::WriteInt(b, FTextColor);
  recio::WriteInt(b, FBackColor);
  recio::FlushBlock(b, dest, 1);
  recio::WriteInt(b, AuxValue4);
  StrToStream(b, ParentUkrupnenno);
  recio::FlushBlock(b, dest, 2);
  recio::WriteDouble(b, VartistOdinici);
  StrToStream(b, SostavRabot);
  recio::FlushBlock(b, dest, 3);
  recio::WriteDouble(b, DateOfDeleted);
  recio::FlushBlock(b, dest, 4);
  recio::WriteInt(b, PackedSwitches());
  recio::FlushBlock(b, dest, 5);
  WriteTaggedEndMark(dest);
}

void _TclShowAttrib::LoadFromStream(TStream& source) {
  Clear();
  recio::ReadTaggedRun(source, [this](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        FTextColor = recio::ReadInt(b);
        FBackColor = recio::ReadInt(b);
        break;
      case 2:
        AuxValue4 = recio::ReadInt(b);
        StrFromStream(b, ParentUkrupnenno);
        break;
      case 3:
        VartistOdinici = recio::ReadDouble(b);
        StrFromStream(b, SostavRabot);
        break;
      case 4:
        DateOfDeleted = recio::ReadDouble(b);
        break;
      case 5:
        SetPackedSwitches(recio::ReadInt(b));
        break;
      default:
        break;
    }
  });
}

pugi::xml_node _TclShowAttrib::WriteXml(pugi::xml_node parent) const {
  const bool plain = FTextColor == kNoColor && FBackColor == kNoColor && TrimText(ParentUkrupnenno).empty() &&
                     TrimText(SostavRabot).empty() && VartistOdinici == 0 && DateOfDeleted == 0 &&
                     Switches == 0;
  if (plain) return {};
  pugi::xml_node e = parent.append_child("ShowAttrib");
  if (FTextColor != kNoColor) e.append_attribute("FTextColor") = FTextColor;
  if (FBackColor != kNoColor) e.append_attribute("FBackColor") = FBackColor;
  if (!TrimText(ParentUkrupnenno).empty()) e.append_attribute("ParentUkrupnenno") = ParentUkrupnenno.c_str();
  if (!TrimText(SostavRabot).empty()) {
    e.append_attribute("SostavRabot") = ReplaceControlChars(SostavRabot).c_str();
  }
  if (VartistOdinici != 0)
    e.append_attribute("VartistOdinici") = FloatToStrGeneral(VartistOdinici, 15).c_str();
  if (DateOfDeleted != 0) e.append_attribute("DateOfDeleted") = FloatToStrGeneral(DateOfDeleted, 15).c_str();
  const std::int32_t packed = PackedSwitches();
  if (packed != 0) e.append_attribute("FNTST") = packed;
  return e;
}

void _TclShowAttrib::ReadXml(const pugi::xml_node& parent) {
  Clear();
  const pugi::xml_node e = parent.child("ShowAttrib");
  if (!e) return;
  FTextColor = ReadColorAttr(e, "FTextColor");
  FBackColor = ReadColorAttr(e, "FBackColor");
  if (const auto a = e.attribute("ParentUkrupnenno")) ParentUkrupnenno = a.value();
  if (const auto a = e.attribute("SostavRabot")) SostavRabot = a.value();
  XmlReadFloat(e, "VartistOdinici", VartistOdinici);
  XmlReadFloat(e, "DateOfDeleted", DateOfDeleted);
  SetPackedSwitches(XmlReadIntAttr(e, "FNTST"));
}

}  // namespace orven
