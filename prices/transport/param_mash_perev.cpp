#include "prices/transport/param_mash_perev.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/transport/block_fields.h"
#include "prices/wages/razriad.h"

namespace orven {

using namespace transport_blocks;

namespace {

using TPerev = TParamMashPerev;
using TField = double TPerev::*;

// П1..П74 that are plain fields; the slot parameters are handled apart.
struct TNumbered {
  int Number;
  TField Field;
  const char* XmlName;
};

constexpr TNumbered kNumbered[] = {
    {1, &TPerev::Gruzopod, "Gruzopod"},
    {2, &TPerev::Gpr, "Gpr"},
    {3, &TPerev::AllAmort, "AllAmort"},
    {4, &TPerev::Balans, "Balans"},
    {5, &TPerev::NormaAmort, "NormaAmort"},
    {6, &TPerev::Narabotka, "Narabotka"},
    {7, &TPerev::AllZp, "AllZp"},
    {8, &TPerev::Razriad, "Razriad"},
    {9, &TPerev::ZpTarif, "ZpTarif"},
    {10, &TPerev::Kzp, "Kzp"},
    {11, &TPerev::AllTrud, "AllTrud"},
    {12, &TPerev::Tsm, "Tsm"},
    {13, &TPerev::VVpz, "VVpz"},
    {14, &TPerev::TVod, "TVod"},
    {15, &TPerev::TrudRemont, "TrudRemont"},
    {16, &TPerev::Toe, "Toe"},
    {17, &TPerev::To1, "To1"},
    {18, &TPerev::Tpo1, "Tpo1"},
    {19, &TPerev::To2, "To2"},
    {20, &TPerev::Tpo2, "Tpo2"},
    {21, &TPerev::T1000, "T1000"},
    {22, &TPerev::AllEnergo, "AllEnergo"},
    {23, &TPerev::KiZ, "KiZ"},
    {24, &TPerev::KZZ, "KZZ"},
    {25, &TPerev::KVD, "KVD"},
    {26, &TPerev::KIN, "KIN"},
    {27, &TPerev::PZZ, "PZZ"},
    {32, &TPerev::HW1, "HW1"},
    {33, &TPerev::HW2, "HW2"},
    {34, &TPerev::HW3, "HW3"},
    {35, &TPerev::HW4, "HW4"},
    {36, &TPerev::IsSamosval, "IsSamosval"},
    {37, &TPerev::AllMaslo, "AllMaslo"},
    {38, &TPerev::KPZ, "KPZ"},
    {43, &TPerev::AllShina, "AllShina"},
    {44, &TPerev::ShinaPrice, "ShinaPrice"},
    {45, &TPerev::KolShin, "KolShin"},
    {46, &TPerev::NormaShin, "NormaShin"},
    {47, &TPerev::KEkspl, "KEkspl"},
    {48, &TPerev::AllRemont, "AllRemont"},
    {49, &TPerev::Zapchast, "Zapchast"},
    {50, &TPerev::KZapchast, "KZapchast"},
    {51, &TPerev::Material, "Material"},
    {52, &TPerev::KMaterial, "KMaterial"},
    {53, &TPerev::KEZ, "KEZ"},
    {54, &TPerev::AllNalogi, "AllNalogi"},
    {55, &TPerev::GodovNalog, "GodovNalog"},
    {56, &TPerev::NalogZemlya, "NalogZemlya"},
    {57, &TPerev::NalogGruaz, "NalogGruaz"},
    {58, &TPerev::NalogGAI, "NalogGAI"},
    {59, &TPerev::AllProch, "AllProch"},
    {60, &TPerev::Proch1, "Proch1"},
    {61, &TPerev::Proch2, "Proch2"},
    {74, &TPerev::All, "All"},
};

// Slot parameters: the number of the slot whose norm or price it is.
struct TSlotParam {
  int Number;
  int Slot;
  bool Price;
};
constexpr TSlotParam kSlotParams[] = {
    {28, 1, false},  {29, 2, false},  {30, 3, false}, {31, 4, false}, {39, 5, false},
    {40, 8, false},  {41, 6, false},  {42, 7, false}, {62, 9, false}, {63, 10, false},
    {64, 11, false}, {65, 12, false}, {66, 1, true},  {67, 2, true},  {68, 3, true},
    {69, 4, true},   {70, 5, true},   {71, 8, true},  {72, 6, true},  {73, 7, true},
};

// Block 1 around the slots, by parameter number (0 stands for X).
constexpr int kBlock1Before[] = {8, 9, 10, 1, 4, 5, 6, 55, 56, 57, 58};
constexpr int kBlock1After[] = {24, 25, 26, 27, 23, 53, 16, 17, 18, 19, 20, 21, 14, 13, 12,
                                2,  32, 33, 34, 35, 38, 44, 45, 46, 47, 49, 50, 51, 52, 36,
                                74, 7,  11, 22, 43, 37, 3,  54, 48, 15, 60, 61, 59, 0};

// The XML float attributes, in the order they are written.
constexpr const char* kXmlOrder[] = {
    "Razriad",
    "ZpTarif",
    "Kzp",
    "Gruzopod",
    "Balans",
    "NormaAmort",
    "Narabotka",
    "GodovNalog",
    "NalogZemlya",
    "NalogGruaz",
    "NalogGAI",
    "KZZ",
    "KVD",
    "KIN",
    "PZZ",
    "KiZ",
    "KEZ",
    "Toe",
    "To1",
    "Tpo1",
    "To2",
    "Tpo2",
    "T1000",
    "TVod",
    "VVpz",
    "Tsm",
    "Gpr",
    "HW1",
    "HW2",
    "HW3",
    "HW4",
    "KPZ",
    "ShinaPrice",
    "KolShin",
    "NormaShin",
    "KEkspl",
    "Zapchast",
    "KZapchast",
    "Material",
    "KMaterial",
    "IsSamosval",
    "All",
    "AllZp",
    "AllTrud",
    "AllShina",
    "AllEnergo",
    "AllMaslo",
    "AllAmort",
    "AllNalogi",
    "AllRemont",
    "TrudRemont",
    "Proch1",
    "Proch2",
    "AllProch",
    "MainToplivo",
    "FABSAll",
    "FABSOzp",
    "FABSTrud",
    "FABSRemontValue",
    "FABSShinaValue",
};

TField FieldByXmlName(std::string_view name) {
  for (const auto& n : kNumbered)
    if (name == n.XmlName) return n.Field;
  if (name == "MainToplivo") return &TPerev::MainToplivo;
  if (name == "FABSAll") return &TPerev::FABSAll;
  if (name == "FABSOzp") return &TPerev::FABSOzp;
  if (name == "FABSTrud") return &TPerev::FABSTrud;
  if (name == "FABSRemontValue") return &TPerev::FABSRemontValue;
  return &TPerev::FABSShinaValue;
}

double R2(double x) { return RoundToDecimals(2, x); }

// The field of parameter П<number> (0 stands for X); null for none.
double* ParamPointer(TParamMashPerev& r, int number) {
  for (const auto& n : kNumbered)
    if (n.Number == number) return &(r.*n.Field);
  for (const auto& s : kSlotParams)
    if (s.Number == number) return s.Price ? &r.Slot(s.Slot).cena : &r.Slot(s.Slot).val;
  if (number == 0) return &r.MainToplivo;
  return nullptr;
}

}  // namespace

void TParamMashPerev::Assign(const TParamMashPerev& source) {
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

int TParamMashPerev::Compare(const TParamMashPerev& other) const {
  TMemoryStream a, b;
  SaveToStream(a);
  other.SaveToStream(b);
  if (a.Size() != b.Size()) return a.Size() < b.Size() ? -1 : 1;
  const std::size_t n = static_cast<std::size_t>(a.Size());
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::int32_t x, y;
    std::memcpy(&x, a.Memory() + i, 4);
    std::memcpy(&y, b.Memory() + i, 4);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; i < n; ++i) {
    const auto x = static_cast<std::int8_t>(a.Memory()[i]), y = static_cast<std::int8_t>(b.Memory()[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void TParamMashPerev::SetValue(int number, double value) {
  if (number < 1 || number > kVehicleParamCount) return;
  if (number == 8 && !(value > 0.99 && value < 8.00001)) return;
  if (number == 36 && (std::nearbyint(IsSamosval) == 2 || std::nearbyint(value) == 2))
    HW1 = HW2 = HW3 = HW4 = 0;
  if (double* p = ParamPointer(*this, number)) *p = value;
}

double TParamMashPerev::GetValue(int number) const {
  if (number < 1 || number > 74) return 0;
  const double* p = ParamPointer(const_cast<TParamMashPerev&>(*this), number);
  return p ? *p : 0;
}

void TParamMashPerev::SetDriverWageRate(const TRazriad& grades) { ZpTarif = grades.RateForGrade(Razriad); }

void TParamMashPerev::SetEnergyPrices(const std::array<double, 8>& prices) {
  for (int i = 1; i <= 8; ++i) Slot(i).cena = RoundToDecimals(4, prices[static_cast<std::size_t>(i - 1)]);
  for (int i = 9; i <= 12; ++i) Slot(i).cena = Slot(i - 8).cena;
}

void TParamMashPerev::Calculate() {
  HourUses.fill(0);
  AllAmort = AllNalogi = AllTrud = AllEnergo = AllMaslo = TrudRemont = AllProch = MainToplivo = AllRemont =
      AllShina = 0;
  if (FABSBool) {
    AllZp = FABSOzp;
    All = FABSAll;
    AllTrud = FABSTrud;
    return;
  }
  if (FTipAmort == 1) {
    if (Narabotka != 0 && NormaAmort != 0) AllAmort = R2(Balans / (NormaAmort * Narabotka));
  } else if (Narabotka != 0) {
    AllAmort = R2(NormaAmort / 100 * Balans / Narabotka);
  }
  if (Narabotka != 0) {
    AllNalogi = R2((GodovNalog + NalogZemlya + NalogGruaz + NalogGAI) / Narabotka);
    AllProch = R2((Proch1 + Proch2) / Narabotka);
  }
  double repair = 0;
  if (Tpo1 != 0) repair += To1 / Tpo1;
  if (Tpo2 != 0) repair += To2 / Tpo2;
  repair += T1000 / 1000;
  TrudRemont = repair * 25;
  const double shift = Tsm - VVpz;
  AllTrud = (shift != 0 ? Toe / shift : Toe) + TVod + TrudRemont;
  if (!FABSShina) {
    if (NormaShin * KEkspl != 0) AllShina = ShinaPrice * KolShin / (NormaShin * KEkspl) * 25;
  } else if (Narabotka != 0) {
    AllShina = R2(FABSShinaValue / Narabotka);
  }
  if (!FABSRemont) {
    AllRemont = R2((Zapchast * KZapchast + Material * KMaterial) * 0.025 * KEZ);
  } else if (Narabotka != 0) {
    AllRemont = R2(FABSRemontValue / Narabotka);
  }
  KiZ = (1 + (KZZ + KVD + KIN) / 100) * PZZ;
  const double extra[4] = {HW1, HW2, HW3, HW4};
  for (int i = 1; i <= 4; ++i) {
    TVehicleSlot& s = Slot(i);
    const double add = Gpr * extra[i - 1];
    s.stoim = s.val != 0 ? (s.val + add) * s.cena : 0;
    HourUses[static_cast<std::size_t>(i - 1)] = add + s.val;
    if (s.val > MainToplivo) MainToplivo = s.val;
    AllEnergo += s.stoim;
  }
  AllEnergo = AllEnergo * KiZ * 0.25;
  for (int i = 0; i < 4; ++i) HourUses[static_cast<std::size_t>(i)] *= KiZ * 0.25;
  for (int i = 9; i <= 12; ++i) {
    Slot(i).stoim = Slot(i).val * Slot(i).cena;
    HourUses[static_cast<std::size_t>(i - 1)] = Slot(i).val;
  }
  for (int i = 5; i <= 8; ++i) {
    TVehicleSlot& s = Slot(i);
    s.stoim = s.val * MainToplivo / 100 * s.cena;
    AllMaslo += s.stoim;
    HourUses[static_cast<std::size_t>(i - 1)] = s.val * MainToplivo / 100;
  }
  AllMaslo = AllMaslo * KiZ * 0.25 * KPZ;
  for (int i = 4; i < 8; ++i) HourUses[static_cast<std::size_t>(i)] *= KiZ * 0.25 * KPZ;
  AllZp = AllTrud * ZpTarif * Kzp;
  All = AllZp + AllEnergo + AllShina + AllMaslo + AllAmort + AllNalogi + AllRemont + AllProch;
}

void TParamMashPerev::SaveToStream(TStream& stream) const {
  auto& self = const_cast<TParamMashPerev&>(*this);
  TMemoryStream b;
  b.WriteValue(fTip);
  for (int n : kBlock1Before) b.WriteValue(*ParamPointer(self, n));
  for (const TVehicleSlot& s : Slots) {
    b.WriteValue(s.val);
    b.WriteValue(s.cena);
    b.WriteValue(s.stoim);
  }
  for (int n : kBlock1After) b.WriteValue(*ParamPointer(self, n));
  Emit(b, stream, 1);
  b.WriteValue(FTipAmort);
  for (bool f : {FABSBool, FABSShina, FABSRemont}) b.WriteValue(static_cast<std::uint8_t>(f ? 1 : 0));
  for (double v : {FABSAll, FABSOzp, FABSTrud}) b.WriteValue(v);
  Emit(b, stream, 2);
  b.WriteValue(FABSRemontValue);
  b.WriteValue(FABSShinaValue);
  Emit(b, stream, 3);
  Region.SaveToStream(b);
  Emit(b, stream, 4);
  b.WriteValue(usecoef);
  Emit(b, stream, 5);
  WriteTaggedEndMark(stream);
}

void TParamMashPerev::LoadFromStream(TStream& stream) {
  TParamMashPerev next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1: {
        if (b.Remaining() < 4) break;
        next.fTip = b.ReadValue<std::int32_t>();
        bool more = true;
        for (int n : kBlock1Before) more = more && Take(b, *ParamPointer(next, n));
        for (TVehicleSlot& s : next.Slots)
          more = more && Take(b, s.val) && Take(b, s.cena) && Take(b, s.stoim);
        for (int n : kBlock1After) more = more && Take(b, *ParamPointer(next, n));
        break;
      }
      case 2: {
        if (b.Remaining() < 4) break;
        next.FTipAmort = b.ReadValue<std::int32_t>();
        for (bool* f : {&next.FABSBool, &next.FABSShina, &next.FABSRemont}) {
          if (b.Remaining() < 1) break;
          *f = b.ReadValue<std::uint8_t>() == 1;
        }
        TakeAll(b, {&next.FABSAll, &next.FABSOzp, &next.FABSTrud});
        break;
      }
      case 3:
        if (Take(b, next.FABSRemontValue)) Take(b, next.FABSShinaValue);
        break;
      case 4:
        next.Region.LoadFromStream(b);
        break;
      case 5:
        if (b.Remaining() >= 4) next.usecoef = b.ReadValue<std::int32_t>();
        break;
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

void TParamMashPerev::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("PRMAuto");
  n.append_attribute("fTip").set_value(fTip);
  n.append_attribute("FTipAmort").set_value(FTipAmort);
  for (const char* name : kXmlOrder) {
    const double v = this->*FieldByXmlName(name);
    if (v != 0) n.append_attribute(name).set_value(FormatFloatPoint("#0.0########", v).c_str());
  }
  for (int i = 1; i <= kVehicleSlotCount; ++i) {
    pugi::xml_node item = n.append_child("iteme");
    item.append_attribute("NUM").set_value(i);
    item.append_attribute("val").set_value(FormatFloatPoint("#0.0########", Slot(i).val).c_str());
    item.append_attribute("cena").set_value(FormatFloatPoint("#0.0########", Slot(i).cena).c_str());
    item.append_attribute("stoim").set_value(FormatFloatPoint("#0.0########", Slot(i).stoim).c_str());
  }
  if (FABSBool) n.append_attribute("FABSBool").set_value("1");
  if (FABSShina) n.append_attribute("FABSShina").set_value("1");
  if (FABSRemont) n.append_attribute("FABSRemont").set_value("1");
  n.append_attribute("usecoef").set_value(usecoef);
}

void TParamMashPerev::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node n = parent.child("PRMAuto");
  if (!n) return;
  TParamMashPerev next = *this;
  next.fTip = XmlReadIntAttr(n, "fTip");
  next.FTipAmort = XmlReadIntAttr(n, "FTipAmort");
  next.usecoef = n.attribute("usecoef") ? XmlReadIntAttr(n, "usecoef") : -1;
  next.FABSBool = std::string_view(n.attribute("FABSBool").value()) == "1";
  next.FABSShina = std::string_view(n.attribute("FABSShina").value()) == "1";
  next.FABSRemont = std::string_view(n.attribute("FABSRemont").value()) == "1";
  for (const char* name : kXmlOrder) {
    double& v = next.*FieldByXmlName(name);
    v = 0;
    XmlReadFloat(n, name, v);
  }
  for (pugi::xml_node item = n.child("iteme"); item; item = item.next_sibling("iteme")) {
    const int num = XmlReadIntAttr(item, "NUM");
    if (num < 1 || num > kVehicleSlotCount) continue;
    TVehicleSlot s;
    XmlReadFloat(item, "val", s.val);
    XmlReadFloat(item, "cena", s.cena);
    XmlReadFloat(item, "stoim", s.stoim);
    next.Slot(num) = s;
  }
  *this = std::move(next);
}

}  // namespace orven
