#include "prices/wages/wage_editions.h"

#include <string>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// The newest edition in full: these figures are also the construction
// defaults of the grade tables and of the commissioning grids.
constexpr std::array<TWageFigures, kWageSlotCount> kNewestSlots{{
    {3.8, 23812.34, 166.83},     {3.8, 16226.06, 166.83},   {3.8, 18332.46, 166.83},
    {3.8, 20412.45, 166.83},     {3.8, 16226.06, 166.83},   {3.8, 21838.55, 166.83},
    {3.8, 21838.55, 166.83},     {3.8, 48772.85, 125.5},    {3.8, 53557.8, 125.5},
    {3.8, 57504.92, 125.5},      {3.0, 20218.13, 166.83},   {3.8, 23812.34, 166.83},
    {3.8, 23812.34, 166.83},     {4.0, 10994.82, 166.83},   {3.8, 10446.89, 166.83},
    {3.8, 23812.34, 166.83},     {4.0, 25244.56, 166.83},   {3.8, 29289.1782, 166.83},
    {3.8, 47503.237066, 166.83}, {3.8, 29289.1782, 166.83}, {3.8, 47503.237066, 166.83},
    {3.8, 34289.7696, 166.83},   {3.8, 23794.25, 166.83},   {3.8, 38465.04, 150.6},
    {3.8, 6057.43, 166.83},      {3.8, 11639.17, 125.5},    {3.8, 5060.18, 166.83},
}};

// Divers are paid by the hour at grade 3.0 from the edition of 1.03.2023 on:
// the divers' special rows of that period all come to 121.19 an hour.
constexpr int kFirstHourlyDiversEdition = 28;
constexpr double kDiversHourlyRate = 121.19;

// First edition with a Ukrainian text of its own.
constexpr int kFirstUkrainianTextEdition = 25;

struct TEditionSource {
  const char* Fragment;  // the description after "по состоянию на "
  const char* Note;      // appended after a blank, or empty
  double Wage;           // the slot-0 wage and hours, as the description states them
  double Hours;
};

constexpr std::array<TEditionSource, kWageEditionCount> kEditionSources{{
    {"01.01.2004 - 800 грн. за  167.67  часа", "", 800, 167.67},
    {"01.01.2005 - 1000 грн. за 167.00 часа", "", 1000, 167.00},
    {"01.01.2006 - 1500 грн. за 166.25 часа", "", 1500, 166.25},
    {"01.01.2007 - 1500 грн. за 166.83 часа", "", 1500, 166.83},
    {"01.08.2007 - 1800 грн. за 166.83 часа", "", 1800, 166.83},
    {"01.10.2007 - 1800 грн. за 166.83 часа", "", 1800, 166.83},
    {"01.03.2008 - 2300 грн. за 167.58 часа", "", 2300, 167.58},
    {"01.10.2008 - 2300 грн. за 167.58 часа", "", 2300, 167.58},
    {"01.01.2009 - 2300 грн. за 167.00 часа", "", 2300, 167.00},
    {"01.10.2009 - 2300 грн. за 167.00 часа", "", 2300, 167.00},
    {"01.07.2010 - 2300 грн. за 167.00 часа", "(Минуглепром)", 2300, 167.00},
    {"01.01.2011 - 2300 грн. за 166.33 часа", "", 2300, 166.33},
    {"01.04.2011 - 2300 грн. за 166.33 часа", "(Минимальная ЗП - 960грн.)", 2300, 166.33},
    {"01.01.2012 - 3400 грн. за 166.75 часа", "(Минимальная ЗП - 1073грн.)", 3400, 166.75},
    {"01.01.2013 - 3400 грн. за 166.83 часа", "", 3400, 166.83},
    {"01.01.2013 - 3400 грн. за 166.83 часа", "(Минимальная ЗП - 1147грн.)", 3400, 166.83},
    {"01.01.2015 - 3400 грн. за 167.00 часа", "", 3400, 167.00},
    {"01.01.2016 - 3400 грн. за 166.92 часа", "", 3400, 166.92},
    {"01.01.2017 - 3590 грн. за 165.5 часа", "", 3590, 165.5},
    {"01.01.2018 - 5500 грн. за 166.08 часа", "", 5500, 166.08},
    {"04.09.2018 - 6932.36 грн. за 166.08 часа", "", 6932.36, 166.08},
    {"01.01.2019 - 8527.52 грн. за 166.08 часа", "", 8527.52, 166.08},
    {"01.03.2019 - 8527.52 грн. за 166.08 часа", "(Минпром - 8382.56)", 8527.52, 166.08},
    {"01.01.2020 - 9954.78 грн. за 166.83 часа", "", 9954.78, 166.83},
    {"01.01.2021 - 10 628,39 грн. за 166,17 часа", "", 10628.39, 166.17},
    {"01.01.2022 - 12 101,81 грн. за 165,58 часа", "", 12101.81, 165.58},
    {"01.01.2023 - 12 101,81 грн. за 166,17 часа", "", 12101.81, 166.17},
    {"1.03.2023 - 12 558,80 грн. за 169 часа", "", 12558.80, 169},
    {"20.05.2023 - 12 558,80 грн. за 171.17 часа", "", 12558.80, 171.17},
    {"18.08.2023 - 12 558,80 грн. за 172.67 часа", "", 12558.80, 172.67},
    {"16.11.2023 - 12 558,80 грн. за 173.33 часа", "", 12558.80, 173.33},
    {"01.01.2024 - 12 558,80 грн. за 167.33 часа", "", 12558.80, 167.33},
    {"14.02.2024 - 12 558,80 грн. за 170.25 часа", "", 12558.80, 170.25},
    {"15.03.2024 - 13 707,89 грн. за 170.25 часа", "", 13707.89, 170.25},
    {"14.05.2024 - 13 707,89 грн. за 172.33 часа", "", 13707.89, 172.33},
    {"12.08.2024 - 13 707,89 грн. за 173.83 часа", "", 13707.89, 173.83},
    {"10.11.2024 - 13 707,89 грн. за 174.67 часа", "", 13707.89, 174.67},
    {"01.01.2025 - 13 707,89 грн. за 166.67 часа", "", 13707.89, 166.67},
    {"08.02.2025 - 13 707,89 грн. за 169.58 часа", "", 13707.89, 169.58},
    {"01.03.2025 - 18 570,02 грн. за 169.58 часа", "", 18570.02, 169.58},
    {"19.04.2025 - 18 570,02 грн. за 171.75 часа", "", 18570.02, 171.75},
    {"07.08.2025 - 18 570,02 грн. за 173.17 часа", "", 18570.02, 173.17},
    {"05.11.2025 - 20 329,09 грн. за 174.00 часа", "", 20329.09, 174.00},
    {"01.01.2026 - 23 812,34 грн за 166.83 часа", "", 23812.34, 166.83},
}};

TWageFigures Category7For(int e, const TWageFigures& slot0) {
  if (e <= 3) return slot0;
  if (e == 4) return {3.8, 4626.2, 166.83};
  if (e == 5) return {3.8, 4851.41, 166.83};
  if (e <= 7) return {3.8, 5051.61, 166.83};
  if (e == 8) return {3.8, 7247.84, 167.58};
  if (e == 9) return {3.8, 7247.84, 167.0};
  if (e <= 11) return {3.8, 8517, 167.0};
  if (e == 12) return {3.8, 8517, 166.33};
  if (e == 13) return {3.8, 9580.61, 166.33};
  if (e == 14) return {3.8, 9580.61, 166.75};
  if (e <= 16) return {3.8, 9580.61, 166.83};
  if (e == 17) return {3.8, 9580.61, 167.0};
  return {3.8, 9999.84, 125.5};
}

std::array<TMiningFigures, 3> MiningFor(int e) {
  if (e <= 8) return {};
  if (e == 9) return {{{39.04, 53.39}, {39.04, 53.39}, {39.04, 53.39}}};
  if (e <= 11) return {{{41.43, 56.57}, {41.43, 56.57}, {41.43, 56.57}}};
  if (e <= 13) return {{{44.8, 61.2}, {44.8, 61.2}, {44.8, 61.2}}};
  if (e == 14) return {{{50.6, 69.32}, {39.04, 54.98}, {35.19, 40.5}}};
  return {{{52.59, 72.51}, {52.59, 72.51}, {35.19, 40.5}}};
}

// Special rows. A row is only ever loaded into the grid whose table it
// belongs to: the power-equipment grid of edition 18 would otherwise take a
// divers' row (there is no power-equipment row of its date, so it keeps its
// slot figures), and the divers' grid of editions 28 and 30 a
// power-equipment row (they take the divers' rows of their own dates, row 28
// of 1.03.2023 and row 24 of 18.08.2023).
void SpecialRowsFor(int e, TWageEdition& ed) {
  if (e >= 14 && e <= 17) ed.LvovSpecialRow = 34;
  if (e >= 20 && e <= 25) ed.LvovSpecialRow = 21;
  if (e == 28) {
    ed.LvovSpecialRow = 1;
    ed.VodolazySpecialRow = 28;
  }
  if (e == 30) {
    ed.LvovSpecialRow = 1;
    ed.VodolazySpecialRow = 24;
  }
}

std::string UkrainianText(std::string text) {
  ReplaceAll(text, "по состоянию на", "станом на");
  ReplaceAll(text, "часа", "годин");
  ReplaceAll(text, "по разряду", "за розрядом");
  return text;
}

// The slot figures of editions before the newest are kept as the wage norms
// state them where they do: slot 0 always, and the first edition's own
// figures for price list 26-05-43, divers, commissioning and mining groups.
// The other slots follow the newest edition's proportion to its slot 0,
// with the edition's hours except where a grid has hours of its own.
std::array<TWageFigures, kWageSlotCount> SlotsFor(int e, const TEditionSource& src) {
  if (e == kWageEditionCount) return kNewestSlots;
  const TWageFigures& base = kNewestSlots[kSlotBase];
  std::array<TWageFigures, kWageSlotCount> slots{};
  for (int s = 0; s < kWageSlotCount; ++s) {
    const TWageFigures& newest = kNewestSlots[static_cast<std::size_t>(s)];
    TWageFigures& f = slots[static_cast<std::size_t>(s)];
    f.Grade = newest.Grade;
    f.Hours = newest.Hours == base.Hours ? src.Hours : newest.Hours;
    f.Wage = RoundToDecimals(2, newest.Wage * src.Wage / base.Wage);
  }
  slots[kSlotBase] = {3.8, src.Wage, src.Hours};
  if (e >= kFirstHourlyDiversEdition)
    slots[kSlotVodolazy] = {3.0, RoundToDecimals(2, kDiversHourlyRate * src.Hours), src.Hours};
  if (e == 1) {
    slots[kSlot260543] = slots[kSlotPnr2] = slots[kSlotPnr3] = {4.0, 394, 167.67};
    slots[kSlotVodolazy] = {2.0, 1303.49, 167.67};
    for (int s : {kSlotPnrMining1, kSlotPnrMining2, kSlotPnrMining3})
      slots[static_cast<std::size_t>(s)].Wage = 0;
  }
  return slots;
}

std::array<TWageEdition, kWageEditionCount> BuildEditions() {
  std::array<TWageEdition, kWageEditionCount> all;
  for (int e = 1; e <= kWageEditionCount; ++e) {
    const TEditionSource& src = kEditionSources[static_cast<std::size_t>(e - 1)];
    TWageEdition& ed = all[static_cast<std::size_t>(e - 1)];
    ed.Number = e;
    ed.Slots = SlotsFor(e, src);
    ed.MiningFlag = e != 1;
    ed.MachinistsFlag = e >= 14;
    ed.Category7 = Category7For(e, ed.Slots[kSlotBase]);
    ed.Mining = MiningFor(e);
    SpecialRowsFor(e, ed);
    ed.TextRu = std::string("по состоянию на ") + src.Fragment + " по разряду 3.8";
    if (*src.Note) ed.TextRu += std::string(" ") + src.Note;
    if (e >= kFirstUkrainianTextEdition) ed.TextUa = UkrainianText(ed.TextRu);
  }
  return all;
}

const std::array<TWageEdition, kWageEditionCount>& Editions() {
  static const std::array<TWageEdition, kWageEditionCount> editions = BuildEditions();
  return editions;
}

}  // namespace

int StoredWageEditionNumber(int edition) {
  return edition == kLatestWageEdition ? kWageEditionCount : edition;
}

const TWageEdition* FindWageEdition(int edition) {
  const int e = StoredWageEditionNumber(edition);
  if (e < 1 || e > kWageEditionCount) return nullptr;
  return &Editions()[static_cast<std::size_t>(e - 1)];
}

const TWageEdition& BuiltInWageEdition(int edition) {
  const TWageEdition* ed = FindWageEdition(edition);
  if (!ed) throw EInvalid(T("Неизвестная редакция тарифных сеток") + ": " + std::to_string(edition));
  return *ed;
}

std::string EditionText(int edition, int interfaceLanguage) {
  const TWageEdition* ed = FindWageEdition(edition);
  if (!ed) return {};
  if (ed->Number < kFirstUkrainianTextEdition) return T(ed->TextRu);
  return interfaceLanguage > 0 ? ed->TextUa : ed->TextRu;
}

std::optional<TWageFigures> FiguresForScaleKind(const TWageEdition& edition, int scaleKind,
                                                bool harmfulConditionsGrid) {
  switch (scaleKind) {
    case 2:
    case 8:
      return edition.Slots[kSlotBase];
    case 3:
      return edition.Slots[harmfulConditionsGrid ? kSlotMinPromVredScale3 : kSlotScale3];
    case 4:
      return edition.Slots[kSlotScale4];
    case 5:
      return edition.Slots[kSlotScale5];
    case 6:
      return edition.Slots[kSlotScale6];
    case 7:
      return edition.Category7;
    default:
      return std::nullopt;
  }
}

const TMiningFigures& MiningFiguresFor(const TWageEdition& edition, int mineCategory) {
  const int category = (mineCategory >= 1 && mineCategory <= 3) ? mineCategory : 1;
  return edition.Mining[static_cast<std::size_t>(category - 1)];
}

std::array<TWageFigures, 6> CommissioningGroups(const TWageEdition& edition) {
  return {edition.Slots[kSlotBase],       edition.Slots[kSlotPnr2],       edition.Slots[kSlotPnr3],
          edition.Slots[kSlotPnrMining1], edition.Slots[kSlotPnrMining2], edition.Slots[kSlotPnrMining3]};
}

bool WorkKindFilterMatches(std::string_view filter, int kind) {
  return filter.empty() || filter == std::to_string(kind);
}

std::optional<int> CommissioningPartForFilter(std::string_view filter) {
  if (filter.empty()) return 0;
  static constexpr std::array<std::string_view, 6> kFilters{"9", "19", "22", "33", "34", "35"};
  for (std::size_t i = 0; i < kFilters.size(); ++i)
    if (filter == kFilters[i]) return static_cast<int>(i) + 1;
  return std::nullopt;
}

std::optional<int> BaseGridTableForEdition(int edition, int scaleKind) {
  const int e = StoredWageEditionNumber(edition);
  if (e >= 1 && e <= 6 && scaleKind == 8) return 1;
  if (e >= 7 && e <= kWageEditionCount && scaleKind == 2) return 17;
  return std::nullopt;
}

}  // namespace orven
