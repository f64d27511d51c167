#include "model/dopz/dop_zatrat.h"

#include <utility>

#include "core/stream/tagged.h"

namespace orven {

namespace {

// Chapter codes whose items do not run over one period only: the code
// itself, or its beginning up to the first ".", is listed.
bool IsMultiPeriodCode(const std::string& ibd) {
  static constexpr std::string_view kCodes = "%Z9.46%Z9.321%Z10.%Z11.%Z12.%";
  if (kCodes.find("%" + ibd + "%") != std::string_view::npos) return true;
  const std::size_t dot = ibd.find('.');
  return dot != std::string::npos &&
         kCodes.find("%" + ibd.substr(0, dot + 1) + "%") != std::string_view::npos;
}

// The reduced VAT rate, in percent, that a VAT item stored without its own
// rate switch takes.
constexpr double kReducedVatRate = 7.0;

void WriteByte(TStream& s, std::uint8_t v) { s.WriteValue<std::uint8_t>(v); }
void WriteFlag(TStream& s, bool v) { s.WriteValue<std::uint8_t>(v ? 1 : 0); }
// A flag byte is true for any value but 0.
bool ReadFlag(TStream& s) { return s.ReadValue<std::uint8_t>() != 0; }
void WriteFlag32(TStream& s, bool v) { s.WriteValue<std::int32_t>(v ? 1 : 0); }
bool ReadFlag32(TStream& s) { return s.ReadValue<std::int32_t>() == 1; }

void Flush(TTaggedRunWriter& p, TStream& dest, std::int16_t tag) { WriteTaggedBlock(p, dest, tag); }

}  // namespace

TServiceSlot<TDopServices>& DopServicesSlot() {
  static TServiceSlot<TDopServices> slot;
  return slot;
}

TDopZatrat::TDopZatrat() = default;

void TDopZatrat::Reset() {
  *this = TDopZatrat{};
  Chapter = 8;
  TipVid = 1;
  AuxByte = 1;
  Calculate = true;
  Include = true;
  InSvodSmt = true;
  OnePeriod = true;
}

void TDopZatrat::Assign(const TDopZatrat& source) {
  if (this == &source) return;
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

bool TDopZatrat::IsReturnItem() const {
  static constexpr std::string_view kCodes =
      "%ВОЗВРАТ%ВОЗВРАТСМРП%ВОЗВРАТСМР%ВОЗВРАТСМРНДС%ВОЗВРАТВЗ%ВОЗВРАТВЗП%ВОЗВРАТВЗНДС%ЛСМТВП%ЛСМТВ%"
      "ЛСМТВНДС%ВРЕММТВП%ВРЕММТВ%ВРЕММТВНДС%";
  return kCodes.find("%" + Def + "%") != std::string_view::npos && !Def.empty();
}

void TDopZatrat::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  WriteByte(p, Chapter);
  WriteFlag(p, Align);
  WriteFlag(p, Separate);
  WriteFlag(p, Calculate);
  WriteFlag(p, Include);
  StrToStream(p, Name);
  StrToStream(p, Def);
  StrToStream(p, Obosnov);
  StrToStream(p, Expr);
  WriteFlag(p, PrintF);
  p.WriteValue<std::int32_t>(TipZt);
  WriteByte(p, Std);
  VV1.SaveToStream(p);
  VV2.SaveToStream(p);
  StrToStream(p, NameRaschet);
  StrToStream(p, NumRaschet);
  WriteByte(p, TipVid);
  WriteFlag(p, InObjSmt);
  Flush(p, stream, 1);

  WriteFlag(p, InSvodSmt);
  Flush(p, stream, 2);

  WriteFlag(p, InLocSmet);
  WriteByte(p, AuxByte);
  SostavSvod.SaveToStream(p);
  Flush(p, stream, 3);

  Params.SaveToStream(p);
  Flush(p, stream, 4);

  StrToStream(p, NamePrimA);
  Flush(p, stream, 5);

  p.WriteValue<std::int32_t>(CheckMode);
  Flush(p, stream, 6);

  if (paramproj) {
    p.WriteValue<std::int32_t>(1);
    paramproj->WriteTo(p);
  } else {
    p.WriteValue<std::int32_t>(0);
  }
  Flush(p, stream, 7);

  WriteFlag(p, InShapka);
  Flush(p, stream, 8);

  StrToStream(p, ExprCalc);
  Flush(p, stream, 9);

  WriteFlag32(p, OnePeriod);
  Flush(p, stream, 10);
  WriteFlag32(p, MsProjectProperty);
  Flush(p, stream, 11);
  WriteFlag32(p, MsProjectProperty);
  Flush(p, stream, 12);
  WriteFlag32(p, OnePeriod);
  Flush(p, stream, 13);

  IPRD.SaveToStream(p);
  Flush(p, stream, 14);

  WriteFlag(p, CommandUAUsred);
  Flush(p, stream, 15);

  p.WriteValue<std::int32_t>(flagneed);
  Flush(p, stream, 17);
  p.WriteValue<std::int32_t>(AuxValue);
  Flush(p, stream, 18);
  WriteFlag32(p, Fusevedomost);
  Flush(p, stream, 19);
  WriteFlag32(p, ustpredel);
  Flush(p, stream, 20);
  WriteTaggedEndMark(stream);
}

void TDopZatrat::LoadFromStream(TStream& stream) {
  Reset();
  // Items stored before the flag had its own block count as derived ones.
  CommandUAUsred = true;
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        Chapter = b.ReadValue<std::uint8_t>();
        Align = ReadFlag(b);
        Separate = ReadFlag(b);
        Calculate = ReadFlag(b);
        Include = ReadFlag(b);
        Name = StrFromStream(b);
        Def = StrFromStream(b);
        Obosnov = StrFromStream(b);
        Expr = StrFromStream(b);
        PrintF = ReadFlag(b);
        TipZt = b.ReadValue<std::int32_t>();
        Std = b.ReadValue<std::uint8_t>();
        VV1.LoadFromStream(b);
        VV2.LoadFromStream(b);
        NameRaschet = StrFromStream(b);
        NumRaschet = StrFromStream(b);
        TipVid = b.ReadValue<std::uint8_t>();
        InObjSmt = ReadFlag(b);
        break;
      case 2:
        InSvodSmt = ReadFlag(b);
        break;
      case 3:
        InLocSmet = ReadFlag(b);
        AuxByte = b.ReadValue<std::uint8_t>();
        SostavSvod.LoadFromStream(b);
        break;
      case 4:
        Params.LoadFromStream(b);
        break;
      case 5:
        NamePrimA = StrFromStream(b);
        break;
      case 6:
        CheckMode = b.ReadValue<std::int32_t>();
        break;
      case 7:
        if (b.ReadValue<std::int32_t>() == 1) {
          paramproj.emplace();
          paramproj->ReadFrom(b);
        } else {
          paramproj.reset();
        }
        break;
      case 8:
        InShapka = ReadFlag(b);
        break;
      case 9:
        ExprCalc = StrFromStream(b);
        break;
      case 12:
        MsProjectProperty = ReadFlag32(b);
        break;
      case 13:
        OnePeriod = ReadFlag32(b);
        break;
      case 14:
        IPRD.LoadFromStream(b);
        break;
      case 15:
        CommandUAUsred = ReadFlag(b);
        break;
      case 17:
        flagneed = b.ReadValue<std::int32_t>();
        break;
      case 18:
        AuxValue = b.ReadValue<std::int32_t>();
        break;
      case 19:
        Fusevedomost = ReadFlag32(b);
        break;
      case 20:
        ustpredel = ReadFlag32(b);
        break;
      default:  // 10 and 11 repeat 13 and 12 for older readers
        break;
    }
  }
  // The rules below look at the whole item, so that the order in which the
  // blocks came does not change what is read. Items of these chapters never
  // run over one period, whatever flag was stored with them.
  if (IsMultiPeriodCode(SostavSvod.IBD)) OnePeriod = false;
  // A VAT item stored without its rate switch (or without parameters) had
  // the reduced rate, whose note the item then drops.
  if (SostavSvod.VARNAME == "НДС" && !Params.Linear) {
    Params.Linear = true;
    Params.Coefficient = kReducedVatRate;
    NamePrimA.clear();
  }
  if (ExprCalc.empty()) {
    if (!SostavSvod.USR || Params.UserInputMode > 0) {
      if (const TDopExprCalcBuilder& build = DopServicesSlot().Get().ExprCalcBuilder) ExprCalc = build(*this);
    } else {
      ExprCalc = Expr;
    }
  }
}

}  // namespace orven
