#include "model/records/calck_material.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr double kFormatMarker = -10.0;
// Block 14 holds variants only when it has more than this many bytes.
constexpr std::int64_t kMinVariantsBytes = 8;

// Past a nested run through its end mark, nothing kept. Throws EReadError
// when it is cut short.
void SkipStoredRun(TMemoryView& b) {
  for (;;) {
    const auto tag = b.ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) return;
    const auto len = b.ReadValue<std::int32_t>();
    if (len > 0) b.TakeBytes(static_cast<std::size_t>(len));
  }
}

int Order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Order(bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); }
int Order(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Order(const std::string& a, const std::string& b) {
  const int c = CompareCp1251(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
int ByBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Presence first: both present -> `both`, only a -> 1, only b -> -1.
template <typename F>
int Presence(bool a, bool b, F&& both) {
  if (a && b) return both();
  if (a) return 1;
  if (b) return -1;
  return 0;
}

std::int32_t PlainWinterGroup(std::int32_t g) { return g > 20 ? g - kExplicitWinterGroupBase : g; }

void WriteByte(TStream& s, bool v) { s.WriteValue<std::uint8_t>(v ? 1 : 0); }

}  // namespace

TServiceSlot<TCalckMaterialServices>& CalckMaterialServicesSlot() {
  static TServiceSlot<TCalckMaterialServices> slot;
  return slot;
}

void TCalckMaterial::Clear() {
  // The variants object keeps living in the original; its contents go, which
  // here is the same as having none.
  *this = TCalckMaterial();
}

void TCalckMaterial::Assign(const TCalckMaterial& source) {
  *this = source;
  if (!source.HasPriceVariants()) VariantsStored.reset();
}

bool TCalckMaterial::HasPriceVariants() const {
  if (!VariantsStored) return false;
  const auto& active = CalckMaterialServices().HasActiveVariants;
  return active ? active(*VariantsStored) : false;
}

void TCalckMaterial::ClearExplicitPrice() {
  PriceStr.clear();
  ExplicitPriceText.clear();
  HasExplicitPrice = false;
  RefPriceText.clear();
  HasRefPrice = false;
}

void TCalckMaterial::SaveToStream(TStream& stream) const {
  using namespace recio;
  TMemoryStream p;
  StrToStream(p, PriceStr);
  StrToStream(p, Calc1);
  StrToStream(p, Calc2);
  WriteInt(p, 0);
  FlushBlock(p, stream, 1);
  WriteByte(p, HasExplicitPrice);
  WriteDouble(p, ExplicitPrice);
  FlushBlock(p, stream, 2);
  StrToStream(p, ExplicitPriceText);
  FlushBlock(p, stream, 3);
  WriteInt(p, 0);
  for (int i = 0; i < 4; ++i) WriteDouble(p, 0);
  FlushBlock(p, stream, 4);
  StrToStream(p, TransportNote);
  StrToStream(p, StorageNote);
  FlushBlock(p, stream, 5);
  WriteDouble(p, NormaTransOb);
  WriteDouble(p, TransportPerTonne);
  WriteDouble(p, NormaZagotOb);
  FlushBlock(p, stream, 6);
  if (TransportStored) {
    WriteInt(p, 1);
    p.WriteBuffer(TransportStored->data(), TransportStored->size());
  } else {
    WriteInt(p, 0);
  }
  WriteDouble(p, kFormatMarker);
  WriteInt(p, FZimaTip);
  WriteDouble(p, PriceCustomer[0]);
  WriteDouble(p, PriceCustomer[1]);
  WriteDouble(p, PriceCustomer[4]);
  WriteDouble(p, PriceCustomer[3]);
  WriteDouble(p, LocDist);
  for (bool b : {chLoad, chTara, chCustZgh, chCustTr, chCustOpt}) WriteBool(p, b);
  FlushBlock(p, stream, 9);
  WriteDouble(p, Factor1);
  WriteDouble(p, Factor2);
  StrToStream(p, PriceNote);
  FlushBlock(p, stream, 10);
  StrToStream(p, RefPriceText);
  StrToStream(p, RefPriceText2);
  WriteBool(p, HasRefPrice);
  WriteDouble(p, RefPrice);
  FlushBlock(p, stream, 11);
  for (bool b : {VatFreeZag, VatFreeOpt, VatFreeTr, VatReduced, NonMounted}) WriteBool(p, b);
  FlushBlock(p, stream, 12);
  WriteDouble(p, CarriedPair[0]);
  WriteDouble(p, CarriedPair[1]);
  FlushBlock(p, stream, 13);
  if (VariantsStored) p.WriteBuffer(VariantsStored->data(), VariantsStored->size());
  FlushBlock(p, stream, 14);
  WriteDouble(p, CarriedValue);
  FlushBlock(p, stream, 15);
  WriteBool(p, Technological);
  FlushBlock(p, stream, 17);
  WriteTaggedEndMark(stream);
}

bool TCalckMaterial::LoadFromStream(TStream& stream) { return ReadRun(stream, false); }

void TCalckMaterial::LoadSupplyFields(TStream& stream) { ReadRun(stream, true); }

bool TCalckMaterial::ReadRun(TStream& stream, bool supplyOnly) {
  using namespace recio;
  Clear();
  bool hadReference = false;
  // Each block is read where it stands: no copy of its bytes.
  ReadTaggedRunView(stream, [&](std::int16_t tag, TMemoryView& b) {
    // The texts and the vehicle model are what a supply-only read leaves.
    if (supplyOnly && (tag == 1 || tag == 3 || tag == 5 || tag == 10 || tag == 11)) return;
    switch (tag) {
      case 1:
        StrFromStream(b, PriceStr);
        StrFromStream(b, Calc1);
        StrFromStream(b, Calc2);
        break;
      case 2:
        HasExplicitPrice = b.ReadValue<std::uint8_t>() != 0;
        ExplicitPrice = ReadDouble(b);
        break;
      case 3:
        StrFromStream(b, ExplicitPriceText);
        break;
      case 5:
        StrFromStream(b, TransportNote);
        StrFromStream(b, StorageNote);
        break;
      case 6:
        NormaTransOb = ReadDouble(b);
        TransportPerTonne = ReadDouble(b);
        NormaZagotOb = ReadDouble(b);
        break;
      case 9: {
        TransportStored.reset();
        if (ReadInt(b) == 1) {
          if (supplyOnly)
            SkipStoredRun(b);
          else
            TransportStored = ReadStoredRun(b);
        }
        if (ReadDouble(b) != kFormatMarker) {
          // Older streams carried three values here; the last two go.
          ReadDouble(b);
          ReadDouble(b);
        }
        FZimaTip = ReadInt(b);
        PriceCustomer[0] = ReadDouble(b);
        PriceCustomer[1] = ReadDouble(b);
        PriceCustomer[4] = ReadDouble(b);
        PriceCustomer[3] = ReadDouble(b);
        LocDist = ReadDouble(b);
        chLoad = ReadBool(b);
        chTara = ReadBool(b);
        chCustZgh = ReadBool(b);
        chCustTr = ReadBool(b);
        chCustOpt = ReadBool(b);
        break;
      }
      case 10:
        Factor1 = ReadDouble(b);
        Factor2 = ReadDouble(b);
        StrFromStream(b, PriceNote);
        break;
      case 11:
        StrFromStream(b, RefPriceText);
        StrFromStream(b, RefPriceText2);
        HasRefPrice = ReadBool(b);
        RefPrice = ReadDouble(b);
        hadReference = true;
        break;
      case 12:
        VatFreeZag = ReadBool(b);
        VatFreeOpt = ReadBool(b);
        VatFreeTr = ReadBool(b);
        VatReduced = ReadBool(b);
        NonMounted = ReadBool(b);
        break;
      case 13:
        CarriedPair[0] = ReadDouble(b);
        CarriedPair[1] = ReadDouble(b);
        break;
      case 14:
        if (b.Remaining() > kMinVariantsBytes) {
          VariantsStored = std::string(b.View().substr(static_cast<std::size_t>(b.Position())));
          // Variants without an active one are dropped, as the calculation
          // would never use them; without a variants service nothing is
          // known of them, so they are kept as stored.
          if (CalckMaterialServices().HasActiveVariants && !HasPriceVariants()) VariantsStored.reset();
        }
        break;
      case 15:
        CarriedValue = ReadDouble(b);
        break;
      case 17:
        Technological = ReadBool(b);
        break;
      default:  // block 4 and blocks of later versions carry nothing read here
        break;
    }
  });
  return hadReference;
}

int TCalckMaterial::Compare(const TCalckMaterial& o, const TCompareScope& scope) const {
  if (int c = Order(PriceStr, o.PriceStr)) return c;
  if (HasExplicitPrice && o.HasExplicitPrice) {
    if (int c = Order(ExplicitPriceText, o.ExplicitPriceText)) return c;
    if (int c = Order(ExplicitPrice, o.ExplicitPrice)) return c;
    if (int c = Order(RefPriceText2, o.RefPriceText2)) return c;
  } else if (HasExplicitPrice) {
    return 1;
  } else if (o.HasExplicitPrice) {
    return -1;
  } else {
    if (int c = Order(Calc1, o.Calc1)) return c;
    if (int c = Order(Calc2, o.Calc2)) return c;
    if (int c = Order(CarriedPair[0], o.CarriedPair[0])) return c;
  }
  if (scope.isEquipment) {
    if (int c = Order(NormaTransOb, o.NormaTransOb)) return c;
    if (int c = Order(TransportPerTonne, o.TransportPerTonne)) return c;
    if (int c = Order(NormaZagotOb, o.NormaZagotOb)) return c;
  }
  if (int c = Presence(HasPriceVariants(), o.HasPriceVariants(), [&] {
        const auto& cmp = CalckMaterialServices().CompareVariants;
        return cmp ? cmp(*VariantsStored, *o.VariantsStored) : ByBytes(*VariantsStored, *o.VariantsStored);
      }))
    return c;
  if (int c = Presence(HasRefPrice, o.HasRefPrice, [&] {
        if (int r = Order(RefPriceText, o.RefPriceText)) return r;
        return Order(RefPrice, o.RefPrice);
      }))
    return c;
  if (scope.withCustomerPart) {
    for (std::size_t i = 0; i < PriceCustomer.size(); ++i)
      if (int c = Order(PriceCustomer[i], o.PriceCustomer[i])) return c;
    if (int c = Order(chLoad, o.chLoad)) return c;
    if (int c = Order(chTara, o.chTara)) return c;
    if (int c = Order(chCustZgh, o.chCustZgh)) return c;
    if (int c = Order(chCustTr, o.chCustTr)) return c;
    if (int c = Order(chCustOpt, o.chCustOpt)) return c;
    if (scope.withWinterGroup)
      if (int c = Order(PlainWinterGroup(FZimaTip), PlainWinterGroup(o.FZimaTip))) return c;
  }
  if (int c = Presence(TransportStored.has_value(), o.TransportStored.has_value(), [&] {
        const auto& cmp = CalckMaterialServices().CompareTransportModels;
        return cmp ? cmp(*TransportStored, *o.TransportStored)
                   : ByBytes(*TransportStored, *o.TransportStored);
      }))
    return c;
  if (int c = Order(VatFreeZag, o.VatFreeZag)) return c;
  if (int c = Order(VatFreeOpt, o.VatFreeOpt)) return c;
  if (int c = Order(VatFreeTr, o.VatFreeTr)) return c;
  if (int c = Order(VatReduced, o.VatReduced)) return c;
  if (int c = Order(NonMounted, o.NonMounted)) return c;
  return Order(Technological, o.Technological);
}

TCalckMaterial SupplyFieldsOf(const TKvResursFull& resource) {
  TCalckMaterial calc;
  if (resource.HasMaterial && !resource.MaterialStored.empty()) {
    TMemoryView s(resource.MaterialStored.data(), resource.MaterialStored.size());
    calc.LoadSupplyFields(s);
  }
  return calc;
}

TCalckMaterial MaterialOf(const TKvResursFull& resource) {
  TCalckMaterial calc;
  if (resource.HasMaterial && !resource.MaterialStored.empty()) {
    TMemoryView s(resource.MaterialStored.data(), resource.MaterialStored.size());
    calc.LoadFromStream(s);
  }
  return calc;
}

namespace {

// The offset of the first customer price in a current-form run, or none.
std::optional<std::size_t> CustomerPricesAt(std::string_view run) {
  std::size_t at = 0;
  const auto take = [&run, &at]<typename T>(T& v) {
    if (run.size() - at < sizeof(T)) return false;
    std::memcpy(&v, run.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  };
  for (;;) {
    std::int16_t tag = 0;
    std::int32_t len = 0;
    if (!take(tag) || tag == kTaggedEndMark || !take(len) || len < 0) return std::nullopt;
    if (run.size() - at < static_cast<std::size_t>(len)) return std::nullopt;
    if (tag != 9) {
      at += static_cast<std::size_t>(len);
      continue;
    }
    const std::size_t end = at + static_cast<std::size_t>(len);
    std::int32_t hasTransport = 0;
    if (!take(hasTransport)) return std::nullopt;
    if (hasTransport == 1) {
      try {
        TMemoryView nested(run.data() + at, end - at);
        at += ReadStoredRun(nested).size();
      } catch (const EReadError&) {
        return std::nullopt;
      }
    }
    double marker = 0;
    std::int32_t winter = 0;
    if (!take(marker) || marker != kFormatMarker || !take(winter)) return std::nullopt;
    if (end - at < 4 * sizeof(double)) return std::nullopt;
    return at;
  }
}

const std::string& ClearedRun() {
  static const std::string run = [] {
    TMemoryStream s;
    TCalckMaterial().SaveToStream(s);
    return s.ToString();
  }();
  return run;
}

}  // namespace

bool StoreCustomerPrices(TKvResursFull& resource, const std::array<double, 5>& customer) {
  const bool cleared = !resource.HasMaterial || resource.MaterialStored.empty();
  std::string run = cleared ? ClearedRun() : std::string(resource.MaterialStored);
  const std::optional<std::size_t> at = CustomerPricesAt(run);
  if (!at) return false;
  // The stream's order of the four prices.
  const double prices[] = {customer[0], customer[1], customer[4], customer[3]};
  std::memcpy(run.data() + *at, prices, sizeof(prices));
  resource.HasMaterial = true;
  resource.MaterialStored = run;
  return true;
}

void StoreMaterial(TKvResursFull& resource, const TCalckMaterial& calc) {
  TMemoryStream s;
  calc.SaveToStream(s);
  resource.HasMaterial = true;
  resource.MaterialStored = s.ToString();
}

}  // namespace orven
