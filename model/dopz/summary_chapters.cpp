#include "model/dopz/summary_chapters.h"

#include <array>

namespace orven {

int ChapterIndexToSummaryChapter(int chapterIndex, int totalsChapter) {
  if (totalsChapter == 14) {
    static constexpr std::array<int, 10> kRailway{1, 11, 12, 13, 14, 15, 16, 16, 16, 17};
    return chapterIndex >= 0 && chapterIndex <= 9 ? kRailway[static_cast<std::size_t>(chapterIndex)] : 17;
  }
  static constexpr std::array<int, 10> kOthers{1, 9, 10, 11, 12, 13, 14, 14, 14, 15};
  return chapterIndex >= 0 && chapterIndex <= 9 ? kOthers[static_cast<std::size_t>(chapterIndex)] : 10;
}

void AddChapterGroupRow(TArrayOfTListChapter& table, std::uint16_t chapters, std::string_view nameRu,
                        std::string_view nameUa, std::string_view label) {
  table.push_back(
      {chapters, std::string(nameRu), std::string(label), std::string(nameUa), std::string(label)});
}

namespace {

struct TRowText {
  const char* label;
  const char* ru;
  const char* ua;
};

// The general table, by chapter index.
constexpr std::array<TRowText, 10> kGeneral{{
    {"Глава 1", "Подготовка территории строительства", "Підготовка території будівництва"},
    {"Глава 8", "Временные здания и сооружения", "Тимчасові будівлі і споруди"},
    {"Глава 9", "Средства на прочие работы и затраты", "Кошти на інші роботи і витрати"},
    {"Глава 10", "Содержание службы заказчика и инжиниринговые услуги",
     "Утримання служб замовника та інжинірінгові послуги"},
    {"Глава 11", "Подготовка эксплуатационных кадров", "Підготовка експлуатаційних кадрів"},
    {"Глава 12", "Проектные, изыскательские работы, экспертиза и авторский надзор",
     "Проектні, вишукувальні роботи, експертиза та авторський нагляд"},
    {"", "Прибыль, административные расходы, риски, инфляция",
     "Прибуток, адміністративні витрати, ризик, інфляція"},
    {"", "Налоги, сборы, обязательные платежи, кроме исчисляемых от объёма реализации продукции",
     "Податки, збори, обов`язкові платежі - крім таких, що нараховуються від обсягу реалізації продукції"},
    {"", "Налоги, исчисляемые от объёма реализации продукции",
     "Податки, що нараховуються від обсягу реалізації продукції"},
    {"", "Стоимостные показатели", "Суми за підсумком зведеного кошторисного розрахунку"},
}};

struct TRowChange {
  int index;
  const char* ru;  // nullptr: as the general table
  const char* ua;
};

TArrayOfTListChapter Build(std::initializer_list<TRowChange> changes, const char* const* labels = nullptr,
                           int withoutIndex = -1) {
  TArrayOfTListChapter table;
  for (int i = 0; i < static_cast<int>(kGeneral.size()); ++i) {
    if (i == withoutIndex) continue;
    TRowText row = kGeneral[static_cast<std::size_t>(i)];
    for (const TRowChange& c : changes) {
      if (c.index != i) continue;
      if (c.ru) row.ru = c.ru;
      if (c.ua) row.ua = c.ua;
    }
    if (labels && labels[i]) row.label = labels[i];
    AddChapterGroupRow(table, static_cast<std::uint16_t>(1u << i), row.ru, row.ua, row.label);
  }
  return table;
}

constexpr const char* kMiningIndex0Ru = "Подготовка территории к проведению ремонтных работ";
constexpr const char* kMiningIndex0Ua = "Підготовка території до проведення ремонтних робіт";
constexpr const char* kMiningIndex3Ru = "Содержание технической службы заказчика";
constexpr const char* kMiningIndex3Ua = "Утримання технічної служби замовника";
constexpr const char* kDesignSupervisionRu = "Проектно-изыскательские работы и авторский надзор";
constexpr const char* kDesignSupervisionUa = "Проектно-вишукувальні роботи та авторський нагляд";

struct TTables {
  // In the order they are built at start.
  TArrayOfTListChapter v1, v3, v4, v6, v2, v5;
  TTables() {
    v1 = Build({});
    static constexpr const char* kRailwayLabels[10] = {nullptr,    "Глава 10", "Глава 11", "Глава 12",
                                                       "Глава 13", "Глава 14", nullptr,    nullptr,
                                                       nullptr,    nullptr};
    v3 = Build({{3, "Содержание службы заказчика", "Утримання служб замовника"},
                {5, kDesignSupervisionRu, kDesignSupervisionUa}},
               kRailwayLabels);
    v4 = Build({{0, "Подготовка территории строительства, реконструкции и ремонта",
                 "Підготовка території будівництва, реконструкції і ремонтів"},
                {3, "Содержание службы заказчика", "Утримання служб замовника"},
                {5, kDesignSupervisionRu, "Проєктно-вишукувальні роботи та авторський нагляд"}});
    v6 = Build({{0, kMiningIndex0Ru, kMiningIndex0Ua},
                {3, kMiningIndex3Ru, kMiningIndex3Ua},
                {5, kDesignSupervisionRu, kDesignSupervisionUa}});
    // As the mining table without index 4; the Ukrainian name of index 5
    // is kept as the program has always shown it.
    v2 = Build({{0, kMiningIndex0Ru, kMiningIndex0Ua},
                {3, kMiningIndex3Ru, kMiningIndex3Ua},
                {5, kDesignSupervisionRu, "роектно-вишукувальні роботи та авторський нагляд"}},
               nullptr, 4);
    v5 = Build({{0, "Подготовка территории", "Підготовка території"},
                {3, "Содержание службы заказчика и инжиниринговые услуги",
                 "Утримання служби замовника та інжинірінгові послуги"},
                {5, nullptr, "Проєктні, вишукувальні роботи, експертиза та авторський нагляд"}});
  }
};

const TTables& Tables() {
  static const TTables tables;
  return tables;
}

}  // namespace

const TArrayOfTListChapter& ChapterGroupTable(TChapterGroupVariant variant) {
  const TTables& t = Tables();
  switch (variant) {
    case TChapterGroupVariant::Housing:
      return t.v2;
    case TChapterGroupVariant::Railway:
      return t.v3;
    case TChapterGroupVariant::Road:
      return t.v4;
    case TChapterGroupVariant::RoadMethod2:
      return t.v5;
    case TChapterGroupVariant::Mining:
      return t.v6;
    case TChapterGroupVariant::General:
      break;
  }
  return t.v1;
}

const TRecItemsListChapter* FindChapterGroupRow(const TArrayOfTListChapter& table, int chapterIndex) {
  if (chapterIndex < 0 || chapterIndex > 15) return nullptr;
  for (const TRecItemsListChapter& row : table)
    if ((row.chapters >> chapterIndex) & 1u) return &row;
  return nullptr;
}

}  // namespace orven
