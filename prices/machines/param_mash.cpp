#include "prices/machines/param_mash.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

using TMash = TParamMash;
using TDoubleField = double TMash::*;
using TBoolField = bool TMash::*;

// Block 1 of the tagged form, before the slots.
constexpr TDoubleField kBlock1[] = {
    &TMash::VAll,        &TMash::VZp,          &TMash::VTrud,     &TMash::ZpMash,     &TMash::RazriadC,
    &TMash::TrudMash,    &TMash::RemontMt,     &TMash::ZpTarif,   &TMash::SredGodRem, &TMash::RemontZp,
    &TMash::TrudRem,     &TMash::BazaMt,       &TMash::BazaZp,    &TMash::TrudBaza,   &TMash::KolReis,
    &TMash::Dist,        &TMash::PriceTyagach, &TMash::Vsred,     &TMash::TOzid,      &TMash::PricePricep,
    &TMash::TPogruzki,   &TMash::PriceSopr,    &TMash::Sbor,      &TMash::TEkspl,     &TMash::Amort,
    &TMash::SBalans,     &TMash::SKol,         &TMash::AmorKoeff, &TMash::STimePred,  &TMash::Osnastka,
    &TMash::PriseOsnast, &TMash::ResurOsnast,  &TMash::Nalogi,
};

// Block 4: the annual amounts, then their flags (flSreda last, as older
// writers lacked it).
constexpr TDoubleField kAnnual[] = {&TMash::uRemont,      &TMash::uBustro,   &TMash::uNalogVlad,
                                    &TMash::uNalogZemlya, &TMash::uSreda,    &TMash::uGAI,
                                    &TMash::uAmorDom,     &TMash::uEksplDom, &TMash::uOtherus};
constexpr TBoolField kAnnualFlags[] = {&TMash::flRemont,      &TMash::flBustro, &TMash::flNalogVlad,
                                       &TMash::flNalogZemlya, &TMash::flGAI,    &TMash::flAmorDom,
                                       &TMash::flEksplDom,    &TMash::flOtherus};  // then flSreda

constexpr TDoubleField kCrews[] = {
    &TMash::RazriadPov, &TMash::ZpTarifPov,  &TMash::TrudMashPov, &TMash::ZpMashPov,
    &TMash::TrudRemPov, &TMash::RemontZpPov, &TMash::TrudBazaPov, &TMash::BazaZpPov,
    &TMash::RazriadPod, &TMash::ZpTarifPod,  &TMash::TrudMashPod, &TMash::ZpMashPod,
    &TMash::TrudRemPod, &TMash::RemontZpPod, &TMash::TrudBazaPod, &TMash::BazaZpPod,
};

constexpr TBoolField kSwitches[] = {
    &TMash::FlCheckArendaTrudM,    &TMash::FlCheckArendaTrudR,   &TMash::FlCheckArendaTrudB,
    &TMash::FlCheckArendaTrudMP,   &TMash::FlCheckArendaTrudRP,  &TMash::FlCheckArendaTrudBP,
    &TMash::FlCheckArendaTrudMPV,  &TMash::FlCheckArendaTrudRPV, &TMash::FlCheckArendaTrudBPV,
    &TMash::FlCheckArendaOsnastka, &TMash::FlCheckArendaRemont,  &TMash::FlCheckArendaBasa,
    &TMash::FlCheckArendaNalogi,
};
constexpr const char* kSwitchNames[] = {
    "FlCheckArendaTrudM",   "FlCheckArendaTrudR",    "FlCheckArendaTrudB",   "FlCheckArendaTrudMP",
    "FlCheckArendaTrudRP",  "FlCheckArendaTrudBP",   "FlCheckArendaTrudMPV", "FlCheckArendaTrudRPV",
    "FlCheckArendaTrudBPV", "FlCheckArendaOsnastka", "FlCheckArendaRemont",  "FlCheckArendaBasa",
    "FlCheckArendaNalogi",
};

// The norm form: before and after the 24 slot norms.
constexpr TDoubleField kNormsBefore[] = {&TMash::RazriadC, &TMash::TrudMash, &TMash::TrudRem,
                                         &TMash::TrudBaza, &TMash::STimePred};
constexpr TDoubleField kNormsAfter[] = {&TMash::RazriadPov,  &TMash::TrudMashPov, &TMash::TrudRemPov,
                                        &TMash::TrudBazaPov, &TMash::RazriadPod,  &TMash::TrudMashPod,
                                        &TMash::TrudRemPod,  &TMash::TrudBazaPod};

struct TNamedDouble {
  const char* Name;
  TDoubleField Field;
};

// "PARM" attributes, in the order they are written.
constexpr TNamedDouble kXmlDoubles[] = {
    {"VAll", &TMash::VAll},
    {"VZp", &TMash::VZp},
    {"VTrud", &TMash::VTrud},
    {"ZpMash", &TMash::ZpMash},
    {"RazriadC", &TMash::RazriadC},
    {"TrudMash", &TMash::TrudMash},
    {"RemontMt", &TMash::RemontMt},
    {"ZpTarif", &TMash::ZpTarif},
    {"SredGodRem", &TMash::SredGodRem},
    {"RemontZp", &TMash::RemontZp},
    {"TrudRem", &TMash::TrudRem},
    {"TPogruzki", &TMash::TPogruzki},
    {"PricePricep", &TMash::PricePricep},
    {"TOzid", &TMash::TOzid},
    {"Vsred", &TMash::Vsred},
    {"PriceTyagach", &TMash::PriceTyagach},
    {"Dist", &TMash::Dist},
    {"KolReis", &TMash::KolReis},
    {"TrudBaza", &TMash::TrudBaza},
    {"BazaZp", &TMash::BazaZp},
    {"BazaMt", &TMash::BazaMt},
    {"PriceSopr", &TMash::PriceSopr},
    {"Sbor", &TMash::Sbor},
    {"TEkspl", &TMash::TEkspl},
    {"Amort", &TMash::Amort},
    {"SBalans", &TMash::SBalans},
    {"SKol", &TMash::SKol},
    {"AmorKoeff", &TMash::AmorKoeff},
    {"STimePred", &TMash::STimePred},
    {"Osnastka", &TMash::Osnastka},
    {"PriseOsnast", &TMash::PriseOsnast},
    {"ResurOsnast", &TMash::ResurOsnast},
    {"Nalogi", &TMash::Nalogi},
    {"Procent", &TMash::Procent},
    {"uBustro", &TMash::uBustro},
    {"uRemont", &TMash::uRemont},
    {"uNalogVlad", &TMash::uNalogVlad},
    {"uNalogZemlya", &TMash::uNalogZemlya},
    {"uSreda", &TMash::uSreda},
    {"uGAI", &TMash::uGAI},
    {"uAmorDom", &TMash::uAmorDom},
    {"uEksplDom", &TMash::uEksplDom},
    {"uOtherus", &TMash::uOtherus},
    {"uBaza", &TMash::uBaza},
    {"RazriadPov", &TMash::RazriadPov},
    {"ZpTarifPov", &TMash::ZpTarifPov},
    {"TrudMashPov", &TMash::TrudMashPov},
    {"ZpMashPov", &TMash::ZpMashPov},
    {"TrudRemPov", &TMash::TrudRemPov},
    {"RemontZpPov", &TMash::RemontZpPov},
    {"TrudBazaPov", &TMash::TrudBazaPov},
    {"BazaZpPov", &TMash::BazaZpPov},
    {"RazriadPod", &TMash::RazriadPod},
    {"ZpTarifPod", &TMash::ZpTarifPod},
    {"TrudMashPod", &TMash::TrudMashPod},
    {"ZpMashPod", &TMash::ZpMashPod},
    {"TrudRemPod", &TMash::TrudRemPod},
    {"RemontZpPod", &TMash::RemontZpPod},
    {"TrudBazaPod", &TMash::TrudBazaPod},
    {"BazaZpPod", &TMash::BazaZpPod},
};

struct TNamedFlag {
  const char* Name;
  TBoolField Field;
};
constexpr TNamedFlag kXmlAnnualFlags[] = {
    {"flRemont", &TMash::flRemont},
    {"flBustro", &TMash::flBustro},
    {"flNalogVlad", &TMash::flNalogVlad},
    {"flNalogZemlya", &TMash::flNalogZemlya},
    {"flGAI", &TMash::flGAI},
    {"flAmorDom", &TMash::flAmorDom},
    {"flEksplDom", &TMash::flEksplDom},
    {"flOtherus", &TMash::flOtherus},
    {"flBaza", &TMash::flBaza},
    {"flSreda", &TMash::flSreda},
};

// Compare without rounding: after the first eleven fields.
constexpr TDoubleField kCompareFirst[] = {
    &TMash::VAll,     &TMash::VZp,      &TMash::VTrud,   &TMash::ZpMash, &TMash::RazriadC, &TMash::TrudMash,
    &TMash::RemontMt, &TMash::RemontZp, &TMash::TrudRem, &TMash::BazaMt, &TMash::BazaZp};
constexpr TDoubleField kCompareRest[] = {
    &TMash::KolReis,     &TMash::Dist,       &TMash::PriceTyagach, &TMash::Vsred,       &TMash::TOzid,
    &TMash::PricePricep, &TMash::SredGodRem, &TMash::TPogruzki,    &TMash::PriceSopr,   &TMash::Amort,
    &TMash::SBalans,     &TMash::SKol,       &TMash::AmorKoeff,    &TMash::Sbor,        &TMash::TEkspl,
    &TMash::STimePred,   &TMash::Osnastka,   &TMash::PriseOsnast,  &TMash::ResurOsnast, &TMash::Nalogi,
};

struct TCarrierTexts {
  const char* Code;
  const char* NameRu;
  const char* NameUa;
  const char* UnitRu;
  const char* UnitUa;
  const char* CostRu;
  const char* CostUa;
};

constexpr TCarrierTexts kCarriers[kCarrierSlotCount] = {
    {"С1999-9003", "Бензин", "Бензин", "кг", "кг", "Стоимость бензина", "Вартiсть бензину"},
    {"С1999-9004", "Дизельное топливо", "Дизельне паливо", "кг", "кг", "Стоимость дизельного топлива",
     "Вартiсть дизельного палива"},
    {"С1999-9001", "Электроэнергия", "Електроенергiя", "квт.ч.", "квт.г.", "Стоимость электроэнергии",
     "Вартiсть електроенергii"},
    {"С1999-9010", "Сжатый воздух", "Стиснене повiтря", "м3", "м3", "Стоимость сжатого воздуха",
     "Вартiсть стиснутого повiтря"},
    {"С1999-9005", "Смазочные материалы", "Мастильні матерiали", "кг", "кг", "Стоимость смазочных материалов",
     "Вартiсть мастильних матерiалiв"},
    {"С1999-9006", "Гидравлическая жидкость", "Гiдравлічна рiдина", "кг", "кг",
     "Стоимость гидравлической жидкости", "Вартiсть гiдравличноi рiдини"},
    {"С1999-9007", "Мазут", "Мазут", "кг", "кг", "Стоимость мазута", "Вартiсть мазута"},
    {"С1999-9008", "Смесь керосина и моторного топлива", "Суміш гасу та моторного палива", "кг", "кг",
     "Стоимость керосина", "Вартiсть керосину"},
    {"С1999-9009", "Дрова", "Дрова", "м3", "м3", "Стоимость дров", "Вартiсть дров"},
    {"С1999-9013", "Сжатый газ", "Стиснутий газ", "м3", "м3", "Стоимость сжатого газа",
     "Вартiсть стиснутого газу"},
    {"С1999-9012", "Сжиженный газ", "Скраплений газ", "л", "л", "Стоимость сжиженного газа",
     "Вартiсть зрідженого газу"},
    {"С1999-9011", "Тосол", "Тосол", "кг", "кг", "Стоимость охлаждающей жидкости (тосол)",
     "Вартiсть охолоджувальної рідини (тосол)"},
    {"С1999-9014", "Вода", "Вода", "м3", "м3", "Стоимость охлаждающей жидкости (вода)",
     "Вартiсть охолоджувальної рідини (вода)"},
    {"С1999-9020", "", "", "", "", "", ""},
    {"С1999-9021", "", "", "", "", "", ""},
    {"С1999-9013", "", "", "", "", "", ""},
    {"С1999-9012", "", "", "", "", "", ""},
    {"С1999-9022", "", "", "", "", "", ""},
    {"С1999-9023", "", "", "", "", "", ""},
    {"С1999-9024", "", "", "", "", "", ""},
    {"С1999-9025", "", "", "", "", "", ""},
    {"С1999-9022", "Моторное масло", "Моторна олива", "л", "л", "Стоимость моторного масла",
     "Вартість моторного мастила"},
    {"С1999-9025", "Пластичная смазка", "Пластичне мастило", "кг", "кг", "Стоимость пластичных смазок",
     "Вартість пластичного мастила"},
    {"С1999-9023", "Трансмиссионное масло", "Трансмісійна олива", "л", "л",
     "Стоимость трансмиссионного масла", "Вартість трансмісійного мастила"},
};

template <typename T>
int Order(T a, T b) {
  return a > b ? 1 : (a < b ? -1 : 0);
}

// The record's readers take a text that is no number as 0, as the program
// they were written for did.
double NumberOrZero(std::string_view text) {
  try {
    return TextToFloat(text);
  } catch (const EInvalid&) {
    return 0;
  }
}

double AttrNumber(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? NumberOrZero(a.value()) : 0;
}

bool AttrFlag(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  return a && NumberOrZero(a.value()) == 1;
}

void WriteDouble(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint("#0.0########", value).c_str());
}

void EmitBlock(TMemoryStream& block, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(block, dest, tag);
  block.Clear();
}

bool ReadIntFlag(TMemoryView& block) { return block.ReadValue<std::int32_t>() == 1; }

}  // namespace

void TParamMash::Clear() {
  const bool legacy = LegacyFlag;
  *this = TParamMash();
  LegacyFlag = legacy;
}

void TParamMash::ClearKeepingNorms() {
  TParamMash kept;
  kept.LegacyFlag = LegacyFlag;
  for (TDoubleField f : kNormsBefore) kept.*f = this->*f;
  for (TDoubleField f : kCrews) kept.*f = this->*f;
  for (int n = 1; n <= kCarrierSlotCount; ++n) kept.Slot(n).val = Slot(n).val;
  for (TBoolField f : kSwitches) kept.*f = this->*f;
  kept.Marks = Marks;
  kept.ArendnaPlata = ArendnaPlata;
  kept.FLCheckArenda = FLCheckArenda;
  kept.FLLimitDSTU = FLLimitDSTU;
  *this = kept;
}

void TParamMash::ClearCarrierFlags() {
  for (TBoolField f : kSwitches) this->*f = false;
  Marks.fill(false);
}

void TParamMash::Assign(const TParamMash& source) {
  const int air = AirSlot, lubricant = LubricantSlot;
  const bool legacy = LegacyFlag;
  *this = source;
  AirSlot = air;
  LubricantSlot = lubricant;
  LegacyFlag = legacy;
}

int TParamMash::Compare(const TParamMash& a, const TParamMash& b, bool rounded) {
  if (int c = Order(a.ExplicitCost, b.ExplicitCost)) return c;
  if (int c = Order(a.LegacyFlag, b.LegacyFlag)) return c;
  if (int c = Order(a.flPrm, b.flPrm)) return c;
  if (a.FLCheckArenda && b.FLCheckArenda) {
    if (int c = Order(a.FLLimitDSTU, b.FLLimitDSTU)) return c;
    for (TBoolField f : kSwitches)
      if (int c = Order(a.*f, b.*f)) return c;
    for (int n = 1; n <= kCarrierSlotCount; ++n)
      if (int c = Order(a.Mark(n), b.Mark(n))) return c;
    if (int c = Order(a.ArendnaPlata, b.ArendnaPlata)) return c;
  } else if (int c = Order(a.FLCheckArenda, b.FLCheckArenda)) {
    return c;
  }
  if (rounded) {
    for (TDoubleField f : kCompareFirst)
      if (int c = Order(RoundToDecimals(2, a.*f), RoundToDecimals(2, b.*f))) return c;
    return 0;
  }
  for (TDoubleField f : kCompareFirst)
    if (int c = Order(a.*f, b.*f)) return c;
  for (TDoubleField f : kCompareRest)
    if (int c = Order(a.*f, b.*f)) return c;
  for (int n = 1; n <= kCarrierSlotCount; ++n) {
    if (int c = Order(a.Slot(n).val, b.Slot(n).val)) return c;
    if (int c = Order(a.Slot(n).cena, b.Slot(n).cena)) return c;
    if (int c = Order(a.Slot(n).stoim, b.Slot(n).stoim)) return c;
  }
  return 0;
}

bool TParamMash::IsFuelSlot(int n) { return n == 1 || n == 2 || n == 7 || n == 8 || n == 10 || n == 11; }

std::string TParamMash::GetCarrierCode(int n) {
  if (n < 1 || n > kCarrierSlotCount) return {};
  return kCarriers[n - 1].Code;
}

void TParamMash::GetCarrierName(int n, int language, std::string& name, std::string& unit) {
  if (n < 1 || n > kCarrierSlotCount) return;
  const TCarrierTexts& c = kCarriers[n - 1];
  name = language == 1 ? c.NameUa : c.NameRu;
  unit = language == 1 ? c.UnitUa : c.UnitRu;
}

void TParamMash::GetCarrierCostCaption(int n, int language, std::string& caption, std::string& unit) {
  if (n < 1 || n > kCarrierSlotCount) return;
  const TCarrierTexts& c = kCarriers[n - 1];
  caption = language == 1 ? c.CostUa : c.CostRu;
  unit = language == 1 ? c.UnitUa : c.UnitRu;
}

bool TParamMash::IsMachineCarrierCode(std::string_view code) {
  for (int n = 1; n <= kMainCarrierCount; ++n)
    if (code == std::string(kCarriers[n - 1].Code) + "и") return true;
  return false;
}

bool TParamMash::IsSlotInUse(int n) const { return !FLCheckArenda || Mark(n); }

double TParamMash::GetCarrierNorm(int n) const {
  if (!IsSlotInUse(n)) return 0;
  if (IsLubricantSlot(n) && flPrm != 0) {
    for (int oil = kFirstExtraCarrier; oil <= kLastExtraCarrier; ++oil)
      if (Slot(oil).cena != 0) return 0;
  }
  if (n >= kFirstExtraCarrier && n <= kLastExtraCarrier && flPrm == 0) return 0;
  return Slot(n).val;
}

double TParamMash::GetCarrierPrice(int n) const { return IsSlotInUse(n) ? Slot(n).cena : 0; }

void TParamMash::SetCarrierPrice(int n, double price) {
  if (IsSlotInUse(n)) Slot(n).cena = price;
}

bool TParamMash::HasAirNorm() const { return IsSlotInUse(AirSlot) && std::abs(Slot(AirSlot).val) > 0.000001; }
bool TParamMash::HasFirewoodNorm() const { return IsSlotInUse(9) && std::abs(Slot(9).val) > 0.000001; }

bool TParamMash::SetStartingPetrolPercent(int setting, double percent) {
  if (Slot(2).val == 0) return false;
  CheckProcentPusk = setting;
  Procent = percent;
  Slot(1).val = RoundToDecimals(4, Slot(2).val * percent / 100);
  return true;
}

void TParamMash::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (TDoubleField f : kBlock1) b.WriteValue(this->*f);
  for (const TCarrierSlot& s : Slots) {
    b.WriteValue(s.val);
    b.WriteValue(s.cena);
    b.WriteValue(s.stoim);
  }
  b.WriteValue(static_cast<std::int32_t>(flPrm));
  EmitBlock(b, stream, 1);
  b.WriteValue(static_cast<std::int32_t>(CheckProcentPusk));
  b.WriteValue(Procent);
  EmitBlock(b, stream, 2);
  b.WriteValue(static_cast<std::int32_t>(FTipAmort));
  EmitBlock(b, stream, 3);
  for (TDoubleField f : kAnnual) b.WriteValue(this->*f);
  for (TBoolField f : kAnnualFlags) b.WriteValue(static_cast<std::int32_t>(this->*f ? 1 : 0));
  b.WriteValue(static_cast<std::int32_t>(flSreda ? 1 : 0));
  EmitBlock(b, stream, 4);
  b.WriteValue(uBaza);
  b.WriteValue(static_cast<std::int32_t>(flBaza ? 1 : 0));
  EmitBlock(b, stream, 5);
  for (TDoubleField f : kCrews) b.WriteValue(this->*f);
  EmitBlock(b, stream, 6);
  b.WriteValue(static_cast<std::int32_t>(FSetkaGos));
  EmitBlock(b, stream, 7);
  b.WriteValue(static_cast<std::int32_t>(LegacyFlag ? 1 : 0));
  b.WriteValue(static_cast<std::int32_t>(ExplicitCost ? 1 : 0));
  EmitBlock(b, stream, 8);
  for (TBoolField f : kSwitches) b.WriteValue(static_cast<std::uint8_t>(this->*f ? 1 : 0));
  for (bool m : Marks) b.WriteValue(static_cast<std::uint8_t>(m ? 1 : 0));
  b.WriteValue(ArendnaPlata);
  const int last = (FLCheckArenda ? 1 : 0) + (FLLimitDSTU > 0 ? 100 * FLLimitDSTU : 0);
  b.WriteValue(static_cast<std::uint8_t>(last));
  EmitBlock(b, stream, 9);
  WriteTaggedEndMark(stream);
}

void TParamMash::LoadFromStream(TStream& stream) {
  TParamMash next;
  next.LegacyFlag = LegacyFlag;
  next.AirSlot = AirSlot;
  next.LubricantSlot = LubricantSlot;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1:
        for (TDoubleField f : kBlock1) next.*f = b.ReadValue<double>();
        for (TCarrierSlot& s : next.Slots) {
          s.val = b.ReadValue<double>();
          s.cena = b.ReadValue<double>();
          s.stoim = b.ReadValue<double>();
        }
        next.flPrm = b.ReadValue<std::int32_t>();
        break;
      case 2:
        // A shorter block 2 was never written by this system: it is skipped
        // and the rest of the run is still read.
        if (b.Size() < 11) break;
        next.CheckProcentPusk = b.ReadValue<std::int32_t>();
        next.Procent = b.ReadValue<double>();
        break;
      case 3:
        next.FTipAmort = b.ReadValue<std::int32_t>();
        break;
      case 4:
        for (TDoubleField f : kAnnual) next.*f = b.ReadValue<double>();
        for (TBoolField f : kAnnualFlags) next.*f = ReadIntFlag(b);
        // Older writers ended the block before it.
        if (b.Size() - b.Position() >= 4) next.flSreda = ReadIntFlag(b);
        break;
      case 5:
        next.uBaza = b.ReadValue<double>();
        next.flBaza = ReadIntFlag(b);
        break;
      case 6:
        for (TDoubleField f : kCrews) next.*f = b.ReadValue<double>();
        break;
      case 7:
        next.FSetkaGos = b.ReadValue<std::int32_t>();
        break;
      case 8:
        next.LegacyFlag = ReadIntFlag(b);
        next.ExplicitCost = ReadIntFlag(b);
        break;
      case 9: {
        for (TBoolField f : kSwitches) next.*f = b.ReadValue<std::uint8_t>() == 1;
        for (bool& m : next.Marks) m = b.ReadValue<std::uint8_t>() == 1;
        next.ArendnaPlata = b.ReadValue<double>();
        int last = b.ReadValue<std::uint8_t>();
        next.FLLimitDSTU = last >= 100 ? last / 100 : 0;
        if (last >= 100) last %= 100;
        next.FLCheckArenda = last == 1;
        break;
      }
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

void TParamMash::SaveNormsToStream(TStream& stream) const {
  TMemoryStream b;
  for (TDoubleField f : kNormsBefore) b.WriteValue(this->*f);
  for (const TCarrierSlot& s : Slots) b.WriteValue(s.val);
  for (TDoubleField f : kNormsAfter) b.WriteValue(this->*f);
  EmitBlock(b, stream, 1);
  WriteTaggedEndMark(stream);
}

void TParamMash::LoadNormsFromStream(TStream& stream) {
  TParamMash next;
  next.LegacyFlag = LegacyFlag;
  next.AirSlot = AirSlot;
  next.LubricantSlot = LubricantSlot;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag != 1) continue;
    for (TDoubleField f : kNormsBefore) next.*f = b.ReadValue<double>();
    for (TCarrierSlot& s : next.Slots) s.val = b.ReadValue<double>();
    for (TDoubleField f : kNormsAfter) next.*f = b.ReadValue<double>();
  }
  *this = std::move(next);
}

void TParamMash::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("PARM");
  for (const auto& d : kXmlDoubles)
    if (this->*d.Field != 0) WriteDouble(n, d.Name, this->*d.Field);
  for (int slot = 1; slot <= kCarrierSlotCount; ++slot) {
    const TCarrierSlot& s = Slot(slot);
    if (s.val == 0) continue;
    pugi::xml_node item = n.append_child("iteme");
    item.append_attribute("NUM").set_value(slot);
    WriteDouble(item, "val", s.val);
    WriteDouble(item, "cena", s.cena);
    WriteDouble(item, "stoim", s.stoim);
    if (Mark(slot)) item.append_attribute("flcha").set_value("1");
  }
  const auto writeInt = [&n](const char* name, int value) {
    if (value != 0) n.append_attribute(name).set_value(value);
  };
  writeInt("flPrm", flPrm);
  writeInt("CheckProcentPusk", CheckProcentPusk);
  writeInt("FTipAmort", FTipAmort);
  writeInt("FSetkaGos", FSetkaGos);
  for (const auto& f : kXmlAnnualFlags)
    if (this->*f.Field) n.append_attribute(f.Name).set_value(1);
  if (FLCheckArenda) n.append_attribute("FLCheckArenda").set_value("1");
  if (FLLimitDSTU > 0) n.append_attribute("FLLimitDSTU").set_value(FLLimitDSTU);
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    if (this->*kSwitches[i]) n.append_attribute(kSwitchNames[i]).set_value("1");
  WriteDouble(n, "ArendnaPlata", ArendnaPlata);
}

void TParamMash::LoadFromXml(const pugi::xml_node& element) {
  if (!element) return;
  TParamMash next = *this;
  next.ExplicitCost = false;
  next.ClearCarrierFlags();
  next.FLCheckArenda = false;
  next.FLLimitDSTU = 0;
  for (const auto& d : kXmlDoubles) next.*d.Field = AttrNumber(element, d.Name);
  next.ArendnaPlata = AttrNumber(element, "ArendnaPlata");
  for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element) continue;
    const double num = AttrNumber(item, "NUM");
    if (!(num >= 1 && num <= kCarrierSlotCount) || num != std::trunc(num)) continue;
    const int slot = static_cast<int>(num);
    next.Slot(slot) = {AttrNumber(item, "val"), AttrNumber(item, "cena"), AttrNumber(item, "stoim")};
    next.Mark(slot) = std::string_view(item.attribute("flcha").value()) == "1";
  }
  const auto readInt = [&element](const char* name, int fallback) {
    const pugi::xml_attribute a = element.attribute(name);
    return a ? static_cast<int>(NumberOrZero(a.value())) : fallback;
  };
  next.flPrm = readInt("flPrm", 0);
  next.FLLimitDSTU = readInt("FLLimitDSTU", 0);
  next.CheckProcentPusk = readInt("CheckProcentPusk", next.CheckProcentPusk);
  next.FTipAmort = readInt("FTipAmort", next.FTipAmort);
  next.FSetkaGos = readInt("FSetkaGos", next.FSetkaGos);
  for (const auto& f : kXmlAnnualFlags) next.*f.Field = AttrFlag(element, f.Name);
  next.FLCheckArenda = AttrFlag(element, "FLCheckArenda");
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    next.*kSwitches[i] = AttrFlag(element, kSwitchNames[i]);
  *this = std::move(next);
}

void TParamMash::LoadFromNormText(std::string_view text) {
  TParamMash next = *this;
  next.Clear();
  const TStringList parts = SplitToList(text, "#");
  const auto part = [&parts](std::size_t i) -> std::string {
    return i < parts.size() ? TrimText(parts[i]) : std::string();
  };
  const auto value = [&part](std::size_t i) { return NumberOrZero(part(i)); };
  next.RazriadC = value(0);
  next.TrudMash = value(1);
  for (int slot = 1; slot <= 9; ++slot) next.Slot(slot).val = value(static_cast<std::size_t>(slot + 1));
  next.TrudRem = value(11);
  next.TrudBaza = value(12);
  for (int slot = 10; slot <= 13; ++slot) next.Slot(slot).val = value(static_cast<std::size_t>(slot + 3));
  next.RazriadPod = value(17);
  next.TrudMashPod = value(18);
  next.TrudRemPod = value(19);
  next.TrudBazaPod = value(20);
  const std::string marker = parts.size() > 21 ? part(21) : std::string("1");
  if (marker != "1" && marker != "0" && std::abs(NumberOrZero(marker)) > 0.0001) {
    next.RazriadPov = std::exchange(next.RazriadC, 0);
    next.TrudMashPov = std::exchange(next.TrudMash, 0);
    next.TrudRemPov = std::exchange(next.TrudRem, 0);
    next.TrudBazaPov = std::exchange(next.TrudBaza, 0);
  }
  *this = std::move(next);
}

}  // namespace orven
