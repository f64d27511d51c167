#pragma once
// The amount columns of an additional-cost item: the 26 columns of the
// summary estimate and three further mining columns, addressed by their
// codes in formulas and by index in the item's amounts. Shared with the
// summary calculation, printing and the dialogs.

#include <array>
#include <string_view>

namespace orven {

inline constexpr int kSvodColumnCount = 26;
inline constexpr int kDopColumnCount = 29;  // with ГОРЗБ, ЗПГЗБ, ТРУДГЗБ
// СР to ПИР: their sum is the item's total.
inline constexpr int kDopCostColumnCount = 7;
// Index of ОБ, the equipment column.
inline constexpr int kDopEquipmentColumn = 2;

inline constexpr std::array<std::string_view, kDopColumnCount> kDopColumnCodes{
    "СР",    "МР",  "ОБ",    "ПР",     "ГОР",     "ПНР",   "ПИР",     "ЗПС",   "ТРУДС",   "ЗПМ",
    "ТРУДМ", "ЗПГ", "ТРУДГ", "ЗППНР",  "ТРУДПНР", "ЗППИР", "ТРУДПИР", "МАШ",   "ЗПМАШ",   "ТРУДМАШ",
    "МТ",    "МТВ", "НР",    "ТРУДНР", "ЗПНР",    "ПРБ",   "ГОРЗБ",   "ЗПГЗБ", "ТРУДГЗБ",
};

// What the program shows for each summary column (the further columns have none).
inline constexpr std::array<std::string_view, kSvodColumnCount> kDopColumnNamesRu{
    "строительных работ",
    "монтажных работ",
    "оборудования",
    "прочих затрат",
    "горнопроходческих работ",
    "пусконаладочных работ",
    "проектно-изыскательских работ",
    "оплата труда рабочих-строителей",
    "затраты труда рабочих-строителей",
    "оплата труда рабочих-монтажников",
    "затраты труда рабочих-монтажников",
    "оплата труда рабочих-проходчиков",
    "затраты труда рабочих-проходчиков",
    "оплата труда пусконаладочного персонала",
    "трудоёмкость в пусконаладочных работах",
    "оплата труда проектно-изыскательского персонала",
    "трудоёмкость в проектно-изыскательских работах",
    "стоимость эксплуатации машин",
    "оплата труда машинистов",
    "труд машинистов",
    "стоимость материалов",
    "стоимость возвращаемых материалов",
    "общепроизводственные расходы",
    "трудоёмкость в общепроизводственных расходах",
    "оплата труда в общепроизводственных расходах",
    "прибыль",
};

inline constexpr std::array<std::string_view, kSvodColumnCount> kDopColumnNamesUa{
    "будівельних робіт",
    "монтажних робіт",
    "устаткування",
    "інших витрат",
    "гірничопрохідницьких робіт",
    "пусконалагоджувальних робіт",
    "проектно-вишукувальних робіт",
    "оплата труда робітників-будівельників",
    "витрати труда робітників-будівельників",
    "оплата труда робітників-монтажників",
    "витрати труда робітників-монтажників",
    "оплата труда робітників-прохідників",
    "витрати труда робітників-прохідників",
    "оплата труда пусконалагоджувального персоналу",
    "трудомісткість в пусконалагоджувальних роботах",
    "оплата труда проектно-вишукувального персоналу",
    "трудомісткість в проектно-вишукувальних роботах",
    "вартість експлуатації машин",
    "оплата труда машиністів",
    "труд машиністів",
    "вартість матеріалів",
    "вартість матеріалів що повертаються",
    "загальновиробничі витрати",
    "трудомісткість в загальновиробничих витратах",
    "оплата труда в загальновиробничих витратах",
    "прибуток",
};

// The previous-period codes of an item's variables, in the order of the
// item's previous-period values.
inline constexpr std::array<std::string_view, 8> kDopPrevPeriodCodes{
    "ПРЕДПЕРСР",  "ПРЕДПЕРМР",  "ПРЕДПЕРОБ",  "ПРЕДПЕРПР",
    "ПРЕДПЕРГОР", "ПРЕДПЕРПНР", "ПРЕДПЕРПИР", "ПРЕДПЕРМТВ",
};

// The labour columns (man-hours); every other column is money.
inline constexpr std::array<int, 8> kDopLabourColumns{8, 10, 12, 14, 16, 19, 23, 28};

constexpr bool IsDopLabourColumn(int index) {
  for (int c : kDopLabourColumns)
    if (c == index) return true;
  return false;
}

// The index of a column code (exact comparison), -1 when unknown.
constexpr int DopColumnIndex(std::string_view code) {
  for (int i = 0; i < kDopColumnCount; ++i)
    if (kDopColumnCodes[static_cast<std::size_t>(i)] == code) return i;
  return -1;
}

// The built-in items whose amounts may be frozen into formulas, in this order.
inline constexpr std::array<std::string_view, 31> kFreezableDopCodes{
    "ЭКСП", "КОМПОТВР", "КОМПОТВР2", "ПЕРЕВОЗ", "ПЕРЕВОЗТ", "КОМАНД",    "ПРОЕКТР", "ВРЕМ",
    "ЗИМА", "ЛЕТО",     "НАКС",      "ПРИБС",   "П101",     "П101_1",    "П101_2",  "П101_3",
    "П106", "П107",     "П108",      "П102",    "ПРИБАВТО", "АДМИНАВТО", "ПРИБ",    "АДМИН",
    "ИНФЛ", "РИСК",     "П131",      "П143",    "П144",     "П146",      "ИТОГОДС",
};

// True for "ПРИБЫЛЬ6" and "АДМИН6", the names of the profit and
// administrative-cost tables.
constexpr bool IsRateTableName(std::string_view text) { return text == "ПРИБЫЛЬ6" || text == "АДМИН6"; }

}  // namespace orven
