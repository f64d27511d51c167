#include "print/builders/normativ_pelora.h"

#include <array>
#include <cmath>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

constexpr const char* kHourFormat = "#,##0.00;-#,##0.00; - ";

std::string DigitsFormat(int digits) {
  std::string f = "#,##0";
  if (digits > 0) f += "." + std::string(static_cast<std::size_t>(digits), '0');
  return f;
}

// The platform's "%f": fixed point with six decimals.
std::string Fixed(double value) { return FormatFloatLocale("0.000000", value); }

// Caption with the percentage in the place of "%f".
std::string WithPercent(std::string_view caption, double percent) {
  const std::size_t at = caption.find("%f");
  if (at == std::string_view::npos) return std::string(caption);
  return std::string(caption.substr(0, at)) + Fixed(percent) + std::string(caption.substr(at + 2));
}

struct TRowTexts {
  const char* ru;
  const char* ua;
};

// Column 1 of rows 0..10; "%f%%" prints the percentage and a percent sign.
constexpr std::array<TRowTexts, 11> kNames = {{
    {"Наименоване затрат", "Найменування витрат"},
    {"Всего трудоемкость", "Всього трудомісткість"},
    {"Заработная плата", "Заробітна плата"},
    {"Дополнительная заработная плата - %f% от ЗП", "Додаткова заробітна плата - %f% від ЗП"},
    {"Отчисления на соц.страхование - %f% от ЗП+Доп.ЗП",
     "Відрахування на соц.страхування - %f% від ЗП+Дод.ЗП"},
    {"Общепроизводственные расходы - %f% от ЗП", "Загальновиробничі витрати - %f% від ЗП"},
    {"Итого", "Разом"},
    {"Материалы", "Матерiали"},
    {"Транспортно-заготовительные - %f% от стоимости материалов",
     "Транспортно-заготівельні - %f% від вартості матеріалів"},
    {"Материалы с ТЗР", "Матеріали з ТЗВ"},
    {"Итого с материалами", "Разом з матеріалами"},
}};

}  // namespace

void ReadWorkshopNorms(FbDatabase& reference, const std::string& companyId, TDateTime date,
                       TNormativ& norms) {
  norms = TNormativ{};
  norms.PERIOD = Today();
  FbTransaction tr(reference, FbTxParams::ReadCommitted());
  try {
    FbStatement st(tr,
                   "SELECT FIRST 1 ID, HUMANHOUR, DOPZP, ZVV, TRANSPORT, REC_AMOUNTS, SOCIAL, PRIM, PERIOD "
                   "FROM WORKSHOP WHERE COMPANY = :COMPANY AND PERIOD <= :ADATE ORDER BY PERIOD DESC");
    st.Param("COMPANY").SetString(companyId);
    st.Param("ADATE").SetDateTime(date);
    st.Execute();
    if (st.Fetch()) {
      TNormativ read;
      read.ID = st.Column("ID").AsString();
      read.HUMANHOUR = st.Column("HUMANHOUR").AsDouble();
      read.DOPZP = st.Column("DOPZP").AsDouble();
      read.ZVV = st.Column("ZVV").AsDouble();
      read.TRANSPORT = st.Column("TRANSPORT").AsDouble();
      read.REC_AMOUNTS = st.Column("REC_AMOUNTS").AsDouble();
      read.SOCIAL = st.Column("SOCIAL").AsDouble();
      read.PRIM = st.Column("PRIM").AsString();
      read.PERIOD = st.Column("PERIOD").AsDateTime();
      norms = read;
    }
    st.Close();
    tr.Commit();
  } catch (const EFbError&) {
    // The table prints empty; the read leaves nothing behind.
    tr.Rollback();
    norms = TNormativ{};
    norms.PERIOD = Today();
  }
}

void TNormativPelora::Reset() {
  Language = 0;
  Norms = TNormativ{};
  (void)TryEncodeDate(1900, 1, 1, Norms.PERIOD);
  Materials = Labour = 0;
  Wages = AddWages = Social = Overheads = Total = 0;
  Transport = MaterialsWithTransport = TotalWithMaterials = 0;
  HourRate = HourAddWages = HourSocial = HourOverheads = HourTotal = 0;
  MoneyFormat = "#,##0.00;-#,###.00; - ";
  LabourFormat = MoneyFormat;
}

void TNormativPelora::Fill(const TKvDocument* totals, const TKvDocument* estimate,
                           const TWorkshopNormsReader& readNorms) {
  if (totals == nullptr || estimate == nullptr) return;
  const TProject* project = estimate->Project();
  if (project == nullptr) return;
  const TProjectOptions& options = project->Options();
  Reset();
  MoneyFormat = DigitsFormat(options.RounderVartistVsego);
  LabourFormat = DigitsFormat(options.RounderTrudVsegoR);
  TDateTime from2000 = 0;
  (void)TryEncodeDate(2000, 1, 1, from2000);
  if (options.PricesDate < from2000 || !readNorms) return;
  readNorms(*estimate, options.PricesDate, Norms);
  if (Norms.ID.empty()) return;
  Language = options.FLanguage;
  const TZatratNakop& acc = totals->Totals();
  Labour = acc.GetLabourTotal();
  Materials = acc.GetMaterialsTotal() + acc.GetEquipmentCost();
  Compute(options.RounderVartistVsego, options.RounderTrudVsegoR);
}

void TNormativPelora::Compute(int moneyDigits, int labourDigits) {
  const auto R = [&](double x) { return RoundToDecimals(moneyDigits, x); };
  const TNormativ& n = Norms;
  HourRate = RoundToDecimals(labourDigits, n.HUMANHOUR);
  Wages = R(Labour * n.HUMANHOUR);
  HourAddWages = R(HourRate * n.DOPZP / 100);
  AddWages = R(Wages * n.DOPZP / 100);
  HourSocial = R((HourRate + HourAddWages) * n.SOCIAL / 100);
  Social = R((Wages + AddWages) * n.SOCIAL / 100);
  HourOverheads = R(HourRate * n.ZVV / 100);
  Overheads = R(Wages * n.ZVV / 100);
  HourTotal = R(HourRate + HourAddWages + HourSocial + HourOverheads);
  Total = R(Wages + AddWages + Social + Overheads);
  Transport = R(Materials * n.TRANSPORT / 100);
  MaterialsWithTransport = R(Materials + Transport);
  TotalWithMaterials = R(Total + MaterialsWithTransport);
}

std::string TNormativPelora::GetCellText(int row, int column) const {
  if (Norms.ID.empty() || row < 0 || row > 10 || column < 1 || column > 5) return {};
  const bool ua = Language == 1;
  const auto money = [&](double v) { return FormatFloatLocale(MoneyFormat, v); };
  const auto hour = [&](double v) { return FormatFloatLocale(kHourFormat, v); };
  const std::size_t r = static_cast<std::size_t>(row);
  switch (column) {
    case 1: {
      const char* caption = ua ? kNames[r].ua : kNames[r].ru;
      switch (row) {
        case 3:
          return WithPercent(caption, Norms.DOPZP);
        case 4:
          return WithPercent(caption, Norms.SOCIAL);
        case 5:
          return WithPercent(caption, Norms.ZVV);
        case 8:
          return WithPercent(caption, Norms.TRANSPORT);
        default:
          return caption;
      }
    }
    case 2:
      if (row == 0) return ua ? "Одиниця виміру" : "Единица измерения";
      if (row == 1) return ua ? "люд/год" : "ч/час";
      return "грн";
    case 3:
      switch (row) {
        case 0:
          return ua ? "Вартість" : "Стоимость";
        case 2:
          return Fixed(Norms.HUMANHOUR);
        case 3:
          return hour(HourAddWages);
        case 4:
          return hour(HourSocial);
        case 5:
          return hour(HourOverheads);
        case 6:
          return hour(HourTotal);
        default:
          return {};
      }
    case 4: {
      const std::array<double, 11> totals = {0,
                                             0,
                                             Wages,
                                             AddWages,
                                             Social,
                                             Overheads,
                                             Total,
                                             Materials,
                                             Transport,
                                             MaterialsWithTransport,
                                             TotalWithMaterials};
      if (row == 0) return ua ? "Всього" : "Всего";
      if (row == 1) return FormatFloatLocale(LabourFormat, Labour);
      return money(totals[r]);
    }
    default:
      if (row == 0) return "H";
      return row == 6 || row == 10 ? "I" : "";
  }
}

}  // namespace orven
