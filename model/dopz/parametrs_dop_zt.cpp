#include "model/dopz/parametrs_dop_zt.h"

#include "core/stream/tagged.h"

namespace orven {

namespace {

void WriteBool(TStream& s, bool v) { s.WriteValue<std::int32_t>(v ? 1 : 0); }
bool ReadBool(TStream& s) { return s.ReadValue<std::int32_t>() == 1; }

void Flush(TTaggedRunWriter& p, TStream& dest, std::int16_t tag) { WriteTaggedBlock(p, dest, tag); }

}  // namespace

void TParametrsDopZt::Clear() { *this = TParametrsDopZt{}; }

double TParametrsDopZt::GetUserTotal() const {
  if (UserInputMode != 1) return 0;
  double sum = 0;
  for (double v : UserAmounts) sum += v;
  return sum;
}

void TParametrsDopZt::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (const std::string* s : {&Justification, &Ident, &NormId, &NormPosition, &DescriptionRu})
    StrToStream(p, *s);
  p.WriteValue<std::int32_t>(Zone);
  p.WriteValue<double>(FactorA);
  p.WriteValue<double>(FactorB);
  WriteBool(p, SwitchA);
  WriteBool(p, Linear);
  WriteBool(p, SwitchB);
  p.WriteValue<std::int32_t>(HozSposob);
  p.WriteValue<std::int32_t>(SwitchC);
  for (double v : {NormValue, ValueB, Coefficient, ValueC, ValueD, Val}) p.WriteValue<double>(v);
  for (double v : UserAmounts) p.WriteValue<double>(v);
  p.WriteValue<std::int32_t>(UserInputMode);
  p.WriteValue<std::int32_t>(RoundingKind);
  Flush(p, stream, 1);

  p.WriteValue<double>(ValueE);
  p.WriteValue<double>(ValueF);
  Flush(p, stream, 2);

  for (const std::string& s : ExtraTexts) StrToStream(p, s);
  Flush(p, stream, 3);

  p.WriteValue<std::int32_t>(LParamBase);
  p.WriteValue<double>(ValueG);
  Flush(p, stream, 4);

  StrToStream(p, DescriptionUa);
  Flush(p, stream, 5);

  StrToStream(p, NormNameRu);
  StrToStream(p, NormNameUa);
  Flush(p, stream, 6);
  WriteTaggedEndMark(stream);
}

void TParametrsDopZt::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        for (std::string* s : {&Justification, &Ident, &NormId, &NormPosition, &DescriptionRu})
          *s = StrFromStream(b);
        Zone = b.ReadValue<std::int32_t>();
        FactorA = b.ReadValue<double>();
        FactorB = b.ReadValue<double>();
        SwitchA = ReadBool(b);
        Linear = ReadBool(b);
        SwitchB = ReadBool(b);
        HozSposob = b.ReadValue<std::int32_t>();
        SwitchC = b.ReadValue<std::int32_t>();
        for (double* v : {&NormValue, &ValueB, &Coefficient, &ValueC, &ValueD, &Val})
          *v = b.ReadValue<double>();
        for (double& v : UserAmounts) v = b.ReadValue<double>();
        UserInputMode = b.ReadValue<std::int32_t>();
        RoundingKind = b.ReadValue<std::int32_t>();
        break;
      case 2:
        ValueE = b.ReadValue<double>();
        ValueF = b.ReadValue<double>();
        break;
      case 3:
        for (std::string& s : ExtraTexts) s = StrFromStream(b);
        break;
      case 4:
        LParamBase = b.ReadValue<std::int32_t>();
        ValueG = b.ReadValue<double>();
        break;
      case 5:
        DescriptionUa = StrFromStream(b);
        break;
      case 6:
        NormNameRu = StrFromStream(b);
        NormNameUa = StrFromStream(b);
        break;
      default:
        break;
    }
  }
}

}  // namespace orven
