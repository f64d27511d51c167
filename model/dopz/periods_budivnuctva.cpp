#include "model/dopz/periods_budivnuctva.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/stream/tagged.h"

namespace orven {

namespace {

// Forecast inflation levels of construction, percent, 2010 to 2028.
constexpr std::int32_t kFirstForecastYear = 2010;
constexpr std::array<double, 19> kForecastLevels{118.8, 114.1, 100.4, 101.7, 131.7, 125.5, 135.8,
                                                 116.6, 114.3, 92.5,  112.0, 108.7, 107.8, 132.2,
                                                 111.4, 111.1, 111.3, 109.4, 107.9};

// The monthly calculation index and the second value of a price year, 2009 to 2025.
constexpr std::int32_t kFirstPriceYear = 2009;
constexpr std::array<double, 17> kMrp{1296, 1413, 1512, 1618, 1731, 1852, 1982, 2121, 2269,
                                      2405, 2525, 2778, 2917, 3063, 3201, 3345, 3462};
constexpr std::array<double, 17> kSecondValues{0,   0,   0,   0,      0,   0,   163.33, 163.33, 163.33,
                                               164, 164, 164, 163.33, 164, 164, 164,    164};

constexpr std::int32_t kPriceYearOfClear = 2021;
constexpr std::int32_t kEarliestStart = 2017;
constexpr std::int32_t kLatestStart = 2040;
constexpr std::int32_t kExcludeCustomerSupplyValue = 100;

// The default split of the shares over the years in use.
constexpr std::array<std::array<double, 5>, 5> kDefaultShares{{
    {100, 0, 0, 0, 0},
    {50, 50, 0, 0, 0},
    {30, 30, 40, 0, 0},
    {25, 25, 25, 25, 0},
    {20, 20, 20, 20, 20},
}};

std::int32_t CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

// Settles the shares of the years in use to 100 percent (see the header).
template <typename Get>
void Balance(std::array<TPeriodBudivnuctva, TPeriodsBudivnuctva::kYears>& years, int count, Get share) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += share(years[static_cast<std::size_t>(i)]);
  if (std::fabs(sum) <= 0.0001) {
    for (int i = 0; i < count; ++i)
      share(years[static_cast<std::size_t>(i)]) =
          kDefaultShares[static_cast<std::size_t>(count - 1)][static_cast<std::size_t>(i)];
    return;
  }
  if (std::fabs(100 - sum) <= 0.0000001) return;
  // The remainder is taken from the last year backwards; the first year is
  // the one the user set first and is never changed, so a walk that reaches
  // it leaves the shares as they stand.
  double r = 100 - sum;
  for (int i = count - 1; i >= 1; --i) {
    double& s = share(years[static_cast<std::size_t>(i)]);
    if (r >= 0 || std::fabs(s) >= std::fabs(r)) {
      s += r;
      return;
    }
    r += s;
    s = 0;
  }
}

}  // namespace

// ---- one year ----------------------------------------------------------------------

void TPeriodBudivnuctva::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(Year);
  p.WriteValue<double>(WorksIndex);
  p.WriteValue<double>(YearMrp);
  p.WriteValue<double>(WorksShare);
  StrToStream(p, Note);
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<double>(EquipIndex);
  p.WriteValue<double>(EquipShare);
  WriteTaggedBlock(p, stream, 2);
  p.WriteValue<double>(Months);
  WriteTaggedBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void TPeriodBudivnuctva::LoadFromStream(TStream& stream) {
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        Year = b.ReadValue<std::int32_t>();
        WorksIndex = b.ReadValue<double>();
        YearMrp = b.ReadValue<double>();
        WorksShare = b.ReadValue<double>();
        Note = StrFromStream(b);
        break;
      case 2:
        EquipIndex = b.ReadValue<double>();
        EquipShare = b.ReadValue<double>();
        break;
      case 3:
        Months = b.ReadValue<double>();
        break;
      default:
        break;
    }
  }
}

// ---- the periods -------------------------------------------------------------------

double TPeriodsBudivnuctva::ForecastLevel(std::int32_t year) {
  if (year < kFirstForecastYear) return kForecastLevels.front();
  const auto i = static_cast<std::size_t>(year - kFirstForecastYear);
  return i < kForecastLevels.size() ? kForecastLevels[i] : kForecastLevels.back();
}

void TPeriodsBudivnuctva::SetPriceYear(std::int32_t year) {
  const std::int64_t i = static_cast<std::int64_t>(year) - kFirstPriceYear;
  const bool known = i >= 0 && i < static_cast<std::int64_t>(kMrp.size());
  Mrp = known ? kMrp[static_cast<std::size_t>(i)] : 0;
  SecondYearValue = known ? kSecondValues[static_cast<std::size_t>(i)] : 0;
}

void TPeriodsBudivnuctva::Clear() {
  for (auto& y : Years) y.Reset();
  StartYear = 0;
  StartQuarter = 1;
  YearCount = 0;
  IndexDigits = 2;
  SetPriceYear(kPriceYearOfClear);
  Flags = kUseHalfCoefficient;
  ExcludeCustomerSupply = false;
  // Cleared periods are what the empty run reads as; they keep that form
  // so that options that never had periods store none.
  TMemoryStream form;
  WriteForm(form);
  kept_.Keep(std::string("\xFF\xFF", 2), form.ToString());
}

void TPeriodsBudivnuctva::Assign(const TPeriodsBudivnuctva& source) {
  if (this == &source) return;
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

void TPeriodsBudivnuctva::FillYears() { FillYears(CurrentYear()); }

void TPeriodsBudivnuctva::FillYears(std::int32_t currentYear) {
  if (YearCount > 0 && StartYear == 0) StartYear = std::clamp(currentYear, kEarliestStart, kLatestStart);
  for (int i = 0; i < kYears; ++i) {
    TPeriodBudivnuctva& y = Years[static_cast<std::size_t>(i)];
    if (i >= YearCount) {
      y.Reset();
      continue;
    }
    y.Year = StartYear + i;
    y.Months = 12.0;
    y.WorksIndex = ForecastLevel(y.Year);
    y.EquipIndex = y.WorksIndex;
    y.WorksShare = 0;
    y.EquipShare = 0;
    y.Note.clear();
  }
}

void TPeriodsBudivnuctva::BalanceShares() {
  const int count = std::clamp(YearCount, 0, kYears);
  for (int i = count; i < kYears; ++i) Years[static_cast<std::size_t>(i)].Reset();
  if (count == 0) return;
  Balance(Years, count, [](TPeriodBudivnuctva& y) -> double& { return y.WorksShare; });
  Balance(Years, count, [](TPeriodBudivnuctva& y) -> double& { return y.EquipShare; });
}

void TPeriodsBudivnuctva::WriteForm(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (const auto& y : Years) y.SaveToStream(p);
  p.WriteValue<std::int32_t>(StartYear);
  p.WriteValue<std::int32_t>(StartQuarter);
  p.WriteValue<std::int32_t>(YearCount);
  p.WriteValue<std::int32_t>(IndexDigits);
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<double>(Mrp);
  WriteTaggedBlock(p, stream, 2);
  p.WriteValue<std::int32_t>(Flags);
  WriteTaggedBlock(p, stream, 3);
  p.WriteValue<double>(SecondYearValue);
  WriteTaggedBlock(p, stream, 4);
  p.WriteValue<std::int32_t>(ExcludeCustomerSupply ? kExcludeCustomerSupplyValue : 0);
  WriteTaggedBlock(p, stream, 5);
  WriteTaggedEndMark(stream);
}

void TPeriodsBudivnuctva::SaveToStream(TStream& stream) const {
  TMemoryStream form;
  WriteForm(form);
  kept_.Write(stream, form.View());
}

void TPeriodsBudivnuctva::Read(TStream& stream) {
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        for (auto& y : Years) {
          y.Reset();
          y.LoadFromStream(b);
        }
        // Older forms end after the years: what is missing keeps its cleared value.
        for (std::int32_t* v : {&StartYear, &StartQuarter, &YearCount, &IndexDigits})
          if (b.Remaining() >= 4) *v = b.ReadValue<std::int32_t>();
        break;
      case 2:
        Mrp = b.ReadValue<double>();
        break;
      case 3:
        Flags = b.ReadValue<std::int32_t>();
        break;
      case 4:
        SecondYearValue = b.ReadValue<double>();
        break;
      case 5:
        ExcludeCustomerSupply = b.ReadValue<std::int32_t>() == kExcludeCustomerSupplyValue;
        break;
      default:
        break;
    }
  }
}

void TPeriodsBudivnuctva::LoadFromStream(TStream& stream) {
  Clear();
  const std::int64_t start = stream.Position();
  try {
    Read(stream);
  } catch (...) {
    Clear();
    throw;
  }
  std::string read = BytesSince(stream, start);
  TMemoryStream form;
  WriteForm(form);
  kept_.Keep(std::move(read), form.ToString());
}

bool TPeriodsBudivnuctva::operator==(const TPeriodsBudivnuctva& o) const {
  return Flags == o.Flags && ExcludeCustomerSupply == o.ExcludeCustomerSupply && Years == o.Years &&
         StartYear == o.StartYear && StartQuarter == o.StartQuarter && YearCount == o.YearCount &&
         IndexDigits == o.IndexDigits && Mrp == o.Mrp && SecondYearValue == o.SecondYearValue;
}

}  // namespace orven
