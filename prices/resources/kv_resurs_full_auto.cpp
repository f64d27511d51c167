#include "prices/resources/kv_resurs_full_auto.h"

#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/record_io.h"
#include "model/records/region_type.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {

namespace {

// Line breaks of the display texts, as the windows and printed forms take them.
constexpr const char* kLineBreak = "\r\n";

int Sign(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int Ordinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Control characters cannot stand in an attribute value: blanks instead.
std::string WithoutControls(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

std::int32_t IntAttr(const pugi::xml_node& e, const char* name, std::int32_t fallback) {
  return e.attribute(name) ? XmlReadIntAttr(e, name) : fallback;
}

}  // namespace

void TTransportAccumulation::Add(const TStoimPerevoz& m) {
  WorkTime += m.GetWorkTime();
  Cost += RoundToDecimals(2, m.All);
  Labour += RoundToDecimals(2, m.AllTrud);
  Wages += RoundToDecimals(2, m.AllZp);
  Factor = m.SumFactor;
  Energy += m.AllEnergo;
  Lubricants += m.AllMaslo;
  Tyres += m.AllShina;
  Depreciation += m.AllAmor;
  Repairs += m.AllRemont;
  Taxes += m.AllNalog;
  Other += m.AllOther;
  EnergyOfTransportWork += m.AllEnergoTransportWork;
  LubricantsOfTransportWork += m.AllMasloTransportWork;
  for (std::size_t i = 0; i < Fuel.size(); ++i) {
    Fuel[i][0] += m.CarrierUse[i].Quantity;
    Fuel[i][1] += m.CarrierUse[i].Cost;
  }
  for (std::size_t i = 0; i < Carriers.size(); ++i) {
    Carriers[i][0] += m.MachineCarrierUse[i].Quantity;
    Carriers[i][1] += m.MachineCarrierUse[i].Cost;
  }
}

void TKvResursFullAuto::Clear() { *this = TKvResursFullAuto(); }

void TKvResursFullAuto::Assign(const TKvResursFullAuto& s) {
  Paramt = s.Paramt;
  Obosnov = s.Obosnov;
  Size = s.Size;
  Name = s.Name;
  Params.Assign(s.Params);
  RegionCode = s.RegionCode;
  FPrimechan = s.FPrimechan;
  FPrintPrimechan = s.FPrintPrimechan;
  FGColor = s.FGColor;
  BGColor = s.BGColor;
}

int TKvResursFullAuto::Compare(const TKvResursFullAuto& a, const TKvResursFullAuto& b) {
  if (int c = Ordinal(a.Obosnov, b.Obosnov)) return c;
  if (int c = Ordinal(a.Name, b.Name)) return c;
  if (int c = Ordinal(a.Size, b.Size)) return c;
  if (int c = Ordinal(a.FPrimechan, b.FPrimechan)) return c;
  if (int c = Sign(a.Paramt, b.Paramt)) return c;
  if (int c = Sign(a.FPrintPrimechan, b.FPrintPrimechan)) return c;
  if (int c = Sign(a.FGColor, b.FGColor)) return c;
  if (int c = Sign(a.BGColor, b.BGColor)) return c;
  return a.Params.Compare(b.Params);
}

std::string TKvResursFullAuto::GetDisplayName() const {
  if ((FPrintPrimechan & 3) == 3 && !FPrimechan.empty()) return Name + kLineBreak + "[" + FPrimechan + "]";
  return Name;
}

std::string TKvResursFullAuto::GetLineText(int line) const {
  double v = 0;
  switch (line) {
    case 3:
      v = Line3;
      break;
    case 7:
      v = Line7;
      break;
    case 11:
      v = Line11;
      break;
    case 22:
      v = Line22;
      break;
    case 37:
      v = Line37;
      break;
    case 43:
      v = Line43;
      break;
    case 48:
      v = Line48;
      break;
    case 54:
      v = Line54;
      break;
    case 59:
      v = Line59;
      break;
    case 74:
      v = TotalCost;
      break;
    case 1000:
      v = Value1000;
      break;
    case 1001:
      v = Value1001;
      break;
    default:
      return {};
  }
  return FormatFloatLocale("#,##0.00##;-#,##0.00##; ", v);
}

void TKvResursFullAuto::AddToTotals(std::array<double, 12>& t) const {
  t[0] += TotalCost;
  t[1] += Line3;
  t[2] += Line7;
  t[3] += Line11;
  t[4] += Line43;
  t[6] += Line48;
  t[8] += Line54;
  t[9] += Line59;
  t[10] += Line22;
  t[11] += Line37;
}

void TKvResursFullAuto::SaveToStream(TStream& stream) const {
  using namespace recio;
  TMemoryStream p;
  StrToStream(p, Obosnov);
  StrToStream(p, Name);
  StrToStream(p, Size);
  WriteInt(p, RegionCode);
  FlushBlock(p, stream, 1);
  Params.SaveToStream(p);
  FlushBlock(p, stream, 2);
  StrToStream(p, FPrimechan);
  WriteInt(p, FPrintPrimechan);
  WriteInt(p, FGColor);
  WriteInt(p, BGColor);
  FlushBlock(p, stream, 3);
  WriteInt(p, Paramt);
  FlushBlock(p, stream, 4);
  WriteTaggedEndMark(stream);
}

void TKvResursFullAuto::LoadFromStream(TStream& stream) {
  using namespace recio;
  TKvResursFullAuto next;
  ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        StrFromStream(b, next.Obosnov);
        StrFromStream(b, next.Name);
        StrFromStream(b, next.Size);
        next.RegionCode = ReadInt(b);
        break;
      case 2:
        next.Params.LoadFromStream(b);
        break;
      case 3:
        StrFromStream(b, next.FPrimechan);
        next.FPrintPrimechan = ReadInt(b);
        next.FGColor = ReadInt(b);
        next.BGColor = ReadInt(b);
        break;
      case 4:
        next.Paramt = ReadInt(b);
        break;
      default:
        break;
    }
  });
  *this = std::move(next);
}

void TKvResursFullAuto::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node e = parent.append_child("PricesAuto");
  std::string code = AltCode.empty() ? Obosnov : AltCode;
  if (VariantNumber != 0) code += "#" + std::to_string(VariantNumber);
  e.append_attribute("Obosnov").set_value(WithoutControls(code).c_str());
  const auto text = [&e](const char* name, const std::string& value) {
    if (!IsEmptyOrSpaces(value)) e.append_attribute(name).set_value(WithoutControls(value).c_str());
  };
  text("Name", Name);
  text("Size", Size);
  text("FPrimechan", FPrimechan);
  e.append_attribute("CodeSale").set_value(static_cast<long long>(SaleCodeOfRegion(RegionCode)));
  if (FPrintPrimechan != 0) e.append_attribute("FPrintPrimechan").set_value(FPrintPrimechan);
  if (Paramt != 0) e.append_attribute("Paramt").set_value(Paramt);
  if (FGColor != kNoColor) e.append_attribute("FGColor").set_value(FGColor);
  if (BGColor != kNoColor) e.append_attribute("BGColor").set_value(BGColor);
  Params.SaveToXml(e);
}

void TKvResursFullAuto::LoadFromXml(const pugi::xml_node& e) {
  if (!e) return;
  TKvResursFullAuto next = *this;
  const auto text = [&e](const char* name, std::string& value) {
    if (const pugi::xml_attribute a = e.attribute(name)) value = WithoutControls(a.value());
  };
  text("Obosnov", next.Obosnov);
  text("Name", next.Name);
  text("Size", next.Size);
  text("FPrimechan", next.FPrimechan);
  next.RegionCode = RegionOfSaleCode(IntAttr(e, "CodeSale", 0));
  next.FPrintPrimechan = IntAttr(e, "FPrintPrimechan", 0);
  next.FGColor = IntAttr(e, "FGColor", kNoColor);
  next.BGColor = IntAttr(e, "BGColor", kNoColor);
  next.Paramt = IntAttr(e, "Paramt", 0);
  next.Params.LoadFromXml(e);
  *this = std::move(next);
}

}  // namespace orven
