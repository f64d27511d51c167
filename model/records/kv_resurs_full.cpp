#include "model/records/kv_resurs_full.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ids/new_id.h"
#include "core/markup/html_text.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/calck_material.h"
#include "model/records/record_io.h"
#include "model/records/variant_of_resurses.h"
#include "model/services/shell_services.h"
#include "platform/text/format_float.h"

namespace orven {

using namespace recio;

namespace {

constexpr const char* kLineBreak = "\r\n";

bool IsMachineKind(std::uint8_t kind) { return kind == 2 || kind == 3 || kind == 5; }

template <typename S>
std::uint8_t ReadByte(S& s) {
  return s.template ReadValue<std::uint8_t>();
}
void WriteByte(TStream& s, std::uint8_t v) { s.WriteValue<std::uint8_t>(v); }

void WritePrice(TStream& s, const TPriceBlock& p) {
  for (double v : p) WriteDouble(s, v);
}
void ReadPrice(TMemoryView& s, TPriceBlock& p) {
  for (double& v : p) v = ReadDouble(s);
}

// ---- XML keys: child elements holding their value as text ----

void AddKey(pugi::xml_node& e, const char* name, const std::string& value) {
  e.append_child(name).text().set(value.c_str());
}
void AddKey(pugi::xml_node& e, const char* name, long long value) { AddKey(e, name, std::to_string(value)); }
void AddNumber(pugi::xml_node& e, const char* name, double value) {
  AddKey(e, name, FloatToStrGeneral(value, 15));
}

pugi::xml_node Key(const pugi::xml_node& e, const char* name) { return e.child(name); }

std::string KeyText(const pugi::xml_node& e, const char* name, const char* fallback = "") {
  const pugi::xml_node k = Key(e, name);
  return k ? std::string(k.text().get()) : std::string(fallback);
}

double KeyNumber(const pugi::xml_node& e, const char* name) {
  const pugi::xml_node k = Key(e, name);
  return k ? TextToFloat(k.text().get()) : 0.0;
}

std::int64_t KeyInt(const pugi::xml_node& e, const char* name) {
  const double v = KeyNumber(e, name);
  if (!(v >= -2147483648.0 && v <= 4294967295.0))
    throw EInvalid("\"" + KeyText(e, name) + "\" - " + T("Неверное выражение"));
  return std::llround(v);
}

const std::string& ClearedMaterialRun() {
  static const std::string run = [] {
    TMemoryStream s;
    TCalckMaterial().SaveToStream(s);
    return s.ToString();
  }();
  return run;
}

// The winter-loss group as the XML form keeps it: an explicit choice (22 to
// 24) as the plain group, anything outside 1 to 3 as none.
std::int32_t PlainStoredWinterGroup(std::int32_t g) {
  if (g >= 22 && g <= 24) return g - 21;
  return g >= 1 && g <= 3 ? g : 0;
}

const char* const kPriceKeys[5] = {"tprAll", "tprOpt", "tprTara", "tprTr", "tprZag"};

void WritePriceElement(pugi::xml_node& e, const char* name, const TPriceBlock& p, bool massAsTara,
                       double massa) {
  pugi::xml_node pe = e.append_child(name);
  bool any = false;
  for (int i = 0; i < 5; ++i) {
    const double v = (i == tprTara && massAsTara) ? massa : p[static_cast<std::size_t>(i)];
    if (v == 0) continue;
    AddNumber(pe, kPriceKeys[i], v);
    any = true;
  }
  if (!any) e.remove_child(pe);
}

void ReadPriceElement(const pugi::xml_node& e, const char* name, TPriceBlock& p, bool roundOpt) {
  const pugi::xml_node pe = e.child(name);
  if (!pe) return;
  for (int i = 0; i < 5; ++i) p[static_cast<std::size_t>(i)] = KeyNumber(pe, kPriceKeys[i]);
  if (roundOpt) p[tprOpt] = RoundToDecimals(2, p[tprOpt]);
}

std::string Translate(const std::string& text) {
  const auto& t = KvResursServices().TranslateUiText;
  return t ? t(text) : text;
}

// The parts of a code split at "-".
std::vector<std::string> SplitDash(std::string_view code) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t d = code.find('-', start);
    parts.emplace_back(code.substr(start, d == std::string_view::npos ? std::string_view::npos : d - start));
    if (d == std::string_view::npos) break;
    start = d + 1;
  }
  return parts;
}

// Byte length of the first UTF-8 character.
std::size_t FirstCharBytes(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size());
}

}  // namespace

TServiceSlot<TKvResursServices>& KvResursServicesSlot() {
  static TServiceSlot<TKvResursServices> slot;
  return slot;
}

std::string ReadStoredRun(TStream& stream) {
  std::string bytes;
  for (;;) {
    const auto tag = stream.ReadValue<std::int16_t>();
    bytes.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    if (tag == kTaggedEndMark) return bytes;
    const auto len = stream.ReadValue<std::int32_t>();
    bytes.append(reinterpret_cast<const char*>(&len), sizeof len);
    if (len <= 0) continue;
    if (len > stream.Remaining()) throw EReadError();
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(len));
    stream.ReadBuffer(bytes.data() + at, static_cast<std::size_t>(len));
  }
}

std::string ReadStoredRun(TMemoryView& stream) {
  const std::int64_t start = stream.Position();
  for (;;) {
    const auto tag = stream.ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) break;
    const auto len = stream.ReadValue<std::int32_t>();
    if (len > 0) stream.TakeBytes(static_cast<std::size_t>(len));
  }
  return std::string(stream.View().substr(static_cast<std::size_t>(start),
                                          static_cast<std::size_t>(stream.Position() - start)));
}

TKvResursFull::TKvResursFull() { Clear(); }

// The members' initial values are the cleared ones; LoadFromStream clears
// again in any case.
TKvResursFull::TKvResursFull(TForReading) {}

void TKvResursFull::Clear() {
  ClearFields();
  GetNewId(Id);
}

void TKvResursFull::ClearFields() {
  const std::uint32_t options = Options;
  const std::int32_t workFlags = WorkFlags;
  std::vector<double> columns = std::move(ColumnValues);
  FTextColor = kNoColor;
  FBackColor = kNoColor;
  ChangeType = 0;
  ChangedCode.clear();
  HasTransportAccumulator = false;
  Obosnov.clear();
  NoCatalogPrice = false;
  Name.clear();
  Size.clear();
  Caption.clear();
  Norma = CustomerVolume = ExtraQuantity = VariantVolume = 0;
  LinkA = LinkB = -1;
  WorkValue = 0;
  SourceKind = 0;
  TipR = 0;
  PriceR.fill(0);
  PriceC = PriceR;
  Customer = false;
  Perenos = 0;
  Massa = 0;
  WageTable = 0;
  DisplayCode.clear();
  TransportText.clear();
  ParamMashStored.reset();
  HasMaterial = true;
  MaterialStored.clear();
  StateFlags = 0;
  EntryId.clear();
  WorkFactor = 1.0;
  Kind3Text.clear();
  Kind3Correction.clear();
  Kind3Mark = 0;
  LineFlags = 0;
  Region.Clear();
  Note.clear();
  Note2.clear();
  GruppaTr = 0;
  WorkTotal = 0;
  WorkTotals9.fill(0);
  WorkTotals4.fill(0);
  Marker = 32;
  DocTotals = {0, 0, 0, 0, 1.0};
  XmlCode.clear();
  XmlCodeNumber = 0;
  HasPriceFormula = false;
  PriceFormulaFlag2 = false;
  PriceFactor = 0;
  PriceCoef = 1.0;
  WageCoef = 1.0;
  PriceFormula.clear();
  FromPowerStation = false;
  Options = options;
  WorkFlags = workFlags;
  ColumnValues = std::move(columns);
}

void TKvResursFull::AssignPrices(const TKvResursFull& s, const TPriceCopy& copy) {
  if (&s == this) return;
  FTextColor = s.FTextColor;
  FBackColor = s.FBackColor;
  WorkTotals9 = s.WorkTotals9;
  Marker = s.Marker;
  HasPriceFormula = s.HasPriceFormula;
  PriceFormulaFlag2 = s.PriceFormulaFlag2;
  PriceFactor = s.PriceFactor;
  PriceFormula = s.PriceFormula;
  PriceCoef = s.PriceCoef;
  WageCoef = s.WageCoef;
  Note = BalanceAngleBrackets(s.Note);
  Note2 = s.Note2;
  NoCatalogPrice = s.NoCatalogPrice;
  WorkValue = s.WorkValue;
  SetCode(s.Obosnov);
  TipR = s.TipR;
  SourceKind = s.SourceKind;
  SetRegion(s.Region);
  Size = s.Size;
  Name = s.Name;
  Customer = s.Customer;
  StateFlags = s.StateFlags;
  Norma = s.Norma;
  CustomerVolume = s.CustomerVolume;
  VariantVolume = s.VariantVolume;
  ExtraQuantity = s.ExtraQuantity;
  Massa = s.Massa;
  WageTable = s.WageTable;
  GruppaTr = s.GruppaTr;
  Kind3Text = s.Kind3Text;
  Kind3Correction = s.Kind3Correction;
  Kind3Mark = s.Kind3Mark;
  LineFlags = s.LineFlags;
  if (!copy.keepChange) {
    ChangeType = s.ChangeType;
    ChangedCode = s.ChangedCode;
  }
  Caption = s.Caption;
  Perenos = s.Perenos;
  Options = s.Options;
  if (copy.withBuildUp) {
    PriceR = s.PriceR;
    PriceC = s.PriceC;
    ParamMashStored = s.ParamMashStored;
    HasMaterial = true;  // a source without one gives a new, cleared calculation
    MaterialStored = s.HasMaterial ? s.MaterialStored : std::string();
    HasTransportAccumulator = s.HasTransportAccumulator;
  }
}

void TKvResursFull::AssignPriceData(const TKvResursFull& s) {
  if (&s == this) return;
  WorkTotals9 = s.WorkTotals9;
  Note = BalanceAngleBrackets(s.Note);
  Note2 = s.Note2;
  NoCatalogPrice = s.NoCatalogPrice;
  HasPriceFormula = s.HasPriceFormula;
  PriceFormulaFlag2 = s.PriceFormulaFlag2;
  PriceFactor = s.PriceFactor;
  PriceFormula = s.PriceFormula;
  PriceCoef = s.PriceCoef;
  WageCoef = s.WageCoef;
  SetCode(s.Obosnov);
  WorkValue = s.WorkValue;
  PriceR = s.PriceR;
  PriceC = s.PriceC;
  TipR = s.TipR;
  SetRegion(s.Region);
  StateFlags = s.StateFlags;
  ExtraQuantity = s.ExtraQuantity;
  Kind3Text = s.Kind3Text;
  Kind3Correction = s.Kind3Correction;
  Kind3Mark = s.Kind3Mark;
  LineFlags = s.LineFlags;
  GruppaTr = s.GruppaTr;
  ParamMashStored = s.ParamMashStored;
  HasMaterial = s.HasMaterial;
  MaterialStored = s.HasMaterial ? s.MaterialStored : std::string();
  Options = s.Options;
  ChangeType = s.ChangeType;
  ChangedCode = s.ChangedCode;
}

// ---- codes ------------------------------------------------------------------

void TKvResursFull::SetCode(std::string_view code) {
  Obosnov = std::string(code);
  DisplayCode = GetBaseCode();
}

void TKvResursFull::SetRegion(const _TRegionType& region) {
  Region.Assign(region);
  DisplayCode = GetBaseCode();
}

std::string TKvResursFull::GetBaseCode() const { return Obosnov.substr(0, Obosnov.find('#')); }

std::string TKvResursFull::GetCodeSuffix() const {
  const std::size_t h = Obosnov.find('#');
  return h == std::string::npos ? std::string() : Obosnov.substr(h + 1);
}

std::string TKvResursFull::GetNormBaseCode(bool convert) const {
  if (!convert || (TipR != 2 && TipR != 5)) return Obosnov;
  const std::string& code = Obosnov;
  const std::size_t after = FirstCharBytes(code);
  if (code.find("ВД") != std::string::npos) return code;
  for (std::string_view part : {"П", "ЖК", "СА"})
    if (code.find(part, after) != std::string::npos) return code;
  if (code.starts_with("СН290-")) return code;
  const std::vector<std::string> parts = SplitDash(code);
  bool qualifies = false;
  if (parts.size() == 2) {
    qualifies = true;
  } else if (parts.size() >= 3) {
    qualifies =
        code.find("-ДР") != std::string::npos ||
        std::all_of(parts.begin() + 1, parts.end(), [](const std::string& p) { return IsDigitsOnly(p); });
  }
  if (!qualifies) return code;
  std::string rest = code.starts_with("СН") ? code.substr(std::string_view("СН").size()) : code;
  return "КБМ" + rest;
}

bool TKvResursFull::IsCodeBlank() const { return IsEmptyOrSpaces(Obosnov); }

// ---- flags ------------------------------------------------------------------

bool TKvResursFull::IsRentedMachine() const {
  return (Options & resopt::RentedMachine) != 0 && IsMachineKind(TipR);
}

bool TKvResursFull::HasTransportCalculation() const {
  return (Options & resopt::TransportCalculation) != 0 && !HasPriceVariants();
}

bool TKvResursFull::GetStorageCostBasis() const {
  if ((Options & resopt::StorageChosen) == 0) return false;
  return (Options & resopt::StorageSecondRate) != 0;
}

void TKvResursFull::SetStorageCostBasis(bool second) {
  Options |= resopt::StorageChosen;
  SetOption(resopt::StorageSecondRate, second);
}

bool TKvResursFull::HasContractorCrew() const {
  if (!Customer) return true;
  return IsMachineKind(TipR) && (Options & resopt::ContractorCrew) != 0;
}

bool TKvResursFull::UsesCustomerVolumeForTransport() const {
  return (Options & resopt::TransportFromCustomerVolume) != 0 && RoundToDecimals(8, CustomerVolume) != 0;
}

bool TKvResursFull::HasPriceVariants() const {
  const auto& f = KvResursServices().HasActivePriceVariants;
  return HasMaterial && f && f(*this);
}

bool TKvResursFull::HasExplicitEstimatePrice() const {
  const auto& f = KvResursServices().HasExplicitEstimatePrice;
  return HasMaterial && f && f(*this);
}

void TKvResursFull::EnsureMaterialCalculation() {
  if (TipR == 1 && !HasMaterial) {
    HasMaterial = true;
    MaterialStored.clear();
  }
}

void TKvResursFull::EnsureRentedMachineParams(bool clearWages) {
  if (!IsRentedMachine()) return;
  if (const auto& f = KvResursServices().EnsureRentModeParams) f(*this, clearWages);
  if (clearWages) {
    PriceR[tprTara] = 0;
    PriceR[tprTr] = 0;
  }
}

// ---- display texts ----------------------------------------------------------

int TKvResursFull::GetImageIndex() const {
  switch (TipR) {
    case 0:
      return 1;
    case 1:
      return 11;
    case 2:
      return Obosnov.starts_with("КБМ") ? 23 : 21;
    case 3:
      return 30;
    case 8:
      return 40;
    case 10:
      return 22;
    case 11:
      return 27;
    case 12:
      return 60;
    default:
      return 10;
  }
}

std::string TKvResursFull::GetCodeWithNote() const {
  std::string note = StripTags(Note);
  for (char& c : note)
    if (c == '<' || c == '>') c = ' ';
  note = TrimText(ReplaceCharByText(note, "#", kLineBreak));
  if (note.empty()) return DisplayCode;
  return DisplayCode + kLineBreak + note;
}

std::string TKvResursFull::GetPriceWarnings() const {
  static constexpr struct {
    std::uint16_t Bit;
    const char* Text;
  } kWarnings[] = {
      {0x2, "Сметная цена равна 0"},
      {0x4, "Отпускная цена равна 0"},
      {0x8, "Не определена масса"},
      {0x10, "Цена транспортных затрат равна 0"},
      {0x20, "Цена загот.-складских расходов равна 0"},
      {0x40, "Объём поставки заказчика превышает норму"},
      {0x80, "Не определена группа груза"},
  };
  std::string text;
  for (const auto& w : kWarnings)
    if (StateFlags & w.Bit) text += Translate(w.Text) + kLineBreak;
  return text;
}

void TKvResursFull::AppendPowerStationNote(int language) {
  Name += kLineBreak;
  Name +=
      language == 1 ? " (працює від пересувної електростанції)" : " (работает от передвижной электростанции)";
}

std::string TKvResursFull::GetVatRateText() const {
  const auto& f = KvResursServices().VatRateText;
  if (!HasMaterial || !f) return "20";
  return f(*this);
}

// ---- stream form ------------------------------------------------------------

void TKvResursFull::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  StrToStream(p, Obosnov);
  StrToStream(p, Name);
  StrToStream(p, Size);
  WritePrice(p, PriceR);
  WritePrice(p, PriceC);
  WriteByte(p, TipR);
  WriteByte(p, SourceKind);
  WriteInt(p, Region.FRegion);
  p.WriteValue<std::int16_t>(Perenos);
  WriteDouble(p, CustomerVolume);
  WriteDouble(p, Norma);
  WriteDouble(p, ExtraQuantity);
  WriteByte(p, Customer ? 1 : 0);
  p.WriteValue<std::uint16_t>(StateFlags);
  p.WriteValue<std::uint32_t>(Options);
  FlushBlock(p, stream, 1);

  if (ParamMashStored) {
    WriteInt(p, 1);
    p.WriteBuffer(ParamMashStored->data(), ParamMashStored->size());
  } else {
    WriteInt(p, 0);
  }
  if (HasMaterial && !MaterialStored.empty()) {
    WriteInt(p, 1);
    p.WriteBuffer(MaterialStored.data(), MaterialStored.size());
  } else {
    // A cleared calculation reads back the same without its bytes.
    WriteInt(p, 0);
  }
  FlushBlock(p, stream, 2);

  WriteDouble(p, Massa);
  FlushBlock(p, stream, 3);
  WriteInt(p, 0);
  FlushBlock(p, stream, 4);
  WriteByte(p, ChangeType);
  StrToStream(p, ChangedCode);
  FlushBlock(p, stream, 5);
  StrToStream(p, Caption);
  FlushBlock(p, stream, 7);
  StrToStream(p, EntryId);
  FlushBlock(p, stream, 8);
  StrToStream(p, Region.GetDisplayName());
  FlushBlock(p, stream, 9);
  Region.SaveToStream(p);
  StrToStream(p, DisplayCode);
  FlushBlock(p, stream, 10);
  WriteInt(p, WageTable);
  FlushBlock(p, stream, 11);
  StrToStream(p, Id);
  FlushBlock(p, stream, 12);
  WriteInt(p, GruppaTr);
  FlushBlock(p, stream, 13);
  StrToStream(p, Note);
  FlushBlock(p, stream, 14);
  WriteByte(p, Marker);
  FlushBlock(p, stream, 15);
  StrToStream(p, Note2);
  FlushBlock(p, stream, 16);
  WriteInt(p, 0);
  FlushBlock(p, stream, 18);
  WriteInt(p, FTextColor);
  WriteInt(p, FBackColor);
  FlushBlock(p, stream, 19);
  WriteInt(p, LinkA);
  WriteInt(p, LinkB);
  FlushBlock(p, stream, 22);
  WriteInt(p, NoCatalogPrice ? 1 : 0);
  FlushBlock(p, stream, 23);
  WriteTaggedEndMark(stream);
}

void TKvResursFull::LoadFromStream(TStream& stream) {
  ClearFields();
  bool crewMarked = false;
  // The id is drawn only when the stored form carries none.
  bool idRead = false;
  auto readBlock = [&](std::int16_t tag, TMemoryView& b) {
    switch (tag) {
      case 1: {
        StrFromStream(b, Obosnov);
        Obosnov.erase(std::min(Obosnov.find('#'), Obosnov.size()));
        StrFromStream(b, Name);
        StrFromStream(b, Size);
        ReadPrice(b, PriceR);
        ReadPrice(b, PriceC);
        TipR = ReadByte(b);
        SourceKind = ReadByte(b);
        Region.FRegion = CheckedStoredRegionCode(ReadInt(b));
        Perenos = b.ReadValue<std::int16_t>();
        CustomerVolume = ReadDouble(b);
        Norma = ReadDouble(b);
        ExtraQuantity = ReadDouble(b);
        Customer = ReadByte(b) != 0;
        StateFlags = b.ReadValue<std::uint16_t>();
        Options = b.ReadValue<std::uint32_t>();
        break;
      }
      case 2:
        if (ReadInt(b) == 1) ParamMashStored = ReadStoredRun(b);
        if (ReadInt(b) == 1) {
          HasMaterial = true;
          MaterialStored = ReadStoredRun(b);
        }
        break;
      case 3:
        Massa = ReadDouble(b);
        break;
      case 5:
        ChangeType = ReadByte(b);
        StrFromStream(b, ChangedCode);
        break;
      case 7:
        StrFromStream(b, Caption);
        break;
      case 8:
        StrFromStream(b, EntryId);
        break;
      case 9:
        StrFromStream(b, Region.RegionName);
        break;
      case 10:
        Region.LoadFromStream(b);
        if (b.Remaining() > 2) StrFromStream(b, DisplayCode);
        break;
      case 11:
        WageTable = ReadInt(b);
        break;
      case 12:
        StrFromStream(b, Id);
        idRead = true;
        break;
      case 13:
        GruppaTr = ReadInt(b);
        break;
      case 14:
        StrFromStream(b, Note);
        break;
      case 15:
        Marker = ReadByte(b);
        break;
      case 16:
        StrFromStream(b, Note2);
        break;
      case 18:
        crewMarked = true;
        break;
      case 19:
        FTextColor = ReadInt(b);
        FBackColor = ReadInt(b);
        break;
      case 20:  // older files: three values no longer used
        ReadDouble(b);
        ReadInt(b);
        StrFromStream(b);
        break;
      case 22:
        LinkA = ReadInt(b);
        LinkB = ReadInt(b);
        break;
      case 23:
        NoCatalogPrice = ReadInt(b) == 1;
        break;
      default:
        break;
    }
  };
  try {
    ReadTaggedRunView(stream, readBlock);
  } catch (...) {
    if (!idRead) GetNewId(Id);
    throw;
  }
  if (!idRead) GetNewId(Id);
  if (TipR == 2 || TipR == 3 || TipR == 9) {
    EnsureRentedMachineParams(false);
    // Streams written before the crew bit existed: a customer's machines
    // came with the contractor's crew.
    if (Customer && !crewMarked) SetContractorCrew(true);
  }
}

// ---- XML form ---------------------------------------------------------------

void TKvResursFull::SaveToXml(pugi::xml_node container, const TCurParam* params) const {
  pugi::xml_node e = container.append_child("Prices");
  AddKey(e, "CodeSale", SaleCodeOfRegion(Region.FRegion));
  if (!Region.RegionName.empty()) AddKey(e, "NameSale", Region.RegionName);
  if (GruppaTr != 0) AddKey(e, "GruppaTr", GruppaTr);
  if (Perenos != 0) AddKey(e, "Perenos", Perenos);
  std::uint32_t paramtr =
      Options & (resopt::GeneralContractorSupply | resopt::StorageChosen | resopt::StorageSecondRate);
  if (Options & resopt::CargoTariffTransport) paramtr += 0x100;
  if (Options & resopt::OwnDistance) paramtr += 0x1;
  if (HasTransportCalculation()) paramtr += 0x2;
  if (Options & resopt::ExplicitPrice) paramtr += 0x10;
  AddKey(e, "Paramtr", static_cast<long long>(paramtr));
  AddKey(e, "Customer", (IsRentedMachine() ? 2 : 0) + (Customer ? 1 : 0));
  AddKey(e, "BuloZveno", HasContractorCrew() ? "1" : "0");
  // A resource without a calculation writes the cleared one's keys.
  const TCalckMaterial calc = HasMaterial ? MaterialOf(*this) : TCalckMaterial();
  AddKey(e, "FZimaTip", PlainStoredWinterGroup(calc.FZimaTip));
  AddKey(e, "FGColor", kNoColor);
  AddKey(e, "BGColor", kNoColor);
  AddKey(e, "TipR", TipR);
  std::string code = XmlCode.empty() ? Obosnov : XmlCode;
  if (XmlCodeNumber != 0) code += "#" + std::to_string(XmlCodeNumber);
  AddKey(e, "Obosnov", code);
  if (!TrimText(Name).empty()) AddKey(e, "Name", ReplaceControlChars(Name));
  if (!TrimText(Size).empty()) AddKey(e, "Size", ReplaceControlChars(Size));
  if (HasMaterial) {
    if (!TrimText(calc.Calc1).empty()) AddKey(e, "Calc1", ReplaceControlChars(calc.Calc1));
    if (!TrimText(calc.Calc2).empty()) AddKey(e, "Calc2", ReplaceControlChars(calc.Calc2));
    if (!TrimText(calc.PriceStr).empty()) AddKey(e, "PriceStr", ReplaceControlChars(calc.PriceStr));
  }
  if ((Customer && !IsMachineKind(TipR)) || IsRentedMachine()) AddKey(e, "Cust", "1");
  if (!calc.chLoad) AddKey(e, "chLoad", "0");
  if (!calc.chTara) AddKey(e, "chTara", "0");
  if (calc.chCustZgh) AddKey(e, "chCustZgh", "1");
  if (calc.chCustTr) AddKey(e, "chCustTr", "1");
  if (calc.chCustOpt) AddKey(e, "chCustOpt", "1");
  const bool massAsTara = TipR == 1 || TipR == 4;
  WritePriceElement(e, "PriceR", PriceR, massAsTara, Massa);
  WritePriceElement(e, "PriceC", PriceC, massAsTara, Massa);
  if (FTextColor != kNoColor) AddKey(e, "FTextColor", FTextColor);
  if (FBackColor != kNoColor) AddKey(e, "FBackColor", FBackColor);
  WritePriceElement(e, "PriceCustomer", calc.PriceCustomer, massAsTara, Massa);
  if (Norma != 0) AddNumber(e, "Norma", Norma);
  if (calc.LocDist != 0) AddNumber(e, "LocDist", calc.LocDist);
  if (TipR == 4) {
    AddNumber(e, "NormaTransOb", calc.NormaTransOb);
    AddNumber(e, "NormaZagotOb", calc.NormaZagotOb);
  }
  if (const auto& f = KvResursServices().WriteXmlExtras) f(*this, e, params);
}

void TKvResursFull::LoadFromXml(const pugi::xml_node& e, const TCurParam* params, bool asStored) {
  if (!HasMaterial) {
    HasMaterial = true;
    MaterialStored.clear();
  }
  // A resource written without a region reads back without one.
  Region.FRegion = RegionOfSaleCode(KeyInt(e, "CodeSale"));
  Region.FIDBase = Region.FRegion != 0 ? "899000" : "";
  Region.FRegionZonesMax = 1;
  Region.FZonaName.clear();
  if (Key(e, "NameSale")) {
    Region.RegionName = KeyText(e, "NameSale");
  } else {
    const auto& f = KvResursServices().AveragedRegionName;
    Region.RegionName = f ? f(Region.FRegion) : std::string();
  }
  GruppaTr = static_cast<std::int32_t>(KeyInt(e, "GruppaTr"));
  TipR = static_cast<std::uint8_t>(KeyInt(e, "TipR"));
  Obosnov = KeyText(e, "Obosnov");
  DisplayCode = Obosnov;
  Name = KeyText(e, "Name");
  Size = KeyText(e, "Size");
  Perenos = static_cast<std::int16_t>(KeyInt(e, "Perenos"));
  Norma = KeyNumber(e, "Norma");

  const auto paramtr = static_cast<std::uint32_t>(KeyInt(e, "Paramtr"));
  Options = paramtr & 0x100C;
  SetOwnDistance((paramtr & 0x1) != 0);
  SetTransportCalculation((paramtr & 0x2) != 0);
  SetExplicitPrice((paramtr & 0x10) != 0);

  const auto customer = KeyInt(e, "Customer");
  SetRentedMachine((customer & 0x2) != 0);
  Customer = (customer & 0x1) != 0;
  if (Customer) {
    const std::string crew = KeyText(e, "BuloZveno", "*");
    SetContractorCrew(crew == "*" ? true : crew == "1");
  }

  TCalckMaterial calc = MaterialOf(*this);
  calc.PriceStr = KeyText(e, "PriceStr");
  calc.Calc1 = KeyText(e, "Calc1");
  calc.Calc2 = KeyText(e, "Calc2");
  calc.FZimaTip = static_cast<std::int32_t>(KeyInt(e, "FZimaTip"));
  calc.chLoad = KeyText(e, "chLoad", "1") == "1";
  calc.chTara = KeyText(e, "chTara", "1") == "1";
  calc.chCustZgh = KeyText(e, "chCustZgh", "0") == "1";
  calc.chCustTr = KeyText(e, "chCustTr", "0") == "1";
  calc.chCustOpt = KeyText(e, "chCustOpt", "0") == "1";
  calc.LocDist = KeyNumber(e, "LocDist");

  const bool roundOpt = !Obosnov.starts_with("С1999-");
  ReadPriceElement(e, "PriceR", PriceR, roundOpt);
  ReadPriceElement(e, "PriceC", PriceC, roundOpt);
  ReadPriceElement(e, "PriceCustomer", calc.PriceCustomer, roundOpt);
  if (TipR == 1 || TipR == 4) Massa = PriceR[tprTara];
  if (TipR == 9) {
    SetOwnDistance(true);
    calc.LocDist = PriceR[tprTara];
  }
  if (TipR == 4 && calc.Calc1.empty()) {
    if ((paramtr & 0x100) != 0) {
      SetCargoTariffTransport(true);
    } else {
      calc.NormaTransOb = KeyNumber(e, "NormaTransOb");
      if (asStored && std::fabs(calc.NormaTransOb) > 1e-5 && std::fabs(PriceR[tprTr]) <= 1e-5)
        calc.Calc1 = FormatFloatPoint("#0.00####", PriceR[tprTr]);
    }
  }
  if (TipR == 4) {
    const double norm = KeyNumber(e, "NormaZagotOb");
    if (calc.Calc2.empty()) {
      calc.NormaZagotOb = norm;
      if (asStored && std::fabs(norm) > 1e-5 && std::fabs(PriceR[tprZag]) <= 1e-5)
        calc.Calc2 = FormatFloatPoint("#0.00####", PriceR[tprZag]);
    }
  }
  StoreMaterial(*this, calc);

  // The vehicle model, the machine parameters and the recalculations of the
  // prices belong to the pricing areas.
  if (const auto& f = KvResursServices().ReadXmlExtras) f(*this, e, params, asStored, paramtr);

  calc = MaterialOf(*this);
  if ((TipR == 1 || TipR == 4 || TipR == 6) && !calc.TransportStored) SetTransportCalculation(false);
  TVariantOfResurses variants = VariantsOf(calc);
  variants.LoadFromXml(e);
  StoreVariants(calc, variants);
  StoreMaterial(*this, calc);
  // A cleared calculation is kept without its bytes, as the stream reader
  // keeps it.
  if (MaterialStored == ClearedMaterialRun()) MaterialStored.clear();
  EnsureRentedMachineParams(true);
}

}  // namespace orven
