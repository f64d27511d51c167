#include "prices/wages/labour_catalog.h"

#include <algorithm>
#include <vector>

#include "calc/engine/tariff_code.h"

namespace orven {

namespace {

constexpr const char* kUnitRu = "чел-ч";
constexpr const char* kUnitUa = "люд-г";

struct TResourceRow {
  int Kind;
  std::string Prefix;
  std::string Number;
  std::string NameRu;
  std::string NameUa;
};

struct TPattern {
  const char* Prefix;
  const char* Ru;
  const char* Ua;
  const char* Number;  // the normative resource number of the family
};

// Made-up data: the Ukrainian patterns other than those of "ТСО", "ТС3",
// "ТС6" and "ТС13" are our own translations.
constexpr TPattern kPatterns[] = {
    {"ТСО", "Затраты труда рабочих-строителей %s", "Витрати труда робiтникiв-будiвельникiв %s", "1"},
    {"ТС1", "Затраты труда рабочих-ремонтников %s (вредные условия труда)",
     "Витрати труда робітників-ремонтників %s (шкідливі умови праці)", "1.1"},
    {"ТС2", "Затраты труда рабочих-верхолазов %s", "Витрати труда робітників-верхолазів %s", "1.2"},
    {"ТС3", "Затраты труда водолазов %s", "Витрати труда водолазів %s", "1.3"},
    {"ТС5", "Затраты труда рабочих %s прейскурант 26-05-43Е",
     "Витрати труда робітників %s прейскурант 26-05-43Е", "1.5"},
    {"ТС6", "Затраты труда рабочих %s (поверхность шахт)", "Витрати труда робітників %s (поверхня шахт)",
     "1.6"},
    {"ТС7", "Затраты труда рабочих %s (стволы и скважины)",
     "Витрати труда робітників %s (стволи і свердловини)", "1.7"},
    {"ТС8", "Затраты труда рабочих %s (подземные работы 0 гр.ст.)",
     "Витрати труда робітників %s (підземні роботи 0 гр.ст.)", "1.8"},
    {"ТС9", "Затраты труда рабочих %s (подземные работы 1 гр.ст.)",
     "Витрати труда робітників %s (підземні роботи 1 гр.ст.)", "1.9"},
    {"ТС10", "Затраты труда рабочих %s (подземные работы, особо вредные условия)",
     "Витрати труда робітників %s (підземні роботи, особливо шкідливі умови)", "1.10"},
    {"ТС11", "Затраты труда рабочих %s (прейскурант 26-06-19)",
     "Витрати труда робітників %s (прейскурант 26-06-19)", "1.11"},
    {"ТС12", "Затраты труда рабочих %s (ремонт лифтов)", "Витрати труда робітників %s (ремонт ліфтів)",
     "1.12"},
    {"ТС13", "Затраты труда рабочих %s (ремонт основного и вспомогательного энергетического оборудования)",
     "Витрати труда робітників %s (ремонт енергетичного устаткування)", "1.13"},
    {"ТС23", "Затраты труда обслуживающего персонала %s (поверхность шахт)",
     "Витрати труда обслуговуючого персоналу %s (поверхня шахт)", "1.23"},
    {"ТС24", "Затраты труда обслуживающего персонала %s (подземные условия)",
     "Витрати труда обслуговуючого персоналу %s (підземні умови)", "1.24"},
    {"ТС25", "Затраты труда дежурных %s (поверхность шахт)", "Витрати труда чергових %s (поверхня шахт)",
     "1.25"},
    {"ТС26", "Затраты труда дежурных %s (подземные условия)", "Витрати труда чергових %s (підземні умови)",
     "1.26"},
    {"ТС27", "Затраты труда дежурных %s (открытый способ)", "Витрати труда чергових %s (відкритий спосіб)",
     "1.27"},
    {"ТС32", "Затраты труда рабочих-ремонтников %s", "Витрати труда робітників-ремонтників %s", "1.32"},
    {"ТС41",
     "Затраты труда рабочих %s на работах по ремонту горношахтного оборудования (на поверхности шахт)",
     "Витрати труда робітників %s на роботах з ремонту гірничошахтного устаткування (на поверхні шахт)",
     "1.41"},
    {"ТС42", "Затраты труда рабочих %s на работах по ремонту горношахтного оборудования (подземные условия)",
     "Витрати труда робітників %s на роботах з ремонту гірничошахтного устаткування (підземні умови)",
     "1.42"},
    {"ТС43",
     "Затраты труда рабочих %s на работах по ремонту горношахтного оборудования (на ремонтных предприятиях)",
     "Витрати труда робітників %s на роботах з ремонту гірничошахтного устаткування (на ремонтних "
     "підприємствах)",
     "1.43"},
    {"ТС70", "Затраты труда рабочих %s на поверхности урановых шахт (рудников)",
     "Витрати труда робітників %s на поверхні уранових шахт (рудників)", "70"},
    {"ТС72", "Затраты труда рабочих %s на подземных горно-капитальных работах урановых шахт (рудников)",
     "Витрати труда робітників %s на підземних гірничо-капітальних роботах уранових шахт (рудників)", "72"},
};

std::string Fill(std::string_view pattern, std::string_view text) {
  std::string s(pattern);
  const auto at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, text);
  return s;
}

// Made-up data: the names of the commissioning worker categories other than
// ТСП1-109, ТСП1-117, ТСП1-130, ТСП2-203, ТСП3-314, ТСП3-317 and the Russian
// ТСП4 names are our own, built from each number's grade.
std::string GradeText(int n) { return std::to_string(static_cast<int>(GradeOfCommissioningTariff(n))); }

std::vector<TResourceRow> BuildRows() {
  std::vector<TResourceRow> rows;
  rows.reserve(178);
  for (const auto& p : kPatterns) {
    std::string ru = Fill(p.Ru, ""), ua = Fill(p.Ua, "");
    const auto tidy = [](std::string& s) {
      for (auto at = s.find("  "); at != std::string::npos; at = s.find("  ")) s.erase(at, 1);
      while (!s.empty() && s.back() == ' ') s.pop_back();
    };
    tidy(ru);
    tidy(ua);
    rows.push_back({0, p.Prefix, p.Number, ru, ua});
  }
  rows.push_back({1, "ТСП1", "28", "Затраты труда пусконаладочного персонала",
                  "Витрати труда пусконалагоджувального персонала"});
  for (int n = 109; n <= 130; ++n) {
    if (n == 129) continue;  // the list runs 109..128 and 130
    std::string ru = "Наладчик " + GradeText(n) + "-го разряда";
    std::string ua = "Налагоджувальник " + GradeText(n) + "-го розряду";
    if (n == 109) ru = "Ведущий инженер", ua = "Провідний інженер";
    if (n == 130)
      ru = "Пусконаладочные работы (прейскурант 26-05-43Е)",
      ua = "Пусконалагоджувальні роботи (прейскурант 26-05-43Е)";
    rows.push_back({2, "ТСП1", std::to_string(n), ru, ua});
  }
  for (int n = 300; n <= 371; ++n) {
    std::string ru = "Рабочий " + GradeText(n) + " разряда";
    std::string ua = "Робітник " + GradeText(n) + " розряду";
    if (n == 314) ru = "Токарь 5 разряда", ua = "Токар 5 розряду";
    if (n == 317) ru = "Инженер 4 категории", ua = "Інженер 4 категорії";
    rows.push_back({2, "ТСП3", std::to_string(n), ru, ua});
  }
  for (int n = 201; n <= 254; ++n)
    rows.push_back({2, "ТСП2", std::to_string(n), "Электромонтер " + GradeText(n) + " разряда",
                    "Електромонтер " + GradeText(n) + " розряду"});
  constexpr const char* kTsp4[6][2] = {{"Техник", "Технік"},
                                       {"Инженер", "Інженер"},
                                       {"Начальник лаборатории", "Начальник лабораторії"},
                                       {"Инженер 1 категории", "Інженер 1 категорії"},
                                       {"Ведущий инженер", "Провідний інженер"},
                                       {"Начальник отдела", "Начальник відділу"}};
  for (int i = 0; i < 6; ++i) rows.push_back({2, "ТСП4", std::to_string(800 + i), kTsp4[i][0], kTsp4[i][1]});
  return rows;
}

const std::vector<TResourceRow>& Rows() {
  static const std::vector<TResourceRow> kRows = BuildRows();
  return kRows;
}

bool ByCode(const Tspecpnrtrud& a, const Tspecpnrtrud& b) { return a.Code < b.Code; }

std::vector<Tspecpnrtrud> Sorted(std::vector<Tspecpnrtrud> v) {
  std::sort(v.begin(), v.end(), ByCode);
  return v;
}

const std::vector<Tspecpnrtrud>& CommissioningArray() {
  static const std::vector<Tspecpnrtrud> kArray = [] {
    std::vector<Tspecpnrtrud> v;
    for (const auto& r : Rows())
      if (r.Kind == 2) v.push_back({r.Prefix + "-" + r.Number, r.NameRu, r.NameUa, kUnitRu, kUnitUa});
    return Sorted(std::move(v));
  }();
  return kArray;
}

const std::vector<Tspecpnrtrud>& FullArray() {
  static const std::vector<Tspecpnrtrud> kArray = [] {
    std::vector<Tspecpnrtrud> v;
    for (const auto& r : Rows())
      if (r.Kind != 0) v.push_back({r.Prefix + "-" + r.Number, r.NameRu, r.NameUa, kUnitRu, kUnitUa});
    for (const auto& p : kPatterns) {
      v.push_back({p.Prefix, Fill(p.Ru, ""), Fill(p.Ua, ""), kUnitRu, kUnitUa});
      for (int t = 10; t <= 89; ++t) {
        std::string code = std::string(p.Prefix) + "-" + std::to_string(t / 10);
        if (t % 10 != 0) code += "-" + std::to_string(t % 10);
        const std::string grade = std::to_string(t / 10) + "," + std::to_string(t % 10);
        v.push_back({code, Fill(p.Ru, "разряда " + grade), Fill(p.Ua, "розряду " + grade), kUnitRu, kUnitUa});
      }
    }
    return Sorted(std::move(v));
  }();
  return kArray;
}

const Tspecpnrtrud* Search(const std::vector<Tspecpnrtrud>& v, std::string_view code) {
  const auto it = std::lower_bound(v.begin(), v.end(), code,
                                   [](const Tspecpnrtrud& e, std::string_view c) { return e.Code < c; });
  return it != v.end() && it->Code == code ? &*it : nullptr;
}

TLabourName Answer(const Tspecpnrtrud& e, int language) {
  return {e.Code, language == 1 ? e.NameUa : e.NameRu, language == 1 ? e.UnitUa : e.UnitRu, true};
}

}  // namespace

TLabourName CommissioningWorkerName(std::string_view code, int language) {
  if (const Tspecpnrtrud* e = Search(CommissioningArray(), code)) return Answer(*e, language);
  return {std::string(code), {}, {}, false};
}

TLabourName LabourResourceName(std::string_view code, int language, std::string_view name,
                               std::string_view unit) {
  if (const Tspecpnrtrud* e = Search(FullArray(), code)) return Answer(*e, language);
  TLabourName out{std::string(code), std::string(name), std::string(unit), false};
  const auto dash = code.find('-');
  if (dash == std::string_view::npos) return out;
  const std::string_view prefix = code.substr(0, dash), rest = code.substr(dash + 1);
  for (const auto& p : kPatterns) {
    if (prefix != p.Prefix) continue;
    out.Name = language == 1 ? Fill(p.Ua, "розряду " + std::string(rest))
                             : Fill(p.Ru, "разряда " + std::string(rest));
    out.Unit = language == 1 ? kUnitUa : kUnitRu;
    out.Found = true;
    break;
  }
  return out;
}

std::string TariffCodeForNumber(std::string_view number) {
  for (const auto& r : Rows()) {
    if (r.Number != number) continue;
    if (r.Kind == 0) return r.Prefix + "-";
    if (r.Kind == 1) return "ТСП1-109";
    return r.Prefix + "-" + r.Number;
  }
  return "ТСО-";
}

std::size_t CommissioningCatalogSize() { return CommissioningArray().size(); }
std::size_t LabourCatalogSize() { return FullArray().size(); }

}  // namespace orven
