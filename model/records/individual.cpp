#include "model/records/individual.h"

#include <cmath>
#include <cstring>

#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/record_io.h"

namespace orven {

using namespace recio;

namespace {

constexpr const char* kNumberMask = "#0.0########";

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool SameNameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The element names "ivrem" and "izima" change the XML form; they are
// matched without regard to letter case.
bool IsName(std::string_view name, std::string_view upper) { return SameNameAscii(name, upper); }

void SetIntAttr(pugi::xml_node& e, const char* name, std::int32_t v) { e.append_attribute(name) = v; }
void SetNumAttr(pugi::xml_node& e, const char* name, double v) {
  e.append_attribute(name) = FormatFloatPoint(kNumberMask, v).c_str();
}
void SetTextAttr(pugi::xml_node& e, const char* name, const std::string& v) {
  e.append_attribute(name) = ReplaceControlChars(v).c_str();
}

void ReadIntAttr(const pugi::xml_node& e, const char* name, std::int32_t& v) {
  const pugi::xml_attribute a = e.attribute(name);
  if (a) v = a.as_int(0);
}
double ReadNumAttr(const pugi::xml_node& e, const char* name) {
  const pugi::xml_attribute a = e.attribute(name);
  return a ? TextToFloat(a.value()) : 0.0;
}

}  // namespace

void TIndividual::Clear() {
  FChekIndividual = false;
  Pokazatel = 0;
  PokazatelTrud = 0;
  Koeff = 1.0;
  PokazatelVozvrat = 15.0;
  KoeffNaTrud = 1.0;
  FUslovie = false;
  FDopUsl = false;
  FShifr.clear();
  FNameRU = "не определён";
  FNameUA = "не визначено";
  FAbsNodeIndex = 0;
  FCollectID = 0;
  PokazNormakey = "*";
  FZona = 0;
  LParam = 0;
  ZonaVal2 = 0;
  ZonaVal1 = 0;
  Koeff1 = Koeff2 = Koeff3 = 1.0;
  Shifr2.clear();
  Def.clear();
  for (int i = 0; i < kStoredColumns; ++i) {
    Columns1[static_cast<std::size_t>(i)] = 0;
    Columns2[static_cast<std::size_t>(i)] = 0;
    Columns3[static_cast<std::size_t>(i)] = 0;
  }
  UdelVes = 0;
  TrudOtProchih = 0;
}

bool TIndividual::IsEqual(const TIndividual& o) const {
  return Near(Pokazatel, o.Pokazatel, 1e-7) && Near(PokazatelTrud, o.PokazatelTrud, 1e-7) &&
         Near(Koeff, o.Koeff, 1e-6) && FUslovie == o.FUslovie && FDopUsl == o.FDopUsl && FShifr == o.FShifr &&
         FNameRU == o.FNameRU && FNameUA == o.FNameUA && FAbsNodeIndex == o.FAbsNodeIndex &&
         FCollectID == o.FCollectID && Def == o.Def && PokazNormakey == o.PokazNormakey && FZona == o.FZona &&
         LParam == o.LParam && Near(KoeffNaTrud, o.KoeffNaTrud, 1e-7) && Near(ZonaVal2, o.ZonaVal2, 1e-7) &&
         Near(ZonaVal1, o.ZonaVal1, 1e-7) && Near(Koeff1, o.Koeff1, 1e-7) && Near(Koeff2, o.Koeff2, 1e-7) &&
         Near(Koeff3, o.Koeff3, 1e-7) && Near(PokazatelVozvrat, o.PokazatelVozvrat, 1e-6) &&
         Shifr2 == o.Shifr2;
}

bool TIndividualPribul::IsEqual(const TIndividual& o) const {
  return Near(Pokazatel, o.Pokazatel, 1e-7) && Near(Koeff, o.Koeff, 1e-6) && FUslovie == o.FUslovie &&
         FDopUsl == o.FDopUsl && FShifr == o.FShifr && PokazNormakey == o.PokazNormakey;
}

void TIndividual::Assign(const TIndividual& source) {
  if (this != &source) TIndividual::operator=(source);
}

// Block 1 keeps a 4-byte slot for PokazatelVozvrat, too narrow for the
// double: the slot is written as before (the lower half of the double) so
// that older readers find their layout, and block 3 carries the whole value.
void TIndividual::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (int i = 0; i < kStoredColumns; ++i) {
    const auto k = static_cast<std::size_t>(i);
    WriteDouble(p, Columns1[k]);
    WriteDouble(p, Columns2[k]);
    WriteDouble(p, Columns3[k]);
  }
  WriteBool(p, FChekIndividual);
  WriteDouble(p, Pokazatel);
  WriteDouble(p, PokazatelTrud);
  WriteDouble(p, Koeff);
  WriteBool(p, FUslovie);
  StrToStream(p, Def);
  StrToStream(p, FShifr);
  StrToStream(p, FNameRU);
  StrToStream(p, FNameUA);
  WriteDouble(p, UdelVes);
  WriteDouble(p, TrudOtProchih);
  WriteInt(p, FAbsNodeIndex);
  WriteInt(p, FCollectID);
  StrToStream(p, PokazNormakey);
  WriteBool(p, FDopUsl);
  WriteInt(p, FZona);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &PokazatelVozvrat, sizeof bits);
  p.WriteValue<std::uint32_t>(static_cast<std::uint32_t>(bits));
  WriteInt(p, LParam);
  WriteDouble(p, KoeffNaTrud);
  FlushBlock(p, stream, 1);

  WriteDouble(p, ZonaVal2);
  WriteDouble(p, ZonaVal1);
  WriteDouble(p, Koeff1);
  WriteDouble(p, Koeff2);
  WriteDouble(p, Koeff3);
  StrToStream(p, Shifr2);
  FlushBlock(p, stream, 2);

  WriteDouble(p, PokazatelVozvrat);
  FlushBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void TIndividual::LoadFromStream(TStream& stream) {
  Clear();
  // Blocks read where they lie: norms come with every document and rate item.
  ReadTaggedRunView(stream, [this](std::int16_t tag, TMemoryView& b) {
    switch (tag) {
      case 1:
        for (int i = 0; i < kStoredColumns; ++i) {
          const auto k = static_cast<std::size_t>(i);
          Columns1[k] = ReadDouble(b);
          Columns2[k] = ReadDouble(b);
          Columns3[k] = ReadDouble(b);
        }
        FChekIndividual = ReadBool(b);
        Pokazatel = ReadDouble(b);
        PokazatelTrud = ReadDouble(b);
        Koeff = ReadDouble(b);
        FUslovie = ReadBool(b);
        StrFromStream(b, Def);
        StrFromStream(b, FShifr);
        StrFromStream(b, FNameRU);
        StrFromStream(b, FNameUA);
        UdelVes = ReadDouble(b);
        TrudOtProchih = ReadDouble(b);
        FAbsNodeIndex = ReadInt(b);
        FCollectID = ReadInt(b);
        StrFromStream(b, PokazNormakey);
        FDopUsl = ReadBool(b);
        FZona = ReadInt(b);
        // Half a double: the value itself comes with block 3; without it
        // the cleared value stays.
        b.ReadValue<std::uint32_t>();
        LParam = ReadInt(b);
        KoeffNaTrud = ReadDouble(b);
        break;
      case 2:
        ZonaVal2 = ReadDouble(b);
        ZonaVal1 = ReadDouble(b);
        Koeff1 = ReadDouble(b);
        Koeff2 = ReadDouble(b);
        Koeff3 = ReadDouble(b);
        StrFromStream(b, Shifr2);
        break;
      case 3:
        PokazatelVozvrat = ReadDouble(b);
        break;
      default:
        break;
    }
  });
}

pugi::xml_node TIndividual::SaveToXml(pugi::xml_node parent, std::string_view name, bool force) const {
  if (!force && !FChekIndividual) return {};
  pugi::xml_node e = parent.append_child(std::string(name).c_str());
  SetIntAttr(e, "FAbsNodeIndex", FAbsNodeIndex);
  SetIntAttr(e, "FCollectID", FCollectID);
  SetIntAttr(e, "FZona", FZona);
  SetNumAttr(e, "PokazatelVozvrat", PokazatelVozvrat);
  SetIntAttr(e, "LParam", LParam);
  if (FChekIndividual) e.append_attribute("FChekIndividual") = "1";
  if (FUslovie) e.append_attribute("FUslovie") = "1";
  if (FDopUsl && !IsName(name, "IVREM")) e.append_attribute("FDopUsl") = "1";
  SetNumAttr(e, "Pokazatel", Pokazatel);
  SetNumAttr(e, "PokazatelTrud", PokazatelTrud);
  SetNumAttr(e, "Koeff", IsName(name, "IZIMA") ? Koeff * Koeff1 * Koeff2 * Koeff3 : Koeff);
  SetNumAttr(e, "UdelVes", UdelVes);
  SetNumAttr(e, "TrudOtProchih", TrudOtProchih);
  SetNumAttr(e, "KoeffNaTrud", KoeffNaTrud);
  SetTextAttr(e, "Def", Def);
  SetTextAttr(e, "FShifr", FShifr);
  SetTextAttr(e, "FNameRU", FNameRU);
  SetTextAttr(e, "FNameUA", FNameUA);
  SetTextAttr(e, "PokazNormakey", PokazNormakey);
  return e;
}

void TIndividual::LoadFromXml(const pugi::xml_node& parent, std::string_view name) {
  Clear();
  pugi::xml_node e = parent.child(std::string(name).c_str());
  if (!e) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element && SameNameAscii(c.name(), name)) {
        e = c;
        break;
      }
    }
  }
  if (!e) return;
  ReadIntAttr(e, "FAbsNodeIndex", FAbsNodeIndex);
  ReadIntAttr(e, "FCollectID", FCollectID);
  ReadIntAttr(e, "FZona", FZona);
  if (const pugi::xml_attribute a = e.attribute("PokazatelVozvrat"))
    PokazatelVozvrat = TextToFloat(a.value());
  ReadIntAttr(e, "LParam", LParam);
  FChekIndividual = std::string_view(e.attribute("FChekIndividual").value()) == "1";
  FUslovie = std::string_view(e.attribute("FUslovie").value()) == "1";
  FDopUsl = std::string_view(e.attribute("FDopUsl").value()) == "1";
  if (IsName(name, "IVREM") && std::fabs(PokazatelVozvrat) > 1e-12) {
    FDopUsl = true;
    FZona = 1;
  }
  Pokazatel = ReadNumAttr(e, "Pokazatel");
  PokazatelTrud = ReadNumAttr(e, "PokazatelTrud");
  Koeff = ReadNumAttr(e, "Koeff");
  UdelVes = ReadNumAttr(e, "UdelVes");
  TrudOtProchih = ReadNumAttr(e, "TrudOtProchih");
  KoeffNaTrud = ReadNumAttr(e, "KoeffNaTrud");
  Def = e.attribute("Def").value();
  FShifr = e.attribute("FShifr").value();
  FNameRU = e.attribute("FNameRU").value();
  FNameUA = e.attribute("FNameUA").value();
  PokazNormakey = e.attribute("PokazNormakey").value();
  if (IsHexIdText(PokazNormakey)) PokazNormakey = "*";
}

}  // namespace orven
