#include "calc/summary/expert_review.h"

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "calc/summary/calc_steps.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"

namespace orven {

namespace {

constexpr std::array<double, 13> kBounds2{1000,   2000,   5000,   15000,  25000,   50000,  100000,
                                          200000, 300000, 400000, 500000, 1000000, 1500000};
constexpr std::array<double, 15> kBounds3{0,      1000,   2000,   5000,   15000,   25000,   50000,  100000,
                                          200000, 300000, 400000, 500000, 1000000, 1500000, 2000000};

struct TCodeRow {
  int code;
  std::array<double, 15> percents;  // the first 13 for Change No 2
};
constexpr double X = -1;  // a bound without a percentage
constexpr TCodeRow kRows2[] = {
    {112, {0.4, 0.27, 0.18, 0.14, 0.112, 0.09, 0.07, 0.064, 0.062, 0.06, 0.058, X, X}},
    {113, {0.447, 0.301, 0.202, 0.158, 0.124, 0.103, 0.089, 0.08, 0.077, 0.075, 0.072, 0.068, 0.055}},
    {114, {0.16, 0.108, 0.072, 0.056, 0.042, 0.036, 0.028, X, X, X, X, X, X}},
    {115, {0.138, 0.09, 0.057, 0.035, 0.026, 0.018, 0.014, X, X, X, X, X, X}},
};
constexpr TCodeRow kRows3[] = {
    {131,
     {0.56, 0.56, 0.378, 0.252, 0.196, 0.157, 0.126, 0.098, 0.09, 0.087, 0.084, 0.081, 0.078, 0.069, 0.058}},
    {132,
     {0.621, 0.621, 0.421, 0.283, 0.221, 0.174, 0.144, 0.125, 0.112, 0.108, 0.105, 0.101, 0.095, 0.077,
      0.062}},
    {133, {0.224, 0.224, 0.151, 0.101, 0.078, 0.059, 0.059, X, X, X, X, X, X, X, X}},
    {134, {0.193, 0.193, 0.13, 0.082, 0.05, 0.036, 0.036, X, X, X, X, X, X, X, X}},
    {231,
     {0.589, 0.589, 0.398, 0.265, 0.206, 0.165, 0.133, 0.103, 0.095, 0.091, 0.088, 0.085, 0.082, 0.073,
      0.061}},
    {232,
     {0.653, 0.653, 0.443, 0.298, 0.232, 0.183, 0.151, 0.131, 0.118, 0.114, 0.11, 0.106, 0.1, 0.081, 0.065}},
    {233, {0.236, 0.236, 0.159, 0.106, 0.082, 0.062, 0.062, X, X, X, X, X, X, X, X}},
    {234, {0.203, 0.203, 0.137, 0.086, 0.053, 0.038, 0.038, X, X, X, X, X, X, X, X}},
};

struct TEditionData {
  double maximum;
  const char* maximumText;
  double minimum;
  const char* minimumText;
  const char* obosnovRu;
  const char* obosnovUa;
  const char* minimumNameEndRu;
  const char* minimumNameEndUa;
};
constexpr std::string_view kMinimumNameRu =
    "Стоимость экспертизы, грн.\nМинимальная стоимость экспертизы рассчитывается исходя из затрат труда на "
    "проведение такой экспертизы, что составляет 2 чел. дня и усреднённого  показателя сметной стоимости "
    "проектых работ в расчёте на 1 человеко-день";
constexpr std::string_view kMinimumNameUa =
    "Вартість експертизи, грн.\nМінімальна вартість експертизи обчислюється виходячи з витрат труда на "
    "проведення такої експертизи, що становлять 2 люд. дні, та усередненого показника кошторисної вартості "
    "проектних робіт в розрахунку на 1 людино-день";
const TEditionData& EditionData(TExpertEdition e) {
  static const TEditionData kData[] = {
      {833000, "833000.0", 1026, "2*513", "ДСТУ Б Д.1.1-7:2013 Изменение №2", "ДСТУ Б Д.1.1-7:2013 Зміна №2",
       ", приведённого в Приложении Ж.3 (513 грн.)", ", наведеного у Додатку Ж.3 (513 грн.)"},
      {1249000, "1249000.0", 2700, "2*1350", "ДСТУ Б Д.1.1-7:2013 Изменение №3",
       "ДСТУ Б Д.1.1-7:2013 Зміна №3", ", приведённого в Приложении Ж.3 (1350 грн.)",
       ", наведеного у Додатку Ж.3 (1350 грн.)"},
      {1313000, "1313000.00", 3560, "2*1780", "Руководство ", "Настанова ", "", ""},
  };
  return kData[static_cast<int>(e)];
}

struct TNames {
  const char* ru;
  const char* ua;
};
// Change No 2, by code 112..115 ("Затраты"/"Витрати" and the genitive
// follow from these).
constexpr TNames kNames2[] = {
    {"Затраты на экспертизу проекта строительства по всем направлениям (класс последствий СС2)",
     "Витрати на експертизу проекту будівництва за всіма напрямами (клас наслідків СС2)"},
    {"Затраты на экспертизу проекта строительства по всем направлениям (класс последствий СС3)",
     "Витрати на експертизу проекту будівництва за всіма напрямами (клас наслідків СС3)"},
    {"Затраты на экспертизу проекта строительства по вопросам крепости, надёжности, долговечности зданий и "
     "сооружений, их эксплуатационной безопасности и инженерного обесепечения (класс последствий СС1)",
     "Витрати на експертизу проекту будівництва з питань міцності,надійності, довговічності будинків і "
     "споруд, їх "
     "експлуатаційної безпеки та інженерного забезпечення (клас наслідків СС1)"},
    {"Затраты на экспертизу сметной части проекта строительства (класс последствий СС1)",
     "Витрати на експертизу кошторисної частини проекту будівництва (клас наслідків СС1)"},
};
// Change No 3 and the guideline, by the last digit 1..4.
constexpr TNames kNames3[] = {
    {"Затраты на экспертизу проекта строительства по всем направлениям (класс последствий (ответственности) "
     "CC2, "
     "средние последствия)",
     "Витрати на експертизу проекту будівництва за всіма напрямами (клас наслідків (відповідальності) СС2, "
     "середні "
     "наслідки)"},
    {"Затраты на экспертизу проекта строительства по всем направлениям (класс последствий (ответственности) "
     "CC3, "
     "значительные последствия)",
     "Витрати на експертизу проекту будівництва за всіма напрямами (клас наслідків (відповідальності) СС3, "
     "значні "
     "наслідки)"},
    {"Затраты на экспертизу проекта строительства по вопросам крепости, надёжности, долговечности  объектов "
     "строительства(класс последствий CC1, незначительные последствия)",
     "Витрати на експертизу проекту будівництва з питань міцності, надійності, довговічності об`єктів "
     "будівництва "
     "(клас наслідків СС1, незначні наслідки)"},
    {"Затраты на экспертизу сметной части проектной документации на строительство (класс последствий CC1, "
     "незначительные последствия)",
     "Витрати на експертизу кошторисної частини проектної документації на будівництво (клас наслідків СС1, "
     "незначні "
     "наслідки)"},
};

// "Затраты ..." -> "затрат ...", "Витрати ..." -> "витрат ...".
std::string Genitive(std::string_view name, bool ukrainian) {
  const std::string_view from = ukrainian ? "Витрати" : "Затраты";
  const std::string_view to = ukrainian ? "витрат" : "затрат";
  return std::string(to) + std::string(name.substr(from.size()));
}

void AddStep(TParamList& list, std::string_view variable, int npop, int tipPrn, std::string formula,
             double value, std::string name) {
  AddCalcStep(list, variable, npop, tipPrn, std::move(formula), value, std::move(name));
}

}  // namespace

double EquipmentShareByPercent(double percent) {
  if (percent <= 30) return 0;
  if (percent <= 40) return 35;
  if (percent <= 50) return 45;
  if (percent <= 60) return 50;
  if (percent <= 70) return 55;
  return 60;
}

void AddEquipmentShareSteps(TParamList& steps, double percent, double share, double base, bool ukrainian) {
  AddStep(steps, "ПР4", 1, 4, "(ПР2/ПР3)*100.0", RoundToDecimals(3, percent),
          ukrainian ? "Відсоток вартості устаткування в вартості будівництва,%"
                    : "Процент стоимости оборудования в стоимости строительства,%");
  AddStep(steps, "ПР5", 1, 4, FormatFloatPoint("#0.0#", share), share,
          ukrainian ? "Частка вартості устаткування, що додається до вартості будівельних робіт,%"
                    : "Часть стоимости оборудования, добавляемая к стоимости строительных работ,%");
  AddStep(steps, "ПР6", 1, 4, "ПР1 + ПР2 * ПР5 / 100.0", base,
          ukrainian ? "Розрахункова база, тис. грн." : "Расчётная база, тыс. грн.");
}

double CalcExpertReviewCost(const TExpertReviewInput& in, TDopZatrat* item) {
  const bool change2 = in.Edition == TExpertEdition::Change2;
  const int code = in.Code == 111 ? 112 : in.Code;
  const TCodeRow* row = nullptr;
  for (const TCodeRow& r : change2 ? std::span<const TCodeRow>(kRows2) : std::span<const TCodeRow>(kRows3))
    if (r.code == code) row = &r;
  const int family = in.Edition == TExpertEdition::Change3 ? 130 : 230;
  if (row == nullptr || (!change2 && code / 10 * 10 != family)) return 0;
  const std::span<const double> bounds =
      change2 ? std::span<const double>(kBounds2) : std::span<const double>(kBounds3);
  const auto percent = [&](std::size_t i) { return row->percents[i] < 0 ? 0.0 : row->percents[i]; };

  const bool ua = in.Language != 0;
  const int d = in.Digits;
  const int d3 = d + 3;
  const TEditionData& data = EditionData(in.Edition);
  const std::string variable = "ЭКСПЕРТ" + std::to_string(code);

  const double pr1 = RoundToDecimals(d3, in.Works / 1000);
  const double pr2 = RoundToDecimals(d3, in.Equipment / 1000);
  const double pr3 = RoundToDecimals(d3, in.Total / 1000);
  if (item != nullptr) {
    item->Std = 3;
    item->Chapter = 40;
    item->Obosnov = ua ? data.obosnovUa : data.obosnovRu;
    const TNames& names = change2 ? kNames2[code - 112] : kNames3[code % 10 - 1];
    item->Name = ua ? names.ua : names.ru;
    item->NameRaschet = Genitive(item->Name, ua) + "\n" + item->Obosnov;
    item->NumRaschet = "П1308";
    item->Expr.clear();
    item->VV1.Clear();
    item->VV2.Clear();
    const std::string chapters = in.TotalsChapter == 9 ? "1-9" : in.TotalsChapter == 14 ? "1-11" : "";
    const auto name = [&](const char* ru, const char* uk) {
      return chapters.empty() ? std::string()
                              : std::string(ua ? uk : ru) + (ua ? ", глави " : ", главы ") + chapters +
                                    (ua ? ", тис. грн." : ", тыс. грн.");
    };
    AddStep(item->VV1, "ПР1", 4, 0, "", pr1,
            name("Стоимость строительных работ", "Вартість будівельних робіт"));
    AddStep(item->VV1, "ПР2", 5, 0, "", pr2, name("Стоимость оборудования", "Вартість устаткування"));
    AddStep(item->VV1, "ПР3", 4, 0, "", pr3, name("Стоимость строительства", "Вартість будівництва"));
  }

  double pr5 = 0;
  if (std::fabs(pr3) > 0.001) {
    const double pr4 = pr2 / pr3 * 100;
    pr5 = EquipmentShareByPercent(pr4);
    const double pr6 = RoundToDecimals(d3, pr1 + pr2 * pr5 / 100);
    if (item != nullptr) AddEquipmentShareSteps(item->VV2, pr4, pr5, pr6, ua);
  }
  const double equipmentPart = RoundToDecimals(d3, pr2 * pr5 / 100);
  const double base = pr1 + equipmentPart;

  double pr10 = 0;
  std::string pr10Text;
  const std::string thousand = ua ? " тис. грн" : " тыс. грн.";
  if (base < bounds.front()) {
    pr10 = percent(0);
    pr10Text = "< " + FormatFloatLocale("#,##0.0##", bounds.front()) + thousand;
  } else if (base > bounds.back()) {
    pr10 = percent(bounds.size() - 1);
    pr10Text = "> " + FormatFloatLocale("#,##0.0##", bounds.back()) + thousand;
  } else {
    std::size_t u = 0;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      if (bounds[i] <= base) u = i;
      if (bounds[i] >= base) {
        if (row->percents[i] < 0) u = i;
        break;
      }
    }
    // A base on the last bound takes its percentage.
    const std::size_t next = u + 1 < bounds.size() ? u + 1 : u;
    const double span = bounds[next] - bounds[u];
    pr10 = span == 0
               ? percent(u)
               : RoundToDecimals(3, percent(u) + (base - bounds[u]) * (percent(next) - percent(u)) / span);
    const std::string mask = MakeSignedFormatPattern(d);
    const auto f = [&mask](double v) { return FormatFloatPoint(mask, v); };
    pr10Text = "((" + f(percent(u)) + "+ (" + f(base) + "- " + f(bounds[u]) + " ) * (" + f(percent(next)) +
               "- " + f(percent(u)) + " ) / (" + f(bounds[next]) + "- " + f(bounds[u]) + " ))^3)";
  }

  const double c8 = RoundToDecimals(d3, pr10 * in.StageFactor / 100 * base);
  double cost = RoundToDecimals(d, c8 * (in.IncreasePercent / 100 + 1) * in.RepeatFactor * 1000);
  if (!change2 && cost < 0) cost = 0;

  constexpr const char* kCostFormula = "ПР6*ПР10*ПР11/100.0*(1.0 + ПР13/100.0)*ПР12*1000.0";
  const std::string costName = ua ? "Вартість експертизи, грн." : "Стоимость экспертизы, грн.";
  if (item != nullptr) {
    AddStep(item->VV2, "ПР10", 4, 4, pr10Text, pr10,
            ua ? "Усереднений показник вартості експертизи, %"
               : "Усреднённый показатель стоимости экспертизы, %");
    AddStep(item->VV2, "ПР11", 5, 4, FormatFloatPoint("#0.0###", in.StageFactor), in.StageFactor,
            ua ? "Коригуючий коефіцієнт, враховуючий стадію проектування"
               : "Поправочный коэффициент, учитывающий стадию проектирования");
    AddStep(item->VV2, "ПР12", 5, 4, FormatFloatPoint("#0.0###", in.RepeatFactor), in.RepeatFactor,
            ua ? "Коригуючий коефіцієнт, враховуючий  повторную експертизу"
               : "Поправочный коэффициент, учитывающий повторную єкспертизу");
    AddStep(
        item->VV2, "ПР13", 5, 4, FormatFloatPoint("#0.0###", in.IncreasePercent), in.IncreasePercent,
        ua ? "Відсоток збільшення вартості експертизи у разі розподілу об`єкта будівництва за чергами та/або "
             "пусковими комплексами, %"
           : "Процент увеличения стоимости экспертизы при делении объекта строительства на очереди и/или "
             "пусковые комплексы, %");
  }
  const bool above = cost > data.maximum;
  const bool below = cost < data.minimum;
  if (item != nullptr) {
    if (above || below)
      AddStep(item->VV2, "ПР8", 6, 0, kCostFormula, cost,
              ua ? "Розрахункова вартість експертизи, грн." : "Расчётная стоимость экспертизы, грн.");
    if (above) {
      AddStep(item->VV2, variable, 6, 0, data.maximumText, data.maximum, costName);
    } else if (below) {
      AddStep(item->VV2, variable, 6, 0, data.minimumText, data.minimum,
              std::string(ua ? kMinimumNameUa : kMinimumNameRu) +
                  (ua ? data.minimumNameEndUa : data.minimumNameEndRu));
    } else {
      AddStep(item->VV2, variable, 6, 0, kCostFormula, cost, costName);
    }
  }
  if (above) cost = data.maximum;
  if (below) cost = data.minimum;

  if (in.Edition == TExpertEdition::Guideline && in.Increase) {
    const TDesignIncrease increase = in.Increase(pr1, std::fabs(pr3) > 0.001 ? equipmentPart : 0);
    if (std::fabs(increase.K - 1) > 0.000001) {
      cost = RoundToDecimals(d, cost * increase.K);
      if (item != nullptr) {
        if (item->VV2.Count() > 0) item->VV2.GetItem(item->VV2.Count() - 1)->Variable = "ПРПР09";
        AddStep(item->VV2, "ПРПР10", 10, 4, FormatFloatPoint("#0.00####", increase.K), increase.K,
                std::string(ua ? "Коефіцієнт збільшення вартості проектних робіт"
                               : "Коэффициент увеличения стоимости проектных работ") +
                    "\n" + increase.Explanation);
        AddStep(item->VV2, variable, 16, 4, "(ПРПР09 * ПРПР10)^0", cost, costName);
      }
    }
  }
  return cost;
}

}  // namespace orven
