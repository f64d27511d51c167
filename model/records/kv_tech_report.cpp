#include "model/records/kv_tech_report.h"

#include <cmath>
#include <string>

#include "core/codes/norm_codes.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/record_io.h"

namespace orven {

using namespace recio;

namespace {

bool SameKeys(const _TKvTechReport& a, const _TKvTechReport& b) {
  return std::fabs(a.Key1 - b.Key1) <= 0.0001 && std::fabs(a.Key2 - b.Key2) <= 0.0001;
}

// Appends the open range to the numbers text: "7" or "3-5", after ", ".
void CloseRange(_TKvTechReport& r) {
  std::string piece = std::to_string(r.FirstNumber);
  if (r.LastNumber != r.FirstNumber) piece += "-" + std::to_string(r.LastNumber);
  r.Numbers = IsEmptyOrSpaces(r.Numbers) ? piece : r.Numbers + ", " + piece;
}

}  // namespace

void _TKvTechReport::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  StrToStream(p, Numbers);
  WriteDouble(p, Key1);
  WriteDouble(p, Value1);
  WriteDouble(p, AmountP);
  WriteDouble(p, Value2);
  WriteDouble(p, AmountL);
  WriteInt(p, LastNumber);
  WriteInt(p, FirstNumber);
  WriteDouble(p, AmountC);
  WriteDouble(p, Value3);
  WriteDouble(p, Key2);
  FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void _TKvTechReport::LoadFromStream(TStream& stream) {
  Clear();
  ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    Numbers = StrFromStream(b);
    Key1 = ReadDouble(b);
    Value1 = ReadDouble(b);
    AmountP = ReadDouble(b);
    Value2 = ReadDouble(b);
    AmountL = ReadDouble(b);
    LastNumber = ReadInt(b);
    FirstNumber = ReadInt(b);
    AmountC = ReadDouble(b);
    Value3 = ReadDouble(b);
    Key2 = ReadDouble(b);
  });
}

void _TKvTechReportColl::Clear() {
  Items.clear();
  TotalL = 0;
  TotalC = 0;
}

void _TKvTechReportColl::AddRateItem(const _TKvTechReport& report, std::string_view normCode,
                                     std::uint8_t tipRasc, std::int32_t num) {
  if (std::fabs(report.AmountC) <= 0.0001 || !IsPnCode(normCode) || tipRasc == 7) return;
  for (_TKvTechReport& e : Items) {
    if (!SameKeys(e, report)) continue;
    e.AmountL += report.AmountL;
    e.AmountC += report.AmountC;
    e.AmountP += report.AmountP;
    if (static_cast<std::int64_t>(num) == static_cast<std::int64_t>(e.LastNumber) + 1) {
      e.LastNumber = num;
    } else {
      CloseRange(e);
      e.FirstNumber = e.LastNumber = num;
    }
    return;
  }
  _TKvTechReport e;
  e.FirstNumber = e.LastNumber = num;
  e.Key1 = report.Key1;
  e.AmountP = report.AmountP;
  e.AmountL = report.AmountL;
  e.Key2 = report.Key2;
  e.AmountC = report.AmountC;
  Items.push_back(std::move(e));
}

void _TKvTechReportColl::Merge(const _TKvTechReportColl& other, const TNakopDigits& digits) {
  const std::vector<_TKvTechReport> source = other.Items;  // `other` may be this list
  for (const _TKvTechReport& o : source) {
    const double l = RoundToDecimals(digits.Labour, o.AmountL);
    const double p = RoundToDecimals(digits.Labour, o.AmountP);
    const double c = RoundToDecimals(digits.Money, o.AmountC);
    bool found = false;
    for (_TKvTechReport& e : Items) {
      if (!SameKeys(e, o)) continue;
      e.AmountL += l;
      e.AmountP += p;
      e.AmountC += c;
      found = true;
      break;
    }
    if (found) continue;
    _TKvTechReport e;
    e.Key1 = o.Key1;
    e.Key2 = o.Key2;
    e.AmountL = l;
    e.AmountC = c;
    e.AmountP = p;
    Items.push_back(std::move(e));
  }
}

void _TKvTechReportColl::Finish() {
  TotalL = 0;
  TotalC = 0;
  for (_TKvTechReport& e : Items) {
    TotalL += e.AmountL;
    TotalC += e.AmountC;
    if (e.FirstNumber != 0 || e.LastNumber != 0) CloseRange(e);
    e.FirstNumber = e.LastNumber = 0;
  }
}

}  // namespace orven
