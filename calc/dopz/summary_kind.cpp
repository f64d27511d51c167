#include "calc/dopz/summary_kind.h"

#include <iterator>

#include "model/dopz/summary_chapters.h"
#include "platform/text/ui_language.h"

namespace orven {

// The full chapter name of a column: current names, and the older edition
// where it differs (nullptr: the same).
struct TCellRow {
  const char* ru;
  const char* ua;
  const char* olderRu;
  const char* olderUa;
};

namespace {

constexpr TCellRow kCapCells[] = {
    {"Глава 1. Подготовка территории строительства", "Глава 1. Підготовка території будівництва", nullptr,
     nullptr},
    {"Глава 2. Объекты основного назначения", "Глава 2. Об`єкти основного призначення", nullptr, nullptr},
    {"Глава 3. Объекты подсобного и обслуживающего назначения",
     "Глава 3. Об`єкти підсобного та обслуговуючого призначення", nullptr, nullptr},
    {"Глава 4. Объекты энергетического хозяйства", "Глава 4. Об`єкти енергетичного господарства", nullptr,
     nullptr},
    {"Глава 5. Объекты транспортного хозяйства и связи",
     "Глава 5. Об`єкти транспортного господарства і зв`язку", nullptr, nullptr},
    {"Глава 6. Наружные сети и сооружения водоснабжения, канализации, тепло. и газоснабжения",
     "Глава 6. Зовнішні мережі і споруди водопостачання, каналізації, теплопостачання та газопостачання",
     nullptr,
     "Глава 6. Зовнішні мережі і споруди водопостачання, каналізації, теплопостачання і газопостачання"},
    {"Глава 7. Благоустройство и озеленение территории", "Глава 7. Благоустрій та озеленення території",
     nullptr, "Глава 7. Благоустрій і озеленення території"},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 8. Временные здания и сооружения", "Глава 8. Тимчасові будівлі і споруди", nullptr, nullptr},
    {"Глава 9. Прочие работы и затраты", "Глава 9. Інші роботи та витрати",
     "Глава 9. Средства на прочие работы и затраты", "Глава 9. Кошти на інші роботи і витрати"},
    {"Глава 10. Содержание службы заказчика и инжиниринговые услуги",
     "Глава 10. Утримання служб замовника та інжинірінгові послуги", "Глава 10. Содержание службы заказчика",
     "Глава 10. Утримання служб замовника"},
    {"Глава 11. Подготовка эксплуатационных кадров", "Глава 11. Підготовка експлуатаційних кадрів", nullptr,
     nullptr},
    {"Глава 12. Проектные, изыскательские работы, экспертиза и авторский надзор",
     "Глава 12. Проектні, вишукувальні роботи, експертиза та авторський нагляд",
     "Глава 12. Проектно - изыскательские работы и авторский надзор",
     "Глава 12. Проектно - вишукувальні роботи i авторський нагляд"},
    {"Раздел Б. Дополнительные затраты", "Роздiл Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Роздiл B. Кошториснi показники", nullptr, nullptr},
};
constexpr TCellRow kAutoCells[] = {
    {"Глава 1. Подготовка территории", "Глава 1. Підготовка території", nullptr, nullptr},
    {"Глава 2. Земляное полотно", "Глава 2. Земляне полотно", nullptr, nullptr},
    {"Глава 3. Транспортные сооружения", "Глава 3. Транспортні споруди", "Глава 3. Искусственные сооружения",
     "Глава 3. Штучні споруди"},
    {"Глава 4. Дорожная одежда", "Глава 4. Дорожній одяг", nullptr, nullptr},
    {"Глава 5. Здания и сооружения дорожной и автотранспортной служб",
     "Глава 5. Будівлі та споруди дорожньої та автотранспортної служб", nullptr, nullptr},
    {"Глава 6. Пересечения и примыкания", "Глава 6. Пересічення та примикання", nullptr, nullptr},
    {"Глава 7. Обустройство и обстановка дороги", "Глава 7. Облаштування та обстановка дороги", nullptr,
     nullptr},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 8. Временные здания и сооружения", "Глава 8. Тимчасові будівлі і споруди", nullptr, nullptr},
    {"Глава 9. Средства на прочие работы и затраты", "Глава 9. Кошти на інші роботи і витрати", nullptr,
     nullptr},
    {"Глава 10. Содержание службы заказчика и инжиниринговые услуги",
     "Глава 10. Утримання служби замовника та інжинірінгові послуги", "Глава 10. Содержание службы заказчика",
     "Глава 10. Утримання служб замовника"},
    {"Глава 11. Подготовка эксплуатационных кадров", "Глава 11. Підготовка експлуатаційних кадрів", nullptr,
     nullptr},
    {"Глава 12. Проектные, изыскательские работы, экспертиза и авторский надзор",
     "Глава 12. Проєктні, вишукувальні роботи, експертиза та авторський нагляд",
     "Глава 12. Проектно - изыскательские работы и авторский надзор",
     "Глава 12. Проектно - вишукувальні роботи i авторський нагляд"},
    {"Раздел Б. Дополнительные затраты", "Роздiл Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Роздiл B. Кошториснi показники", nullptr, nullptr},
};
constexpr TCellRow kAutoSodCells[] = {
    {"Глава 1. Подготовка территории", "Глава 1. Підготовка території", nullptr, nullptr},
    {"Глава 2. Земляное полотно", "Глава 2. Земляне полотно", nullptr, nullptr},
    {"Глава 3. Транспортные сооружения", "Глава 3. Транспортні споруди", "Глава 3. Искусственные сооружения",
     "Глава 3. Штучні споруди"},
    {"Глава 4. Дорожная одежда", "Глава 4. Дорожній одяг", nullptr, nullptr},
    {"Глава 5. Эксплуатационное содержание", "Глава 5. Експлуатаційне утримання", nullptr, nullptr},
    {"Глава 6. Пересечения и примыкания", "Глава 6. Пересічення та примикання", nullptr, nullptr},
    {"Глава 7. Обустройство и обстановка дороги", "Глава 7. Облаштування та обстановка дороги", nullptr,
     nullptr},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 8. Временные здания и сооружения", "Глава 8. Тимчасові будівлі і споруди", nullptr, nullptr},
    {"Глава 9. Средства на прочие работы и затраты", "Глава 9. Кошти на інші роботи і витрати", nullptr,
     nullptr},
    {"Глава 10. Содержание службы заказчика и инжиниринговые услуги",
     "Глава 10. Утримання служби замовника та інжинірінгові послуги", "Глава 10. Содержание службы заказчика",
     "Глава 10. Утримання служб замовника"},
    {"Глава 11. Подготовка эксплуатационных кадров", "Глава 11. Підготовка експлуатаційних кадрів", nullptr,
     nullptr},
    {"Глава 12. Проектные, изыскательские работы, экспертиза и авторский надзор",
     "Глава 12. Проєктні, вишукувальні роботи, експертиза та авторський нагляд",
     "Глава 12. Проектно - изыскательские работы и авторский надзор",
     "Глава 12. Проектно - вишукувальні роботи i авторський нагляд"},
    {"Раздел Б. Дополнительные затраты", "Роздiл Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Роздiл B. Кошториснi показники", nullptr, nullptr},
};
constexpr TCellRow kZKHCells[] = {
    {"Глава 1. Подготовка территории к проведению ремонтных работ",
     "Глава 1. Підготовка території до проведення ремонтних робіт", nullptr, nullptr},
    {"Глава 2. Основные объекты ремонта", "Глава 2. Основні об`єкти ремонту", nullptr, nullptr},
    {"Глава 3. Ремонт объектов подсобного и обслуживающего назначения",
     "Глава 3. Ремонт об`єктів підсобного та обслуговуючого призначення", nullptr, nullptr},
    {"Глава 4. Ремонт объектов энергетического хозяйства",
     "Глава 4. Ремонт об`єктів енергетичного господарства", nullptr, nullptr},
    {"Глава 5. Ремонт объектов транспортного хозяйства и связи",
     "Глава 5. Ремонт об`єктів транспортного господарства та зв`язку", nullptr, nullptr},
    {"Глава 6. Ремонт наружных сетей и сооружений водоснабжения, канализации, тепло. и газоснабжения",
     "Глава 6. Ремонт зовнішніх мереж та споруд водопостачання, каналізації, теплопостачання та "
     "газопостачання",
     nullptr, nullptr},
    {"Глава 7. Не определяется и не используется", "Глава 7. Не визначається і не застосовується", nullptr,
     nullptr},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 8. Временные здания и сооружения", "Глава 8. Тимчасові будівлі і споруди", nullptr, nullptr},
    {"Глава 9. Средства на прочие работы и затраты", "Глава 9. Кошти на інші роботи і витрати", nullptr,
     nullptr},
    {"Глава 10. Содержание службы заказчика", "Глава 10. Утримання служб замовника", nullptr, nullptr},
    {"Глава 11. Не определяется и не используется", "Глава 11. Не визначається і не застосовується", nullptr,
     nullptr},
    {"Глава 12. Проектно - изыскательские работы и авторский надзор",
     "Глава 12. Проектно - вишукувальні роботи i авторський нагляд", nullptr, nullptr},
    {"Раздел Б. Дополнительные затраты", "Роздiл Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Роздiл B. Кошториснi показники", nullptr, nullptr},
};
constexpr TCellRow kMinPromCells[] = {
    {"Глава 1. Подготовка территории к проведению ремонтных работ",
     "Глава 1. Підготовка території до проведення ремонтних робіт", nullptr, nullptr},
    {"Глава 2. Основные объекты ремонта", "Глава 2. Основні об`єкти ремонту", nullptr, nullptr},
    {"Глава 3. Ремонт объектов подсобного и обслуживающего назначения",
     "Глава 3. Ремонт об`єктів підсобного та обслуговуючого призначення", nullptr, nullptr},
    {"Глава 4. Ремонт объектов энергетического хозяйства",
     "Глава 4. Ремонт об`єктів енергетичного господарства", nullptr, nullptr},
    {"Глава 5. Ремонт объектов транспортного хозяйства и связи",
     "Глава 5. Ремонт об`єктів транспортного господарства та зв`язку", nullptr, nullptr},
    {"Глава 6. Ремонт наружных сетей и сооружений водоснабжения, канализации, тепло. и газоснабжения",
     "Глава 6. Ремонт зовнішніх мереж та споруд водопостачання, каналізації, теплопостачання та "
     "газопостачання",
     nullptr, nullptr},
    {"Глава 7. Благоустройство и озеленение территории", "Глава 7. Благоустрій та озеленення території",
     nullptr, nullptr},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 8. Временные здания и сооружения", "Глава 8. Тимчасові будівлі і споруди", nullptr, nullptr},
    {"Глава 9. Средства на прочие работы и затраты", "Глава 9. Кошти на інші роботи і витрати", nullptr,
     nullptr},
    {"Глава 10. Содержание технической службы заказчика", "Глава 10. Утримання технічної служби замовника",
     nullptr, nullptr},
    {"Глава 11. Не определяется и не используется", "Глава 11. Не визначається і не застосовується", nullptr,
     nullptr},
    {"Глава 12. Проектно - изыскательские работы и авторский надзор",
     "Глава 12. Проектно - вишукувальні роботи i авторський нагляд", nullptr, nullptr},
    {"Раздел Б. Дополнительные затраты", "Роздiл Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Роздiл B. Кошториснi показники", nullptr, nullptr},
};
constexpr TCellRow kZhelezoCells[] = {
    {"Глава 1. Подготовка территории строительства", "Глава 1. Підготовка території будівництва", nullptr,
     nullptr},
    {"Глава 2. Земляное полотно", "Глава 2. Земляне полотно", nullptr, nullptr},
    {"Глава 3. Искусственные сооружения", "Глава 3. Штучні споруди", nullptr, nullptr},
    {"Глава 4. Верхнее строение железнодорожного пути", "Глава 4. Верхня будова залізничної колії", nullptr,
     nullptr},
    {"Глава 5. Устройства связи, сигнализации, централизации и блокировки",
     "Глава 5. Засоби зв'язку, сигналізації, централізації та блокування", nullptr, nullptr},
    {"Глава 6. Здания и сооружения производственные и служебные",
     "Глава 6. Будови і споруди виробничі та службові", nullptr, nullptr},
    {"Глава 7. Энергетическое хозяйство", "Глава 7. Енергетичне господарство", nullptr, nullptr},
    {"Глава 8. Водоснабжение, канализация, теплофикация и газоснабжение",
     "Глава 8. Водопостачання, каналізація, теплофікація, і газопостачання", nullptr, nullptr},
    {"Глава 9. Эксплуатационный инвентарь и инструмент общего назначения",
     "Глава 9. Експлуатаційний інвентар та інструмент загального користування", nullptr, nullptr},
    {"Доп. Зт. Дополнительные затраты СМР", "Доп. Зт. Додатковi витрати БМР", nullptr, nullptr},
    {"Глава 10. Временные здания и сооружения", "Глава 10. Тимчасові будівлі та споруди", nullptr, nullptr},
    {"Глава 11. Средства на прочие работы и затраты", "Глава 11. Кошти на інші роботи і витрати", nullptr,
     nullptr},
    {"Глава 12. Содержание службы заказчика", "Глава 12. Утримання служб замовника", nullptr, nullptr},
    {"Глава 13. Подготовка эксплуатационных кадров", "Глава 13. Підготовка експлуатаційних кадрів", nullptr,
     nullptr},
    {"Глава 14. Проектно - изыскательские работы и авторский надзор",
     "Глава 14. Проектно - вишукувальні роботи i авторський нагляд", nullptr, nullptr},
    {"Раздел Б. Дополнительные затраты", "Раздел Б. Додатковi витрати", nullptr, nullptr},
    {"Раздел B. Стоимостные показатели", "Раздел B. Кошториснi показники", nullptr, nullptr},
};

}  // namespace

// Which edition value asks for a kind's current chapter names.
enum class TEditionRule { kAnyNonNegative, kFromOne, kOnlyTwo };

struct TSevenChapterKindRow {
  int Number;
  bool RunningTotalsPo;
  TEditionRule Edition;
  const TCellRow* Cells;
  std::size_t CellCount;
};

namespace {

constexpr TSevenChapterKindRow kSevenChapterKinds[] = {
    {0, false, TEditionRule::kFromOne, kCapCells, std::size(kCapCells)},
    {2, false, TEditionRule::kOnlyTwo, kAutoCells, std::size(kAutoCells)},
    {3, true, TEditionRule::kAnyNonNegative, kZKHCells, std::size(kZKHCells)},
    {5, true, TEditionRule::kAnyNonNegative, kMinPromCells, std::size(kMinPromCells)},
    {6, true, TEditionRule::kOnlyTwo, kAutoSodCells, std::size(kAutoSodCells)},
};

const TSevenChapterKindRow* SevenChapterKindRow(int number) {
  for (const TSevenChapterKindRow& r : kSevenChapterKinds)
    if (r.Number == number) return &r;
  return &kSevenChapterKinds[0];
}

std::string N(int n) { return std::to_string(n); }

std::string Cell(const TCellRow* rows, std::size_t count, int languageRow, int column, bool current) {
  if (column < 1 || static_cast<std::size_t>(column) > count) return {};
  const TCellRow& r = rows[column - 1];
  const char* ru = !current && r.olderRu ? r.olderRu : r.ru;
  const char* ua = !current && r.olderUa ? r.olderUa : r.ua;
  return languageRow == 1 ? ua : ru;
}

// Captions of total lines: a chapter's total, or a running total over
// chapters 1..n.
std::string ChapterTotalCaption(int chapter) {
  return UiLanguage() == 1 ? "Всього по главі " + N(chapter) : "Всего по главе " + N(chapter);
}
// The wording of a running total: "по главах" or "за главами" in
// Ukrainian, "Всего" or "Итого" in Russian.
struct TRunningWording {
  bool po = false;
  bool vsego = false;
};
std::string RunningTotalCaption(int last, TRunningWording wording) {
  if (UiLanguage() == 1) return (wording.po ? "Разом по главах 1-" : "Разом за главами 1-") + N(last);
  return (wording.vsego ? "Всего по главам 1-" : "Итого по главам 1-") + N(last);
}
std::string AdditionalCostsCaption() {
  return UiLanguage() == 1 ? "Всього дод. витрат БМР" : "Всего доп. затрат СМР";
}
std::string PartBCaption() { return UiLanguage() == 1 ? "Разом за розділом Б" : "Итого по разделу Б"; }

std::string ShortTitle(int chapter) { return chapter < 10 ? "Глава  " + N(chapter) : "Глава " + N(chapter); }

}  // namespace

// ---- the base ---------------------------------------------------------------------

TListVar TTipSvCom::GetChapterVarList(int) const { return {}; }
std::string TTipSvCom::GetChapterTotalName(int) const { return {}; }
std::string TTipSvCom::GetRunningTotalName(int) const { return {}; }
std::string TTipSvCom::GetChapterCode(int) const { return {}; }
TListVar TTipSvCom::GetRowVarList(int) const { return {}; }
std::string TTipSvCom::GetChapterTotalCaption(int) const { return {}; }
std::string TTipSvCom::GetChapterTitle(int) const { return {}; }
std::string TTipSvCom::GetCellText(int, int, int) const { return {}; }

int TTipSvCom::MapChapterToColumn(int n) const {
  if (n >= 1 && n <= 7) return n;
  return n == 8 ? 7 : n - 1;
}

int TTipSvCom::MapChapterIndex(int n) const {
  if (n <= AdditionalCostsPosition) return n;
  if (n <= LastPosition) return n - 1;
  return n;
}

// ---- the seven-chapter kinds -------------------------------------------------------

TTipSvSevenChapters::TTipSvSevenChapters(int kindNumber) : row_(SevenChapterKindRow(kindNumber)) {
  FirstVarIndex = 1;
  LastVarIndex = 20;
  FirstTitleIndex = 1;
  LastTitleIndex = 15;
  LastPosition = 13;
  ObjectChapters = 7;
  AdditionalCostsPosition = 8;
  OtherWorksPosition = 10;
  OtherWorksPosition2 = 10;
}

TListVar TTipSvSevenChapters::GetChapterVarList(int index) const {
  if (index >= 1 && index <= 7) return {"Г" + N(index), index};
  switch (index) {
    case 8:
      return {"Итог1_7", 8};
    case 9:
      return {"Итог_ДОП", 8};
    case 20:
      return {"Итог_Б", 14};
    default:
      break;
  }
  // 10 "Г8" 9, 11 "Итог1_8" 10, 12 "Г9" 10, ... 19 "Итог1_12" 14.
  if (index >= 10 && index <= 19) {
    const int chapter = 8 + (index - 10) / 2;
    return index % 2 == 0 ? TListVar{"Г" + N(chapter), chapter + 1}
                          : TListVar{"Итог1_" + N(chapter), chapter + 2};
  }
  return {};
}

std::string TTipSvSevenChapters::GetChapterTotalName(int number) const {
  if (number >= 1 && number <= 7) return "Г" + N(number);
  if (number == 8) return "Итог_ДОП";
  if (number >= 9 && number <= 13) return "Г" + N(number - 1);
  if (number == 14) return "ИТОГ_Б";
  if (number == 15) return "ИТОГ_В";
  return {};
}

std::string TTipSvSevenChapters::GetRunningTotalName(int number) const {
  if (number == 7 || number == 8) return "Итог1_" + N(number);
  if (number >= 9 && number <= 13) return "Итог1_" + N(number - 1);
  return {};
}

std::string TTipSvSevenChapters::GetChapterCode(int number) const {
  return number >= 1 && number <= 13 ? GetChapterTotalName(number) : std::string();
}

TListVar TTipSvSevenChapters::GetRowVarList(int rowType) const {
  if (rowType >= 9 && rowType <= 13) return {"Г" + N(rowType - 1), rowType};
  return {};
}

std::string TTipSvSevenChapters::GetChapterTotalCaption(int index) const {
  if (index >= 1 && index <= 7) return ChapterTotalCaption(index);
  switch (index) {
    case 8:
      return RunningTotalCaption(7, {.po = RunningTotalsPo()});
    case 9:
      return AdditionalCostsCaption();
    case 13:
      return RunningTotalCaption(9, {.po = RunningTotalsPo(), .vsego = true});
    case 20:
      return PartBCaption();
    default:
      break;
  }
  if (index >= 10 && index <= 19) {
    const int chapter = 8 + (index - 10) / 2;
    return index % 2 == 0 ? ChapterTotalCaption(chapter)
                          : RunningTotalCaption(chapter, {.po = RunningTotalsPo()});
  }
  return {};
}

std::string TTipSvSevenChapters::GetChapterTitle(int index) const {
  if (index >= 1 && index <= 7) return ShortTitle(index);
  if (index == 8) return "Доп.Зт.";
  if (index >= 9 && index <= 13) return ShortTitle(index - 1);
  if (index == 14) return "Разд.Б";
  if (index == 15) return "Разд.В";
  return {};
}

int TTipSvSevenChapters::KindNumber() const { return row_->Number; }

bool TTipSvSevenChapters::RunningTotalsPo() const { return row_->RunningTotalsPo; }

bool TTipSvSevenChapters::CurrentEdition(int edition) const {
  switch (row_->Edition) {
    case TEditionRule::kFromOne:
      return edition >= 1;
    case TEditionRule::kOnlyTwo:
      return edition == 2;
    default:
      return edition >= 0;
  }
}

std::string TTipSvSevenChapters::GetCellText(int languageRow, int column, int edition) const {
  return Cell(row_->Cells, row_->CellCount, languageRow, column, CurrentEdition(edition));
}

int TTipSvSevenChapters::MapChapterToColumn(int n) const { return TTipSvCom::MapChapterToColumn(n); }

// ---- the railway kind --------------------------------------------------------------

TTipSvZhelezo::TTipSvZhelezo() {
  FirstVarIndex = 1;
  LastVarIndex = 22;
  FirstTitleIndex = 1;
  LastTitleIndex = 17;
  LastPosition = 15;
  ObjectChapters = 9;
  AdditionalCostsPosition = 10;
  OtherWorksPosition = 12;
  OtherWorksPosition2 = 12;
}

TListVar TTipSvZhelezo::GetChapterVarList(int index) const {
  if (index >= 1 && index <= 9) return {"Г" + N(index), index};
  switch (index) {
    case 10:
      return {"Итог1_9", 10};
    case 11:
      return {"Итог_ДОП", 10};
    case 22:
      return {"Итог_Б", 16};
    default:
      break;
  }
  // 12 "Г10" 11, 13 "Итог1_10" 12, ... 21 "Итог1_14" 16.
  if (index >= 12 && index <= 21) {
    const int chapter = 10 + (index - 12) / 2;
    return index % 2 == 0 ? TListVar{"Г" + N(chapter), chapter + 1}
                          : TListVar{"Итог1_" + N(chapter), chapter + 2};
  }
  return {};
}

std::string TTipSvZhelezo::GetChapterTotalName(int number) const {
  if (number >= 1 && number <= 9) return "Г" + N(number);
  if (number == 10) return "Итог_ДОП";
  if (number >= 11 && number <= 15) return "Г" + N(number - 1);
  if (number == 16) return "ИТОГ_Б";
  if (number == 17) return "ИТОГ_В";
  return {};
}

std::string TTipSvZhelezo::GetRunningTotalName(int number) const {
  if (number == 9 || number == 10) return "Итог1_" + N(number);
  if (number >= 11 && number <= 15) return "Итог1_" + N(number - 1);
  return {};
}

std::string TTipSvZhelezo::GetChapterCode(int number) const {
  return number >= 1 && number <= 15 ? GetChapterTotalName(number) : std::string();
}

TListVar TTipSvZhelezo::GetRowVarList(int rowType) const {
  if (rowType >= 11 && rowType <= 15) return {"Г" + N(rowType - 1), rowType};
  return {};
}

std::string TTipSvZhelezo::GetChapterTotalCaption(int index) const {
  if (index >= 1 && index <= 9) return ChapterTotalCaption(index);
  switch (index) {
    case 10:
      return RunningTotalCaption(9, {});
    case 11:
      return AdditionalCostsCaption();
    case 15:
      return RunningTotalCaption(11, {.vsego = true});
    case 22:
      return PartBCaption();
    default:
      break;
  }
  if (index >= 12 && index <= 21) {
    const int chapter = 10 + (index - 12) / 2;
    return index % 2 == 0 ? ChapterTotalCaption(chapter) : RunningTotalCaption(chapter, {});
  }
  return {};
}

std::string TTipSvZhelezo::GetChapterTitle(int index) const {
  if (index >= 1 && index <= 9) return ShortTitle(index);
  switch (index) {
    case 10:
      return "Доп.Зт.";
    case 11:
    case 12:
    case 13:
      return ShortTitle(index - 1);
    // The two last chapters keep the double blank of the short chapters.
    case 14:
      return "Глава  13";
    case 15:
      return "Глава  14";
    case 16:
      return "Разд.Б";
    case 17:
      return "Разд.В";
    default:
      return {};
  }
}

std::string TTipSvZhelezo::GetCellText(int languageRow, int column, int) const {
  return Cell(kZhelezoCells, std::size(kZhelezoCells), languageRow, column, true);
}

int TTipSvZhelezo::MapChapterToColumn(int n) const {
  if (n >= 1 && n <= 7) return n;
  if (n == 8 || n == 9) return 7;
  return n - 3;
}

// ---- plain functions ---------------------------------------------------------------

std::unique_ptr<TTipSvCom> NewSummaryKind(std::int32_t kindNumber) {
  switch (kindNumber) {
    case 1:
      return std::make_unique<TTipSvZhelezo>();
    default:
      return std::make_unique<TTipSvSevenChapters>(kindNumber);
  }
}

int GetTotalsChapterOfKindNumber(std::int32_t kindNumber) { return kindNumber == 1 ? 14 : 9; }

int GetTotalsChapterOfKind(const TTipSvCom& kind) { return GetTotalsChapterOfKindNumber(kind.KindNumber()); }

int ConvertChapterNumber(std::int32_t f, std::int32_t g, int k) {
  const auto ordinary = [](std::int32_t n) { return n == 0 || n == 2 || n == 5 || n == 6; };
  if (ordinary(f) && ordinary(g)) return k;
  if (f == 1) {
    if (ordinary(g)) {
      if (k >= 2 && k <= 4) return 2;
      if (k == 6) return 3;
      if (k == 7) return 4;
      if (k >= 8 && k <= 17) return k - 2;
      return k;
    }
    if (g == 3) {
      if (k >= 2 && k <= 4) return 2;
      if (k >= 5 && k <= 7) return 3;
      if (k >= 8 && k <= 12) return k - 4;
      if (k == 13 || k == 14) return 9;
      if (k >= 15 && k <= 17) return k - 5;
    }
    return k;
  }
  if (f == 3) {
    if (ordinary(g)) {
      if (k >= 4 && k <= 9) return k + 2;
      if (k >= 10 && k <= 12) return k + 3;
      return k;
    }
    if (g == 1) {
      if (k == 3) return 6;
      if (k >= 4 && k <= 9) return k + 4;
      if (k >= 10 && k <= 12) return k + 5;
    }
    return k;
  }
  if (ordinary(f)) {
    if (g == 1) {
      if (k == 3) return 6;
      if (k == 4) return 7;
      if (k >= 6 && k <= 15) return k + 2;
      return k;
    }
    if (g == 3) {
      if (k == 4 || k == 5) return 3;
      if (k >= 6 && k <= 11) return k - 2;
      if (k == 12 || k == 13) return 10;
      if (k >= 14 && k <= 15) return k - 3;
    }
  }
  return k;
}

int ChapterIndexToSummaryChapter(int chapterIndex, const TTipSvCom& kind) {
  return ChapterIndexToSummaryChapter(chapterIndex, GetTotalsChapterOfKind(kind));
}

}  // namespace orven
