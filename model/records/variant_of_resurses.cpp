#include "model/records/variant_of_resurses.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/errors.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/calck_material.h"
#include "model/records/record_io.h"
#include "platform/text/cp1251.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

double R2(double v) { return RoundToDecimals(2, v); }
bool NonZero(double v) { return std::fabs(v) > 1e-6; }

void WriteByte(TStream& s, bool v) { s.WriteValue<std::uint8_t>(v ? 1 : 0); }

// A stock text as a number; none when it does not read.
std::optional<double> ReadAmount(std::string_view text) {
  double value = 0;
  std::string error;
  if (!EvaluateFormula(text, value, error)) return std::nullopt;
  return value;
}

std::string AmountText(double value) { return FloatToStrGeneral(TrimFloatNoise(3, value)); }

// The smallest stored variant: an empty tagged run is its end mark alone.
constexpr std::int64_t kMinItemBytes = 2;

}  // namespace

// ---- TLocalPrice ----

void TLocalPrice::Recalc() {
  All = R2(Opt + Trans + Zagot);
  AllC = R2(OptC + TransC + ZagotC);
  AllP = R2(All - AllC);
  OptP = R2(Opt - OptC);
  TransP = R2(Trans - TransC);
  ZagotP = R2(Zagot - ZagotC);
  const double d = R2(AllP - (OptP + TransP + ZagotP));
  if (NonZero(d)) OptP = R2(OptP + d);
}

std::array<double, 12> TLocalPrice::Values() const {
  return {All, Opt, Trans, Zagot, AllC, OptC, TransC, ZagotC, AllP, OptP, TransP, ZagotP};
}

void TLocalPrice::SetValues(const std::array<double, 12>& v) {
  All = v[0], Opt = v[1], Trans = v[2], Zagot = v[3];
  AllC = v[4], OptC = v[5], TransC = v[6], ZagotC = v[7];
  AllP = v[8], OptP = v[9], TransP = v[10], ZagotP = v[11];
}

void TLocalPrice::AddFrom(const TLocalPrice& other, bool weighted, double factor) {
  auto mine = Values();
  const auto theirs = other.Values();
  for (std::size_t i = 0; i < mine.size(); ++i) mine[i] += weighted ? factor * theirs[i] : theirs[i];
  SetValues(mine);
}

void TLocalPrice::DivideBy(int digits, double divisor) {
  auto v = Values();
  for (double& x : v) x = RoundToDecimals(digits, x / divisor);
  SetValues(v);
}

void TLocalPrice::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  for (double v : Values()) recio::WriteDouble(p, v);
  recio::FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TLocalPrice::LoadFromStream(TStream& stream) {
  TLocalPrice read;
  recio::ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    std::array<double, 12> v{};
    for (double& x : v) x = recio::ReadDouble(b);
    read.SetValues(v);
  });
  *this = read;
}

void TLocalPrice::LoadFromXml(const pugi::xml_node& e) {
  Opt = e.attribute("Opt").as_double();
  Trans = e.attribute("Trans").as_double();
  Zagot = e.attribute("Zagot").as_double();
  All = e.attribute("All").as_double();
  OptC = e.attribute("OptC").as_double();
  TransC = e.attribute("TransC").as_double();
  ZagotC = e.attribute("ZagotC").as_double();
  AllC = e.attribute("AllC").as_double();
  OptP = e.attribute("OptP").as_double();
  TransP = e.attribute("TransP").as_double();
  ZagotP = e.attribute("ZagotP").as_double();
  AllP = e.attribute("AllP").as_double();
}

// ---- TStockData ----

std::string TStockData::GetKey() const {
  std::string joined;
  for (const std::string* part : {&BalansUnit, &Zavod, &Stock, &CodeRes, &Party}) joined += TrimText(*part);
  std::string upper = AnsiUpperCase(joined);
  std::string key;
  key.reserve(upper.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == ' ') continue;
    // The no-break blank in UTF-8.
    if (upper.compare(i, 2, "\xC2\xA0") == 0) {
      ++i;
      continue;
    }
    key += upper[i];
  }
  return key;
}

void TStockData::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  const std::string key = GetKey();
  StrToStream(p, key);
  if (!key.empty())
    for (const std::string* f : {&CodeRes, &MatName, &Measure, &Rest, &PriceText, &KoefText, &VolumeText,
                                 &BalansUnit, &Zavod, &Stock})
      StrToStream(p, *f);
  recio::FlushBlock(p, stream, 1);
  if (!key.empty()) {
    StrToStream(p, Party);
    recio::FlushBlock(p, stream, 2);
  }
  WriteTaggedEndMark(stream);
}

void TStockData::LoadFromStream(TStream& stream) {
  TStockData read;
  recio::ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        if (StrFromStream(b).empty()) break;
        for (std::string* f : {&read.CodeRes, &read.MatName, &read.Measure, &read.Rest, &read.PriceText,
                               &read.KoefText, &read.VolumeText, &read.BalansUnit, &read.Zavod, &read.Stock})
          StrFromStream(b, *f);
        break;
      case 2:
        StrFromStream(b, read.Party);
        break;
      case 3:
        StrFromStream(b, read.Booked);
        break;
      default:
        break;
    }
  });
  *this = std::move(read);
}

int TStockData::CompareStockData(const TStockData& a, const TStockData& b) {
  const std::string ka = a.GetKey();
  const std::string kb = b.GetKey();
  if (ka.empty() || kb.empty()) return -1;
  bool sameDetails = true;
  const std::string TStockData::*details[] = {
      &TStockData::MatName,  &TStockData::Measure,    &TStockData::Rest,   &TStockData::PriceText,
      &TStockData::KoefText, &TStockData::VolumeText, &TStockData::Booked, &TStockData::ConfirmBooked};
  for (auto field : details)
    if (TrimText(a.*field) != TrimText(b.*field)) sameDetails = false;
  if (ka == kb) return sameDetails ? 1 : 0;
  // Different lines with the same details count as one unchanged line, so
  // that a line whose key texts were retyped is not booked twice.
  return sameDetails ? 1 : -1;
}

void TStockData::AddVolumeText(TStockData& target, std::string_view amount) {
  const double sum = ReadAmount(target.VolumeText).value_or(0) + ReadAmount(amount).value_or(0);
  target.VolumeText = AmountText(sum);
}

int TStockData::CompareVolumeText(const TStockData& record, std::string_view amount) {
  const auto have = ReadAmount(record.VolumeText);
  const auto want = ReadAmount(amount);
  if (!have || !want) return 0;
  return *have > *want ? 1 : -1;
}

void TStockData::SubtractBookedText(TStockData& record, std::string_view amount) {
  const auto booked = ReadAmount(record.Booked);
  const auto less = ReadAmount(amount);
  if (booked && less) record.Booked = AmountText(*booked - *less);
}

TBookingAnswer ParseBookingAnswer(std::string_view json) {
  TBookingAnswer answer;
  // A service answer may be anything: whatever cannot be read marks the
  // answer failed and keeps what came before it.
  try {
    const nlohmann::json root = nlohmann::json::parse(json);
    auto text = [](const nlohmann::json& v) -> std::string {
      if (v.is_string()) return v.get<std::string>();
      if (v.is_boolean()) return v.get<bool>() ? "TRUE" : "FALSE";
      if (v.is_null()) return {};
      return v.dump();
    };
    if (root.contains("STATUS")) answer.Status = AnsiUpperCase(TrimText(text(root.at("STATUS")))) == "TRUE";
    if (root.contains("MSG")) answer.Message = text(root.at("MSG"));
    if (answer.Status && root.contains("MATERIALS")) {
      for (const auto& m : root.at("MATERIALS")) {
        TStockData s;
        auto field = [&](const char* key) { return m.contains(key) ? text(m.at(key)) : std::string(); };
        s.BalansUnit = field("BALANS_UNIT");
        s.Zavod = field("ZAVOD");
        s.Stock = field("STOCK");
        s.CodeRes = field("CODE_RES");
        s.Party = field("PARTY");
        s.Booked = field("BOOKED");
        answer.Records.push_back(std::move(s));
      }
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    answer.Failed = true;
  }
  return answer;
}

// ---- TItemTMC ----

void TItemTMC::SetTransportPrice(double t, double rate) {
  Price.Trans = KVol != 0 ? R2(KVol * t) : t;
  RecalcWithProcurementRate(rate);
}

void TItemTMC::RecalcWithProcurementRate(double rate) {
  TLocalPrice& p = Price;
  p.Zagot = R2((p.Opt + p.Trans) * rate);
  p.All = R2(p.Opt + p.Trans + p.Zagot);
  if (p.OptC > p.Opt) p.OptC = p.Opt;
  if (p.TransC > p.Trans) p.TransC = p.Trans;
  if (p.ZagotC > p.Zagot) p.ZagotC = p.Zagot;
  if (p.AllC > p.All) p.AllC = p.All;
}

void TItemTMC::SaveToStream(TStream& stream) const {
  using namespace recio;
  TMemoryStream p;
  for (const std::string* f : {&sTMC, &ObosnovPrice, &Name, &Size}) StrToStream(p, *f);
  WriteDouble(p, KVol);
  WriteDouble(p, Volume);
  FlushBlock(p, stream, 1);
  Price.SaveToStream(p);
  FlushBlock(p, stream, 2);
  StrToStream(p, VolumeStr);
  FlushBlock(p, stream, 3);
  StrToStream(p, KVolUser);
  FlushBlock(p, stream, 4);
  WriteInt(p, ImportItem ? 1 : 0);
  if (ImportItem) ImportItem->SaveToStream(p);
  FlushBlock(p, stream, 5);
  WriteInt(p, FTip);
  FlushBlock(p, stream, 6);
  WriteInt(p, 1);
  StockData.SaveToStream(p);
  FlushBlock(p, stream, 7);
  WriteTaggedEndMark(stream);
}

void TItemTMC::LoadFromStream(TStream& stream) {
  using namespace recio;
  TItemTMC read;
  ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        for (std::string* f : {&read.sTMC, &read.ObosnovPrice, &read.Name, &read.Size}) StrFromStream(b, *f);
        read.KVol = ReadDouble(b);
        read.Volume = ReadDouble(b);
        break;
      case 2:
        read.Price.LoadFromStream(b);
        break;
      case 3:
        StrFromStream(b, read.VolumeStr);
        break;
      case 4:
        StrFromStream(b, read.KVolUser);
        break;
      case 5:
        if (ReadInt(b) == 1) read.ImportItem.emplace().LoadFromStream(b);
        break;
      case 6:
        read.FTip = ReadInt(b);
        break;
      case 7:
        if (ReadInt(b) == 1) read.StockData.LoadFromStream(b);
        break;
      default:
        break;
    }
  });
  *this = std::move(read);
}

void TItemTMC::LoadFromXml(const pugi::xml_node& e) {
  sTMC = e.attribute("sTMC").as_string();
  ObosnovPrice = e.attribute("ObosnovPrice").as_string();
  Name = e.attribute("Name").as_string();
  Size = e.attribute("Size").as_string();
  VolumeStr = e.attribute("VolumeStr").as_string();
  KVolUser = e.attribute("KVolUser").as_string();
  KVol = e.attribute("KVol").as_double();
  Volume = e.attribute("Volume").as_double();
  FTip = e.attribute("FTip").as_int();
  Price.LoadFromXml(e.child("Price"));
}

// ---- TVariantOfResurses ----

TVariantOfResurses::TVariantOfResurses() = default;
TVariantOfResurses::~TVariantOfResurses() = default;
TVariantOfResurses::TVariantOfResurses(const TVariantOfResurses& other) { Assign(other); }
TVariantOfResurses& TVariantOfResurses::operator=(const TVariantOfResurses& other) {
  if (this != &other) Assign(other);
  return *this;
}

void TVariantOfResurses::Clear() {
  Items.clear();
  ExcangeGUID.clear();
  VolumeMode = 0;
  VolumeR = 0;
  Ostatok.Clear();
  ResetTotals();
}

void TVariantOfResurses::ResetTotals() {
  Volume = 0;
  Price.Clear();
}

void TVariantOfResurses::Assign(const TVariantOfResurses& other) {
  TMemoryStream s;
  other.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

TItemTMC* TVariantOfResurses::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items[static_cast<std::size_t>(index)].get();
}

TItemTMC* TVariantOfResurses::FirstActiveVariant() const {
  for (const auto& item : Items)
    if (item->FTip > 0) return item.get();
  return nullptr;
}

TItemTMC* TVariantOfResurses::AddVariant(const TItemTMC& item, bool split, double amount) {
  if (!split) {
    Items.push_back(std::make_unique<TItemTMC>(item));
    Items.back()->Volume = 0;
    return Items.back().get();
  }
  for (auto it = Items.begin(); it != Items.end(); ++it) {
    if (it->get() != &item) continue;
    auto copy = std::make_unique<TItemTMC>(item);
    copy->Volume = amount;
    (*it)->Volume -= amount;
    return Items.insert(it, std::move(copy))->get();
  }
  return nullptr;
}

void TVariantOfResurses::DeleteVariant(const TItemTMC* item, int digits, double baseVolume) {
  std::erase_if(Items, [&](const std::unique_ptr<TItemTMC>& p) { return p.get() == item; });
  Average(digits, baseVolume);
}

void TVariantOfResurses::EnsureResourceVariant(const TKvResursFull& r) {
  for (const auto& item : Items)
    if (item->FTip == 1) return;
  auto v = std::make_unique<TItemTMC>();
  v->Name = r.Name;
  v->Size = r.Size;
  v->KVol = 1.0;
  v->FTip = 1;
  v->Volume = r.Norma;
  TLocalPrice& p = v->Price;
  p.Opt = r.PriceR[tprOpt];
  p.Trans = r.PriceR[tprTr];
  p.Zagot = r.PriceR[tprZag];
  p.All = r.PriceR[tprAll];
  if (r.IsCustomerSupplied()) {
    p.OptC = p.Opt;
    p.TransC = p.Trans;
    p.ZagotC = p.Zagot;
    p.AllC = p.All;
  }
  Items.push_back(std::move(v));
}

void TVariantOfResurses::SetRequiredVolume(double required, double baseVolume) {
  VolumeR = required;
  Ostatok.Volume = baseVolume - Volume;
}

void TVariantOfResurses::Average(int digits, double baseVolume) {
  Volume = 0;
  Price.Clear();
  Ostatok.Volume = 0;
  if (Items.empty()) {
    Price = Ostatok.Price;
  } else {
    TItemTMC* remainderRow = nullptr;
    for (const auto& item : Items) {
      if (item->FTip > 0) {
        remainderRow = item.get();
        continue;
      }
      Volume += item->KVol * item->Volume;
      item->Price.Recalc();
      Price.AddFrom(item->Price, true, item->Volume);
    }
    if (remainderRow) {
      remainderRow->Volume = baseVolume - Volume;
      remainderRow->VolumeRest = remainderRow->Volume;
      Ostatok.VolumeRest = remainderRow->Volume;
      if (remainderRow->Volume < 0) remainderRow->Volume = 0;
    }
    if (Volume != 0) Price.DivideBy(digits, Volume);
    Price.Recalc();
    Ostatok.Price = Price;
  }
  Ostatok.Volume = baseVolume - Volume;
}

double TVariantOfResurses::VolumeShare(double baseVolume) const {
  double a = 1;
  if (Ostatok.Volume < 0) {
    if (RoundToDecimals(9, VolumeR) == 0 || Volume == 0)
      a = 0;
    else
      a = 1 - std::fabs(Ostatok.Volume) / std::fabs(Volume);
  }
  return baseVolume != 0 ? a * VolumeR / baseVolume : a;
}

namespace {

// Which of a price's parts a cost sums: the customer's or the contractor's.
struct TPart {
  double TLocalPrice::*all;
  double TLocalPrice::*opt;
  double TLocalPrice::*trans;
  double TLocalPrice::*zagot;
  bool customer;
};

bool Counts(const TPart& part, const TItemTMC& v) {
  const TLocalPrice& p = v.Price;
  if (part.customer) return NonZero(p.AllC);
  return NonZero(p.AllP) || (!NonZero(p.AllP) && NonZero(v.Volume) && !NonZero(p.AllC));
}

void AddCost(const TPart& part, const TLocalPrice& p, double amount, int digits, TPriceBlock& out) {
  out[tprAll] = RoundToDecimals(digits, out[tprAll] + amount * (p.*part.all));
  out[tprOpt] = RoundToDecimals(digits, out[tprOpt] + amount * (p.*part.opt));
  out[tprTr] = RoundToDecimals(digits, out[tprTr] + amount * (p.*part.trans));
  out[tprZag] = RoundToDecimals(digits, out[tprZag] + amount * (p.*part.zagot));
}

double PartCost(TVariantOfResurses& v, const TPart& part, int sumDigits, int releaseDigits, double required,
                double baseVolume, TPriceBlock& out, const std::optional<double>& wholeTotal) {
  out[tprAll] = out[tprOpt] = out[tprTr] = out[tprZag] = 0;
  v.SetRequiredVolume(required, baseVolume);
  const double h = v.VolumeShare(baseVolume);
  double volume = 0;
  for (const auto& item : v.Items) {
    if (item->FTip != 0 || !Counts(part, *item)) continue;
    AddCost(part, item->Price, h * item->Volume, sumDigits, out);
    volume += h * item->Volume * item->KVol;
  }
  if (v.Ostatok.Volume > 0) {
    AddCost(part, v.Ostatok.Price, h * v.Ostatok.Volume, sumDigits, out);
    if (Counts(part, v.Ostatok)) volume += h * v.Ostatok.Volume;
  }
  if (wholeTotal && std::fabs(h - 1) <= 1e-7) out[tprAll] = *wholeTotal;
  const double r = RoundToDecimals(sumDigits, out[tprAll] - (out[tprOpt] + out[tprTr] + out[tprZag]));
  if (NonZero(r)) out[tprOpt] = RoundToDecimals(releaseDigits, out[tprOpt] + r);
  return volume;
}

}  // namespace

double TVariantOfResurses::CustomerPartCost(int sumDigits, int releaseDigits, double required,
                                            double baseVolume, double price, double quantity,
                                            TPriceBlock& out) {
  const TPart part{&TLocalPrice::AllC, &TLocalPrice::OptC, &TLocalPrice::TransC, &TLocalPrice::ZagotC, true};
  return PartCost(*this, part, sumDigits, releaseDigits, required, baseVolume, out, R2(price * quantity));
}

double TVariantOfResurses::ContractorPartCost(int releaseDigits, double required, double baseVolume,
                                              TPriceBlock& out) {
  const TPart part{&TLocalPrice::AllP, &TLocalPrice::OptP, &TLocalPrice::TransP, &TLocalPrice::ZagotP, false};
  return PartCost(*this, part, 2, releaseDigits, required, baseVolume, out, std::nullopt);
}

bool TVariantOfResurses::DiffersFromQuantity(double quantity) const {
  double sum = 0;
  for (const auto& item : Items)
    if (item->FTip < 1) sum += item->KVol * item->Volume;
  return TrimFloatNoise(3, sum - quantity) != 0;
}

namespace {

// The snapshot's members that mirror the material calculation's, listed
// once so that taking a snapshot and applying it cannot drift apart.
template <typename F>
void ForEachMirroredMember(F&& f) {
  using S = TVariantSnapshot;
  using C = TCalckMaterial;
  f(&S::PriceStr, &C::PriceStr);
  f(&S::ExplicitPriceText, &C::ExplicitPriceText);
  f(&S::Calc1, &C::Calc1);
  f(&S::Calc2, &C::Calc2);
  f(&S::HasExplicitPrice, &C::HasExplicitPrice);
  f(&S::ExplicitPrice, &C::ExplicitPrice);
  f(&S::FZimaTip, &C::FZimaTip);
  f(&S::LocDist, &C::LocDist);
  f(&S::PriceCustomer, &C::PriceCustomer);
  f(&S::chLoad, &C::chLoad);
  f(&S::chTara, &C::chTara);
  f(&S::chCustZgh, &C::chCustZgh);
  f(&S::chCustTr, &C::chCustTr);
  f(&S::chCustOpt, &C::chCustOpt);
  f(&S::VatFreeZag, &C::VatFreeZag);
  f(&S::VatFreeOpt, &C::VatFreeOpt);
  f(&S::VatFreeTr, &C::VatFreeTr);
  f(&S::VatReduced, &C::VatReduced);
  f(&S::NonMounted, &C::NonMounted);
  f(&S::Technological, &C::Technological);
  f(&S::CarriedPair, &C::CarriedPair);
  f(&S::RefPriceText, &C::RefPriceText);
  f(&S::HasRefPrice, &C::HasRefPrice);
  f(&S::RefPrice, &C::RefPrice);
}

}  // namespace

void TVariantOfResurses::TakeFromResource(const TKvResursFull& r) {
  if (!r.HasMaterial) return;
  const TCalckMaterial calc = MaterialOf(r);
  TVariantSnapshot& s = Snapshot;
  if (r.HasTransportCalculation() && calc.TransportStored) s.Transport = calc.TransportStored;
  s.Region = r.Region;
  s.ReleasePrice = r.PriceR[tprOpt];
  s.Note2 = r.Note2;
  ForEachMirroredMember([&](auto mine, auto theirs) { s.*mine = calc.*theirs; });
}

void TVariantOfResurses::ApplyToResource(TKvResursFull& r) const {
  r.EnsureMaterialCalculation();
  TCalckMaterial calc = MaterialOf(r);
  const TVariantSnapshot& s = Snapshot;
  r.PriceR[tprOpt] = s.ReleasePrice;
  r.Note2 = s.Note2;
  if (s.Region) r.SetRegion(*s.Region);
  ForEachMirroredMember([&](auto mine, auto theirs) { calc.*theirs = s.*mine; });
  if (s.Transport) {
    calc.TransportStored = s.Transport;
    r.SetTransportCalculation(true);
  }
  StoreMaterial(r, calc);
}

bool TVariantOfResurses::IsSameStock(const TVariantOfResurses* other) const {
  if (!other || other->Count() != Count()) return false;
  bool answer = true;
  for (const auto& mine : Items) {
    if (mine->StockData.GetKey().empty()) continue;
    for (const auto& theirs : other->Items) {
      if (theirs->StockData.GetKey().empty()) continue;
      const int c = TStockData::CompareStockData(mine->StockData, theirs->StockData);
      if (c == -1) {
        answer = false;
        continue;
      }
      return c == 1;
    }
    if (!answer) return false;
  }
  return answer;
}

void TVariantOfResurses::WriteShortForm(TStream& s) const {
  Price.SaveToStream(s);
  recio::WriteInt(s, Count());
  for (const auto& item : Items) item->SaveToStream(s);
  Ostatok.SaveToStream(s);
  StrToStream(s, ExcangeGUID);
}

int TVariantOfResurses::Compare(const TVariantOfResurses& a, const TVariantOfResurses& b) {
  TMemoryStream sa, sb;
  a.WriteShortForm(sa);
  b.WriteShortForm(sb);
  const std::string_view x = sa.View();
  const std::string_view y = sb.View();
  if (x.size() != y.size()) return x.size() > y.size() ? 1 : -1;
  std::size_t i = 0;
  for (; i + 4 <= x.size(); i += 4) {
    std::int32_t wa = 0, wb = 0;
    std::memcpy(&wa, x.data() + i, 4);
    std::memcpy(&wb, y.data() + i, 4);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  for (; i < x.size(); ++i) {
    const auto ca = static_cast<signed char>(x[i]);
    const auto cb = static_cast<signed char>(y[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

void TVariantOfResurses::SaveToStream(TStream& stream) const {
  using namespace recio;
  TMemoryStream p;
  WriteDouble(p, Volume);
  WriteDouble(p, VolumeR);
  WriteInt(p, FActive);
  FlushBlock(p, stream, 1);
  Price.SaveToStream(p);
  FlushBlock(p, stream, 2);
  WriteInt(p, Count());
  for (const auto& item : Items) item->SaveToStream(p);
  FlushBlock(p, stream, 3);
  Ostatok.SaveToStream(p);
  FlushBlock(p, stream, 4);
  StrToStream(p, ExcangeGUID);
  FlushBlock(p, stream, 6);

  const TVariantSnapshot& s = Snapshot;
  WriteDouble(p, s.ReleasePrice);
  StrToStream(p, s.Note2);
  WriteInt(p, s.Region ? 1 : 0);
  if (s.Region) s.Region->SaveToStream(p);
  for (const std::string* f : {&s.PriceStr, &s.Calc1, &s.Calc2}) StrToStream(p, *f);
  WriteByte(p, s.HasExplicitPrice);
  WriteDouble(p, s.ExplicitPrice);
  StrToStream(p, s.ExplicitPriceText);
  WriteInt(p, s.Transport ? 1 : 0);
  if (s.Transport) p.WriteBuffer(s.Transport->data(), s.Transport->size());
  WriteInt(p, 0);  // reserved
  WriteInt(p, s.FZimaTip);
  for (int i : {tprAll, tprOpt, tprZag, tprTr}) WriteDouble(p, s.PriceCustomer[static_cast<std::size_t>(i)]);
  WriteDouble(p, s.LocDist);
  for (bool b : {s.chLoad, s.chTara, s.chCustZgh, s.chCustTr, s.chCustOpt}) WriteBool(p, b);
  StrToStream(p, s.RefPriceText);
  WriteBool(p, s.HasRefPrice);
  WriteDouble(p, s.RefPrice);
  for (bool b : {s.VatFreeZag, s.VatFreeOpt, s.VatFreeTr, s.VatReduced, s.NonMounted}) WriteBool(p, b);
  WriteDouble(p, s.CarriedPair[0]);
  WriteDouble(p, s.CarriedPair[1]);
  WriteBool(p, s.Technological);
  FlushBlock(p, stream, 10);

  WriteInt(p, VolumeMode);
  FlushBlock(p, stream, 11);
  WriteTaggedEndMark(stream);
}

void TVariantOfResurses::LoadFromStream(TStream& stream) {
  TVariantOfResurses read;
  if (stream.Remaining() >= 2) read.ReadFrom(stream);
  *this = std::move(read);
}

void TVariantOfResurses::ReadFrom(TStream& stream) {
  using namespace recio;
  ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    TVariantSnapshot& s = Snapshot;
    switch (tag) {
      case 1:
        Volume = ReadDouble(b);
        VolumeR = ReadDouble(b);
        FActive = ReadInt(b);
        break;
      case 2:
        Price.LoadFromStream(b);
        break;
      case 3: {
        const std::int32_t n = CheckedCount(b, ReadInt(b), kMinItemBytes);
        Items.clear();
        Items.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
          auto item = std::make_unique<TItemTMC>();
          item->LoadFromStream(b);
          Items.push_back(std::move(item));
        }
        break;
      }
      case 4:
        Ostatok.LoadFromStream(b);
        break;
      case 5:
        s.ReleasePrice = ReadDouble(b);
        break;
      case 6:
        StrFromStream(b, ExcangeGUID);
        break;
      case 7: {
        _TRegionType region;
        region.FRegion = CheckedStoredRegionCode(ReadInt(b));
        s.Region = region;
        break;
      }
      case 8:
        StrFromStream(b, s.Note2);
        break;
      case 10: {
        s.ReleasePrice = ReadDouble(b);
        StrFromStream(b, s.Note2);
        s.Region.reset();
        if (ReadInt(b) == 1) {
          _TRegionType region;
          region.LoadFromStream(b);
          s.Region = region;
        }
        for (std::string* f : {&s.PriceStr, &s.Calc1, &s.Calc2}) StrFromStream(b, *f);
        s.HasExplicitPrice = b.ReadValue<std::uint8_t>() != 0;
        s.ExplicitPrice = ReadDouble(b);
        StrFromStream(b, s.ExplicitPriceText);
        s.Transport.reset();
        if (ReadInt(b) == 1) s.Transport = ReadStoredRun(b);
        ReadInt(b);  // reserved
        s.FZimaTip = ReadInt(b);
        for (int i : {tprAll, tprOpt, tprZag, tprTr})
          s.PriceCustomer[static_cast<std::size_t>(i)] = ReadDouble(b);
        s.LocDist = ReadDouble(b);
        for (bool* f : {&s.chLoad, &s.chTara, &s.chCustZgh, &s.chCustTr, &s.chCustOpt}) *f = ReadBool(b);
        StrFromStream(b, s.RefPriceText);
        s.HasRefPrice = ReadBool(b);
        s.RefPrice = ReadDouble(b);
        for (bool* f : {&s.VatFreeZag, &s.VatFreeOpt, &s.VatFreeTr, &s.VatReduced, &s.NonMounted})
          *f = ReadBool(b);
        s.CarriedPair[0] = ReadDouble(b);
        s.CarriedPair[1] = ReadDouble(b);
        s.Technological = ReadBool(b);
        break;
      }
      case 11:
        VolumeMode = ReadInt(b);
        break;
      default:
        break;
    }
  });
}

void TVariantOfResurses::LoadFromXml(const pugi::xml_node& node) {
  const pugi::xml_node list = node.child("ListOfPr");
  if (!list) return;
  Volume = list.attribute("Volume").as_double();
  VolumeR = list.attribute("VolumeR").as_double();
  FActive = list.attribute("FActive").as_int();
  ExcangeGUID = list.attribute("ExcangeGUID").as_string();
  Price.LoadFromXml(list.child("Price"));
  for (const pugi::xml_node& e : list.child("Items").children()) {
    auto item = std::make_unique<TItemTMC>();
    item->LoadFromXml(e);
    Items.push_back(std::move(item));
  }
  if (const pugi::xml_node first = list.child("Ostatok").first_child()) Ostatok.LoadFromXml(first);
}

// ---- free functions ----

double ResourceVolumeForVariants(bool actsSwitch, const TKvResursFull* r) {
  if (!r) return 0;
  if (actsSwitch && r->HasMaterial) {
    const TCalckMaterial calc = MaterialOf(*r);
    if (calc.VariantsStored) {
      const TVariantOfResurses v = VariantsOf(calc);
      if (v.Count() > 0 && v.VolumeMode == 2) return r->VariantVolume;
    }
  }
  return r->Norma;
}

double ChooseVolumeForVariants(bool actsSwitch, const TVariantOfResurses* v, double first, double second) {
  return v && v->Count() > 0 && actsSwitch && v->VolumeMode == 2 ? second : first;
}

TVariantOfResurses VariantsOf(const TCalckMaterial& calc) {
  TVariantOfResurses v;
  if (calc.VariantsStored) {
    TMemoryStream s(*calc.VariantsStored);
    v.LoadFromStream(s);
  }
  return v;
}

void StoreVariants(TCalckMaterial& calc, const TVariantOfResurses& v) {
  if (v.Count() == 0 && !v.IsActive()) {
    calc.VariantsStored.reset();
    return;
  }
  TMemoryStream s;
  v.SaveToStream(s);
  calc.VariantsStored = s.ToString();
}

void AddPriceVariantServices(TCalckMaterialServices& services) {
  services.HasActiveVariants = [](std::string_view stored) {
    TMemoryStream s{std::string(stored)};
    TVariantOfResurses v;
    v.LoadFromStream(s);
    return v.IsActive();
  };
  services.CompareVariants = [](std::string_view a, std::string_view b) {
    TMemoryStream sa{std::string(a)}, sb{std::string(b)};
    TVariantOfResurses va, vb;
    va.LoadFromStream(sa);
    vb.LoadFromStream(sb);
    return TVariantOfResurses::Compare(va, vb);
  };
}

}  // namespace orven
