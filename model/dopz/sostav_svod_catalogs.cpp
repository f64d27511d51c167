#include "model/dopz/sostav_svod_catalogs.h"

#include <array>
#include <string>

namespace orven {

namespace {

// The variable names of every table, in table order. "П421A" ends in a
// Latin A, "П422А" to "П425А" in a Cyrillic one, as they are stored.
constexpr std::array<std::string_view, 84> kNamesA{
    "П11",       "П12",      "П15",       "П16",     "ВРЕМ",     "ЗИМА",   "ЛЕТО",      "П421",  "П952",
    "П923",      "П925",     "П963",      "П351",    "П965",     "П968",   "П930",      "П937",  "КОМПОТВР",
    "КОМПОТВР2", "ПЕРЕВОЗЛ", "ПЕРЕВОЗЛГ", "ПЕРЕВОЗ", "ПЕРЕВОЗТ", "КОМАНД", "КОМАНДЛГ",  "П933",  "П932",
    "П931",      "П953",     "П954",      "П955",    "П956",     "П957",   "П958",      "П959",  "П960",
    "П961",      "П999",     "П962",      "П966",    "П972",     "П964",   "П969",      "П974",  "П970",
    "П971",      "П101",     "П102",      "П103",    "П106",     "П107",   "П111",      "П1210", "П121",
    "ПРОЕКТР",   "ЭКСП",     "П129",      "ПРИБ",    "ПРИБП",    "АДМИН",  "АДМИНП",    "РИСК",  "П131",
    "П143",      "П144",     "ИНФЛ",      "П146",    "СПОЖ",     "КОММ",   "КОМП_ПЕНС", "П140",  "НАЛЗ",
    "П137",      "Н1",       "Н2",        "Н4",      "Н3",       "Н5",     "Н7",        "Н8",    "Н9",
    "Н10",       "НДС",      "П170"};
constexpr std::array<std::string_view, 46> kNamesBC{
    "П16",  "ВРЕМ",      "ЗИМА",  "ЛЕТО",  "П925",  "ПЕРЕВОЗЛ", "ПЕРЕВОЗ", "ПЕРЕВОЗТ", "КОМАНД", "П933",
    "П931", "П962",      "П9701", "П9711", "П101",  "П102",     "П103",    "П106",     "П107",   "П1210",
    "ЭКСП", "П129",      "ПРИБ",  "ПРИБП", "АДМИН", "АДМИНП",   "РИСК",    "ИНФЛ",     "П146",   "СПОЖ",
    "КОММ", "КОМП_ПЕНС", "П140",  "НАЛЗ",  "П137",  "Н1",       "Н2",      "Н4",       "Н3",     "Н5",
    "Н7",   "Н8",        "Н9",    "Н10",   "НДС",   "П170"};
constexpr std::array<std::string_view, 99> kNamesD{
    "П11",      "П12",    "П14",      "П13",       "П15",      "П16",       "П18",        "П19",
    "П20",      "П10",    "ВРЕМ",     "ЗИМА",      "ЛЕТО",     "П421A",     "П422А",      "П423А",
    "П424А",    "П425А",  "П952",     "П925",      "П963",     "П351",      "П351У",      "П965",
    "П968",     "П930",   "КОМПОТВР", "КОМПОТВР2", "ПЕРЕВОЗЛ", "ПЕРЕВОЗЛГ", "ПЕРЕВОЗЛГУ", "ПЕРЕВОЗ",
    "ПЕРЕВОЗТ", "КОМАНД", "КОМАНДЛГ", "КОМАНДЛГУ", "П933",     "П103",      "П932",       "П953",
    "П957",     "П958",   "П959",     "П960",      "П962",     "П937",      "П966",       "П966У",
    "П972",     "П972У",  "П964",     "П969",      "П969У",    "П974",      "П970",       "П971",
    "П971У",    "П975",   "П976",     "П977",      "П101",     "П101_1",    "П101_2",     "П101_3",
    "П106",     "П107",   "П108",     "П111",      "П1210",    "П121",      "ПРОЕКТР",    "ЭКСП",
    "П102",     "П129",   "ПРИБ",     "АДМИН",     "НАКС",     "ПРИБС",     "РИСК",       "П131",
    "П143",     "П144",   "ИНФЛ",     "П146",      "СПОЖ",     "П140",      "НАЛЗ",       "П137",
    "Н1",       "Н2",     "Н4",       "Н3",        "Н5",       "Н7",        "Н8",         "Н9",
    "Н10",      "НДС",    "П170"};
constexpr std::array<std::string_view, 43> kNamesEF{
    "П16",  "П10",   "ВРЕМ",  "ЗИМА",  "ЛЕТО", "П925", "ПЕРЕВОЗ", "ПЕРЕВОЗТ", "КОМАНД", "П933", "П931",
    "П962", "П9701", "П9711", "П101",  "П102", "П103", "П106",    "П107",     "П1210",  "ЭКСП", "П129",
    "ПРИБ", "АДМИН", "НАКС",  "ПРИБС", "РИСК", "ИНФЛ", "П146",    "СПОЖ",     "П140",   "НАЛЗ", "П137",
    "Н1",   "Н2",    "Н4",    "Н3",    "Н5",   "Н7",   "Н8",      "Н9",       "Н10",    "НДС"};
constexpr std::array<std::string_view, 99> kNamesG{
    "П11",       "П12",       "П14",       "П13",        "П15",     "П16",      "П17",     "П18",
    "П19",       "ВРЕМ",      "ЗИМА",      "ЛЕТО",       "П421A",   "П422А",    "П423А",   "П424А",
    "П425А",     "П925",      "П963",      "П351",       "П351У",   "П965",     "П968",    "П930",
    "КОМПОТВР",  "КОМПОТВР2", "ПЕРЕВОЗЛГ", "ПЕРЕВОЗЛГУ", "ПЕРЕВОЗ", "ПЕРЕВОЗТ", "КОМАНД",  "КОМАНДЛГ",
    "КОМАНДЛГУ", "П933",      "П975",      "П937П",      "П976",    "П932",     "П953",    "П957",
    "П958",      "П959",      "П960",      "П962",       "П962_2",  "П937",     "П966",    "П966У",
    "П972",      "П972У",     "П966П",     "П972П",      "П964",    "П969",     "П969У",   "П974",
    "П970",      "П971",      "П971У",     "П977",       "П101_1",  "П101_2",   "П101_3",  "П106",
    "П107",      "П108",      "П952П",     "П111",       "П1210",   "П121",     "ПРОЕКТР", "ЭКСП",
    "П102",      "П129",      "ВАУДИТ",    "П1258",      "ПРИБ",    "АДМИН",    "НАКС",    "ПРИБС",
    "РИСК",      "П131",      "П143",      "П144",       "ИНФЛ",    "П146",     "НАЛЗ",    "П137",
    "Н110",      "Н1",        "Н2",        "Н4",         "Н3",      "Н5",       "Н7",      "Н8",
    "Н9",        "Н10",       "НДС"};
constexpr std::array<std::string_view, 72> kNamesH{
    "П11",   "П12",      "П14",       "П13",      "П15",       "П16",    "П17",   "П18",    "П19",
    "ВРЕМ",  "ЗИМА",     "ЛЕТО",      "П421A",    "КОМПОТВР",  "П953",   "П957",  "П958",   "П959",
    "П960",  "П423А",    "ПЕРЕВОЗ",   "ПЕРЕВОЗТ", "ПЕРЕВОЗ42", "КОМАНД", "П424А", "П425А",  "П422А",
    "П975",  "П977",     "П925",      "П965",     "П930",      "П933",   "П937П", "П976",   "П932",
    "П962",  "П972П",    "П101_1",    "П101_2",   "П101_3",    "П106",   "П107",  "П108",   "П952П",
    "П111",  "П1210",    "П121",      "ПРОЕКТР",  "ЭКСП",      "П102",   "П129",  "ВАУДИТ", "АМОДЕЛЬ",
    "П1258", "ПРИБАВТО", "АДМИНАВТО", "РИСК",     "ИНФЛ",      "П146",   "П137",  "Н110",   "Н1",
    "Н2",    "Н4",       "Н3",        "Н5",       "Н7",        "Н8",     "Н9",    "Н10",    "НДС"};

using TSet = std::bitset<TInfoOfSostavSvod::kTaxSystemCount>;

TSet Systems(std::initializer_list<int> members) {
  TSet s;
  for (int m : members) s.set(static_cast<std::size_t>(m));
  return s;
}

bool StartsWith(std::string_view code, std::string_view prefix) {
  return code.substr(0, prefix.size()) == prefix;
}

bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (c == code) return true;
  return false;
}

bool IsSingleTax(std::string_view code) {
  return OneOf(code, {"Н1", "Н2", "Н3", "Н4", "Н5", "Н7", "Н8", "Н9", "Н10", "Н110"});
}

// The chapter index of a code. The rows the rules name fix most of them;
// the others follow the chapter their code belongs to.
int ChapterIndexOf(std::string_view code) {
  if (OneOf(code, {"П10", "П11", "П12", "П13", "П14", "П15", "П16", "П17", "П18", "П19", "П20"})) return 0;
  if (code == "ВРЕМ") return 1;
  if (OneOf(code, {"П101", "П101_1", "П101_2", "П101_3", "П102", "П103", "П106", "П107", "П108"})) return 3;
  if (code == "П111") return 4;
  if (OneOf(code, {"П1210", "П121", "ПРОЕКТР", "ЭКСП", "П129", "ВАУДИТ", "АМОДЕЛЬ", "П1258"})) return 5;
  if (StartsWith(code, "ПРИБ") || StartsWith(code, "АДМИН") ||
      OneOf(code, {"НАКС", "РИСК", "П131", "П143", "П144", "ИНФЛ", "П146"}))
    return 6;
  if (OneOf(code, {"СПОЖ", "КОММ", "КОМП_ПЕНС", "П140", "НАЛЗ", "П137"})) return 7;
  if (IsSingleTax(code) || code == "НДС" || code == "П170") return 8;
  return 2;
}

// The exchange codes the rules name; the others are made from the chapter
// and the digits of the code.
std::string ExchangeCodeOf(std::string_view code, int chapterIndex, TSostavSvodTable table) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kNamed{{
      {"П11", "Z1.1"},     {"П10", "Z1.99"},      {"ВРЕМ", "Z8.29"},       {"ЗИМА", "Z9.30"},
      {"ЛЕТО", "Z9.31"},   {"КОМПОТВР", "Z9.38"}, {"ПЕРЕВОЗЛ", "Z9.3900"}, {"ПЕРЕВОЗ", "Z9.39"},
      {"КОМАНД", "Z9.40"}, {"П974", "Z9.4813"},   {"П101", "Z10.49"},      {"ПРОЕКТР", "Z12.552"},
      {"ЭКСП", "Z12.56"},  {"ПРИБ", "Z13.58"},    {"АДМИН", "Z13.59"},     {"НАКС", "Z13.5900"},
      {"РИСК", "Z13.60"},  {"ИНФЛ", "Z13.61"},    {"Н1", "Z16.70"},        {"Н2", "Z16.71"},
      {"НДС", "Z16.68"},
  }};
  const bool later = table == TSostavSvodTable::G || table == TSostavSvodTable::H;
  // The single taxes of the later methods share one exchange code.
  if (later && IsSingleTax(code) && code != "Н110") return "Z15.148";
  for (const auto& [c, ibd] : kNamed)
    if (c == code) return std::string(ibd);
  static constexpr std::array<int, 10> kChapter{1, 8, 9, 10, 11, 12, 13, 14, 16, 15};
  std::string digits;
  for (char ch : code)
    if (ch >= '0' && ch <= '9') digits += ch;
  // Variants of one code ("П351У", "П966П") get a digit of their own.
  if (!digits.empty() && code.ends_with("У")) digits += "1";
  if (!digits.empty() && code.ends_with("П")) digits += "2";
  if (digits.empty()) digits = std::to_string(900 + static_cast<int>(code.size()));
  return "Z" + std::to_string(kChapter[static_cast<std::size_t>(chapterIndex)]) + "." + digits;
}

struct TNames {
  std::string_view code, ru, ua;
};
// Names of the items everybody knows; the others get a made-up name from
// their code (demo data of our own, not the rules' texts).
constexpr std::array<TNames, 24> kKnownNames{{
    {"ВРЕМ", "Временные здания и сооружения", "Тимчасові будівлі і споруди"},
    {"ЗИМА", "Дополнительные затраты при выполнении работ в зимний период",
     "Додаткові витрати при виконанні робіт у зимовий період"},
    {"ЛЕТО", "Дополнительные затраты при выполнении работ в летний период",
     "Додаткові витрати при виконанні робіт у літній період"},
    {"КОМПОТВР", "Компенсация потерь рабочего времени", "Компенсація втрат робочого часу"},
    {"КОМПОТВР2", "Компенсация потерь рабочего времени (вторая)", "Компенсація втрат робочого часу (друга)"},
    {"ПЕРЕВОЗЛ", "Перевозка работников", "Перевезення працівників"},
    {"ПЕРЕВОЗ", "Перевозка работников автотранспортом", "Перевезення працівників автотранспортом"},
    {"ПЕРЕВОЗТ", "Перевозка работников по тарифу", "Перевезення працівників за тарифом"},
    {"КОМАНД", "Командировочные расходы", "Витрати на відрядження"},
    {"ПРОЕКТР", "Проектные работы", "Проектні роботи"},
    {"ЭКСП", "Экспертиза проектной документации", "Експертиза проектної документації"},
    {"ПРИБ", "Сметная прибыль", "Кошторисний прибуток"},
    {"ПРИБП", "Сметная прибыль (прежняя форма)", "Кошторисний прибуток (попередня форма)"},
    {"АДМИН", "Административные расходы", "Адміністративні витрати"},
    {"АДМИНП", "Административные расходы (прежняя форма)", "Адміністративні витрати (попередня форма)"},
    {"ПРИБАВТО", "Сметная прибыль дорожных работ", "Кошторисний прибуток дорожніх робіт"},
    {"АДМИНАВТО", "Административные расходы дорожных работ", "Адміністративні витрати дорожніх робіт"},
    {"НАКС", "Накладные расходы", "Накладні витрати"},
    {"ПРИБС", "Прибыль субподрядчика", "Прибуток субпідрядника"},
    {"РИСК", "Средства на покрытие риска", "Кошти на покриття ризику"},
    {"ИНФЛ", "Средства на покрытие инфляции", "Кошти на покриття інфляції"},
    {"НДС", "Налог на добавленную стоимость", "Податок на додану вартість"},
    {"Н1", "Единый налог", "Єдиний податок"},
    {"П10", "Прочие работы подготовки территории", "Інші роботи підготовки території"},
}};

std::string Justification(TSostavSvodTable table, std::string_view code, bool ukrainian) {
  const bool profit = StartsWith(code, "ПРИБ") || StartsWith(code, "АДМИН");
  switch (table) {
    case TSostavSvodTable::A:
      return "ДБН Д.1.1-1-2000";
    case TSostavSvodTable::B:
      return "ВБН Д.1.1-3.1-2001";
    case TSostavSvodTable::C:
      return profit ? (ukrainian ? "Зміна № 6 ДБН Д.1.1-1-2000" : "Изменение № 6 ДБН Д.1.1-1-2000")
                    : "ВБН Д.1.1-3.1-2001";
    case TSostavSvodTable::D:
      return "ДСТУ Б Д.1.1-1:2013";
    case TSostavSvodTable::E:
      return "ВБН Д.1.1-3.1-2001, ДСТУ Б Д.1.1-1:2013";
    case TSostavSvodTable::F:
      return profit ? "ВБН Д.1.1-3.1-2001" : "ВБН Д.1.1-3.1-2001, ДСТУ Б Д.1.1-1:2013";
    case TSostavSvodTable::G:
      return ukrainian ? "Додаток 8, Настанова" : "Приложение 8, Руководство";
    case TSostavSvodTable::H:
      return ukrainian ? "Додаток 11, Методика" : "Приложение 11, Методика";
  }
  return {};
}

TInfoOfSostavSvod EntryOf(std::string_view code, TSostavSvodTable table) {
  TInfoOfSostavSvod e;
  e.VARNAME = std::string(code);
  e.chaper = static_cast<std::uint8_t>(ChapterIndexOf(code));
  e.IBD = ExchangeCodeOf(code, e.chaper, table);
  e.OBOSNOV = Justification(table, code, false);
  e.OBOSNOVUA = Justification(table, code, true);
  e.NAME = "Затраты " + std::string(code);
  e.NAMEUA = "Витрати " + std::string(code);
  for (const TNames& n : kKnownNames) {
    if (n.code != code) continue;
    e.NAME = std::string(n.ru);
    e.NAMEUA = std::string(n.ua);
  }
  e.tSelect = 5;
  e.PR = true;
  const auto works = [&e] {
    e.PR = false;
    e.GOR = e.STR = e.MNT = e.PNR = true;
  };
  if (code == "ВРЕМ") {
    e.tSelect = 0;
    e.CodSelect = 1;
    e.PR = false;
    e.STR = e.MNT = true;
  } else if (code == "ЗИМА" || code == "ЛЕТО") {
    e.tSelect = 0;
    e.CodSelect = code == "ЗИМА" ? 2 : 11;
    works();
  } else if (code == "КОМПОТВР" || code == "КОМПОТВР2") {
    e.tSelect = 3;
    e.CodRaschet = 8;
    e.Val = 2.8;
  } else if (code == "ПЕРЕВОЗЛ") {
    e.tSelect = 4;
    e.Val = 1.5;
  } else if (code == "ПЕРЕВОЗ" || code == "ПЕРЕВОЗТ" || code == "ПЕРЕВОЗ42") {
    e.tSelect = 3;
    e.CodRaschet = 9;
  } else if (code == "КОМАНД") {
    e.tSelect = 3;
    e.CodRaschet = 10;
  } else if (code == "П974") {
    e.tSelect = 6;
    e.Val = 1.0;
  } else if (code == "П101") {
    e.tSelect = 4;
    e.Val = 2.5;
  } else if (code == "П10") {
    e.tSelect = 3;
    e.CodRaschet = 31;
  } else if (code == "ПРОЕКТР") {
    e.tSelect = 2;
    e.CodSelect = 4;
  } else if (code == "ЭКСП") {
    e.tSelect = 2;
    e.CodSelect = 3;
  } else if (code == "ПРИБ" || code == "ПРИБП" || code == "ПРИБАВТО") {
    e.tSelect = 1;
    e.CodSelect = code == "ПРИБП" ? 10 : 5;
    works();
  } else if (code == "АДМИН" || code == "АДМИНП" || code == "АДМИНАВТО") {
    e.tSelect = 1;
    e.CodSelect = 6;
  } else if (code == "НАКС") {
    e.tSelect = 4;
    e.Val = 16.0;
    works();
  } else if (code == "РИСК" || code == "ИНФЛ") {
    e.tSelect = code == "РИСК" ? 0 : 3;
    e.CodSelect = code == "РИСК" ? 7 : 0;
    e.CodRaschet = code == "РИСК" ? 0 : 21;
    works();
    e.OB = e.PR = true;
  } else if (code == "НДС") {
    e.tSelect = 4;
    e.CodRaschet = 13;
    e.Val = 20.0;
    e.OB = true;
    e.DEF = true;
  } else if (IsSingleTax(code)) {
    e.tSelect = code == "Н1" ? 3 : 4;
    e.CodRaschet = 13;
    e.Val = code == "Н2" ? 6.0 : 0;
    e.DEF = true;
  }
  if (code == "П107" && table == TSostavSvodTable::F) {
    e.tSelect = 4;
    e.Val = 0.06;
  }
  // Taxation systems: one per single tax, the pairs the rules name, VAT
  // under the VAT payers' systems (and system 9 under the older rules).
  static constexpr std::array<std::pair<std::string_view, int>, 9> kSingleTaxSystem{
      {{"Н1", 4}, {"Н2", 2}, {"Н3", 3}, {"Н4", 5}, {"Н5", 6}, {"Н7", 7}, {"Н8", 8}, {"Н9", 9}, {"Н10", 10}}};
  for (const auto& [c, m] : kSingleTaxSystem)
    if (c == code) e.sysNalog = Systems({m});
  if (code == "Н110") e.sysNalog = Systems({5, 6});
  if (code == "КОММ") e.sysNalog = Systems({0, 1});
  if (code == "КОМП_ПЕНС") e.sysNalog = Systems({2, 3, 4});
  if (code == "НДС") {
    const bool older =
        table == TSostavSvodTable::A || table == TSostavSvodTable::B || table == TSostavSvodTable::C;
    e.sysNalog = older ? Systems({1, 2, 5, 8, 9}) : Systems({1, 2, 5, 8});
  }
  return e;
}

template <std::size_t N>
std::vector<TInfoOfSostavSvod> Build(const std::array<std::string_view, N>& names, TSostavSvodTable table) {
  std::vector<TInfoOfSostavSvod> rows;
  rows.reserve(N);
  for (std::string_view code : names) rows.push_back(EntryOf(code, table));
  return rows;
}

struct TCatalogs {
  std::array<std::vector<TInfoOfSostavSvod>, 8> tables;
  TCatalogs() {
    using T = TSostavSvodTable;
    tables[0] = Build(kNamesA, T::A);
    tables[1] = Build(kNamesBC, T::B);
    tables[2] = Build(kNamesBC, T::C);
    tables[3] = Build(kNamesD, T::D);
    tables[4] = Build(kNamesEF, T::E);
    tables[5] = Build(kNamesEF, T::F);
    tables[6] = Build(kNamesG, T::G);
    tables[7] = Build(kNamesH, T::H);
  }
};

const TCatalogs& Catalogs() {
  static const TCatalogs catalogs;
  return catalogs;
}

std::vector<TSostavSvodTable> TablesOfSet(int tableSet) {
  using T = TSostavSvodTable;
  switch (tableSet) {
    case 0:
      return {T::A, T::B, T::C};
    case 1:
      return {T::D, T::F, T::E};
    case 11:
      return {T::H};
    default:
      return {T::G, T::F, T::E};
  }
}

template <typename Match>
const TInfoOfSostavSvod* Find(int tableSet, Match match) {
  for (TSostavSvodTable t : TablesOfSet(tableSet))
    for (const TInfoOfSostavSvod& e : SostavSvodCatalog(t))
      if (match(e)) return &e;
  return nullptr;
}

}  // namespace

const std::vector<TInfoOfSostavSvod>& SostavSvodCatalog(TSostavSvodTable table) {
  return Catalogs().tables[static_cast<std::size_t>(table)];
}

const TInfoOfSostavSvod* FindCatalogEntryByCode(std::string_view varName, int tableSet) {
  return Find(tableSet, [varName](const TInfoOfSostavSvod& e) { return e.VARNAME == varName; });
}

const TInfoOfSostavSvod* FindCatalogEntryByIbd(std::string_view ibd, int tableSet) {
  return Find(tableSet, [ibd](const TInfoOfSostavSvod& e) { return e.IBD == ibd; });
}

int CatalogSetOfPricingMethod(int pricingMethod) {
  switch (pricingMethod) {
    case 0:
      return 1;
    case 2:
      return 11;
    default:
      return 10;
  }
}

void AddCatalogTo(TCollectionOfSostavSvod& list, TSostavSvodTable table) {
  for (const TInfoOfSostavSvod& e : SostavSvodCatalog(table)) list.AddInfo(e);
}

}  // namespace orven
