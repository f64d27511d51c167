#include "calc/summary/design_work_cost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/summary/calc_steps.h"
#include "calc/summary/expert_review.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"

namespace orven {

namespace {

// One table: the largest base of each category (-1 none), the bounds in
// thousand hryvnias and the rows of percentages (-1 a dash): one per
// category in Changes No 1,2, one per class of consequences otherwise.
struct TPercentTable {
  std::array<double, 5> Limits;
  std::vector<double> Bounds;
  std::vector<std::vector<double>> Rows;
};

const std::array<TPercentTable, 7> kChanges12{{
    {{15000, 15000, -1, -1, -1},
     {500, 1000, 2000, 5000, 15000, 25000, 50000},
     {{4.41, 4.21, 4.02, 3.51, 2.56, -1, -1},
      {5.29, 5.03, 4.8, 4.22, 2.97, -1, -1},
      {6.28, 5.99, 5.72, 5.03, 3.73, 3.02, 1.94},
      {7.14, 6.77, 6.43, 5.56, 4.16, 3.34, 2.2},
      {8.01, 7.57, 7.18, 6.23, 4.45, 3.58, 2.48}}},
    {{25000, 25000, 100000, -1, -1},
     {5000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{2.85, 2.49, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {3.42, 2.99, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.11, 3.59, 2.96, 2.14, -1, -1, -1, -1, -1, -1, -1},
      {4.93, 4.3, 3.55, 2.75, 1.76, 1.31, 1.04, 0.93, 0.85, 0.8, 0.78},
      {5.91, 5.16, 4.26, 3.08, 2.11, 1.57, 1.25, 1.11, 0.97, 0.92, 0.89}}},
    {{25000, 25000, 50000, -1, -1},
     {25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.25, 3, 1.97, 1.08, 0.78, 0.73, 0.67, 0.44, 0.33, 0.25},
      {5.1, 3.6, 2.36, 1.3, 0.93, 0.88, 0.8, 0.5, 0.38, 0.29}}},
    {{1000, 1000, 50000, -1, -1},
     {1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000,
      2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {5.24, 4.97, 4.31, 4.17, 3.86, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {5.97, 5.66, 4.91, 4.75, 4.48, 3.78, 2.72, 2.02, 1.53, 1.29, 1.23, 1.05, 0.91, 0.79},
      {6.81, 6.46, 5.6, 5.42, 5.2, 4.54, 3.16, 2.34, 1.78, 1.5, 1.43, 1.2, 1.04, 0.9}}},
    {{5000, 5000, 200000, -1, -1},
     {5000, 10000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {1.72, 1.53, 1.42, 1.36, -1, -1, -1, -1, -1, -1, -1},
      {2.06, 1.83, 1.7, 1.63, 1.34, 1.16, 1.03, 0.98, 0.73, 0.61, 0.52},
      {2.47, 2.2, 2.04, 1.96, 1.61, 1.39, 1.23, 1.17, 0.88, 0.73, 0.62}}},
    {{10000, 10000, 200000, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {2.26, 1.67, 1.4, 1.15, -1, -1, -1, -1, -1, -1, -1},
      {3.68, 2.72, 2.28, 1.88, 1.53, 1.35, 1.21, 1.12, 0.96, 0.81, 0.65},
      {4.02, 3.1, 2.6, 2.14, 1.74, 1.54, 1.38, 1.28, 1.1, 0.92, 0.74}}},
    {{10000, 10000, 50000, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.08, 3.24, 2.89, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.9, 3.88, 3.45, 2.84, 2.23, 2.01, 1.91, 1.85, 1.81, 1.7, 1.61},
      {5.88, 4.66, 4.14, 3.41, 2.68, 2.41, 2.29, 2.22, 2.06, 1.94, 1.84}}},
}};
const std::array<TPercentTable, 8> kChange3{{
    {{50000, 50000, -1, -1, -1},
     {500, 1000, 2000, 5000, 15000, 25000, 50000, 100000},
     {{7.5, 6.54, 5.55, 4.8, 4.15, 3.62, 3.62, -1},
      {9.6, 8.38, 7.25, 6.38, 5.6, 4.76, 3.76, 2.98},
      {10.78, 9.48, 8.52, 7.38, 6.52, 5.58, 4.4, 3.58}}},
    {{50000, 50000, -1, -1, -1},
     {5000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{4.98, 4.19, 3.36, -1, -1, -1, -1, -1, -1, -1, -1},
      {7.1, 5.98, 4.9, 3.92, 3.02, 2.32, 1.68, 1.32, 1.14, 1.02, 0.96},
      {8.4, 7.18, 5.88, 4.7, 3.62, 2.78, 2.02, 1.58, 1.36, 1.22, 1.16}}},
    {{25000, 25000, -1, -1, -1},
     {25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {6.16, 4.35, 3.05, 1.68, 1.18, 0.98, 0.87, 0.7, 0.5, 0.36},
      {7.4, 5.22, 3.66, 2.02, 1.41, 1.16, 1.04, 0.82, 0.58, 0.42}}},
    {{1000, 1000, -1, -1, -1},
     {1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000,
      2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {6.46, 5.86, 5.31, 4.93, 4.24, 3.76, 3.28, 2.69, 2.16, 1.7, 1.42, 1.24, 1.06, 0.96},
      {7.49, 6.8, 6.16, 5.72, 4.92, 4.36, 3.8, 3.12, 2.5, 1.98, 1.64, 1.42, 1.21, 1.1}}},
    {{5000, 5000, -1, -1, -1},
     {5000, 10000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {2.27, 2.01, 1.87, 1.77, 1.61, 1.43, 1.3, 1.1, 0.93, 0.76, 0.54},
      {2.72, 2.42, 2.24, 2.12, 1.93, 1.72, 1.56, 1.32, 1.12, 0.91, 0.64}}},
    {{10000, 10000, -1, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.53, 3.34, 2.8, 2.37, 1.88, 1.65, 1.42, 1.36, 1.2, 0.98, 0.8},
      {5.17, 3.81, 3.2, 2.63, 2.14, 1.89, 1.7, 1.56, 1.37, 1.18, 0.96}}},
    {{10000, 10000, -1, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {5.88, 4.66, 3.87, 3.2, 2.68, 2.24, 2.1, 2.02, 1.93, 1.79, 1.74},
      {7.06, 5.6, 4.7, 3.92, 3.21, 2.7, 2.48, 2.38, 2.2, 2.04, 1.98}}},
    {{25000, 25000, -1, -1, -1},
     {1000, 2000, 10000, 25000, 50000, 100000, 200000, 300000, 400000},
     {{5.2, 4.84, 4.71, 4.43, -1, -1, -1, -1, -1},
      {7.22, 6.23, 5.4, 4.93, 4.16, 2.99, 2.22, 1.68, 1.42},
      {8.24, 7.11, 6.3, 5.72, 4.99, 3.65, 2.7, 1.96, 1.65}}},
}};
const std::array<TPercentTable, 8> kGuideline{{
    {{50000, 50000, -1, -1, -1},
     {500, 1000, 2000, 5000, 15000, 25000, 50000, 100000},
     {{7.96, 6.94, 5.89, 5.1, 4.41, 3.84, 3.84, -1},
      {10.19, 8.9, 7.7, 6.77, 5.95, 5.05, 3.99, 3.16},
      {11.45, 10.07, 9.05, 7.84, 6.92, 5.93, 4.67, 3.8}}},
    {{100000, 100000, -1, -1, -1},
     {5000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{5.23, 4.4, 3.53, 3.53, -1, -1, -1, -1, -1, -1, -1},
      {7.46, 6.28, 5.15, 4.12, 3.17, 2.44, 1.77, 1.39, 1.2, 1.07, 1.01},
      {8.86, 7.55, 6.18, 4.94, 3.8, 2.92, 2.12, 1.66, 1.43, 1.28, 1.22}}},
    {{100000, 100000, -1, -1, -1},
     {25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{5.45, 3.85, 3.85, -1, -1, -1, -1, -1, -1, -1},
      {6.54, 4.62, 3.24, 1.78, 1.25, 1.04, 0.92, 0.74, 0.53, 0.38},
      {7.86, 5.54, 3.89, 2.14, 1.5, 1.23, 1.1, 0.87, 0.62, 0.45}}},
    {{100000, 100000, -1, -1, -1},
     {1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000,
      2000000},
     {{5.71, 5.18, 4.7, 4.35, 3.75, 3.32, 3.32, -1, -1, -1, -1, -1, -1, -1},
      {6.86, 6.22, 5.64, 2.53, 4.5, 3.99, 3.48, 2.86, 2.29, 1.81, 1.51, 1.32, 1.13, 1.02},
      {7.95, 7.22, 6.54, 6.07, 5.22, 4.63, 4.04, 3.31, 2.65, 2.1, 1.74, 1.51, 1.28, 1.17}}},
    {{5000, 5000, -1, -1, -1},
     {5000, 10000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {2.41, 2.13, 1.99, 1.88, 1.71, 1.52, 1.38, 1.17, 0.99, 0.81, 0.57},
      {2.89, 2.57, 2.38, 2.25, 2.05, 1.83, 1.66, 1.4, 1.19, 0.97, 0.68}}},
    {{10000, 10000, -1, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      {4.81, 3.55, 2.97, 2.52, 2, 1.75, 1.51, 1.44, 1.27, 1.04, 0.85},
      {5.49, 4.05, 3.4, 2.79, 2.27, 2.01, 1.81, 1.66, 1.45, 1.25, 1.02}}},
    {{100000, 100000, -1, -1, -1},
     {10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000, 1000000, 1500000, 2000000},
     {{5.2, 3.67, 3.43, 3.23, -1, -1, -1, -1, -1, -1, -1},
      {6.24, 4.95, 4.11, 3.4, 2.85, 2.38, 2.23, 2.14, 2.05, 1.9, 1.85},
      {5.95, 4.99, 4.16, 3.41, 2.87, 2.63, 2.53, 2.34, 2.17, 2.1, 2.1}}},
    {{50000, 50000, -1, -1, -1},
     {1000, 2000, 10000, 25000, 50000, 100000, 200000, 300000, 400000},
     {{5.42, 5.04, 4.91, 4.62, 4.62, -1, -1, -1, -1},
      {7.52, 6.49, 5.63, 5.14, 4.34, 3.12, 2.31, 1.75, 1.48},
      {8.59, 7.41, 6.57, 5.96, 5.2, 3.8, 2.81, 2.04, 1.72}}},
}};
// Titles of the object tables: the first list (variants below 10).
constexpr std::array<std::array<const char*, 2>, 7> kTitles1{{
    {"Таблица А.1 - Объекты непроизводственного назначения",
     "Таблиця А.1 - Об`єкти невиробничого призначення"},
    {"Таблица А.2 - Объекты производственного назначения", "Таблиця А.2 - Об`єкти виробничого призначення"},
    {"Таблица А.3.1 - Линейные объекты инженерно-транспортной инфраструктуры: объекты сети энергоснабжения",
     "Таблиця А.3.1 - Лінійні об`єкти інженерно-транспортної інфраструктуры: об`єкти мережі "
     "енергопостачання"},
    {"Таблица А.3.2 - Линейные объекты инженерно-транспортной инфраструктуры: объектов сети водоснабжения, "
     "водоотведения, тепло - и газоснабжение и т.д.",
     "Таблиця А.3.2 - Линейные объекты инженерно-транспортной инфраструктуры: об`єкти мережі водопостачання, "
     "водовідведення, тепло- та газопостачання тощо"},
    {"Таблица А.3.3 - Линейные объекты инженерно-транспортной инфраструктуры: aвтомобильные дороги общего "
     "пользования",
     "Таблиця А.3.3 - Линейные объекты инженерно-транспортной инфраструктуры: автомобільні дороги загального "
     "користування"},
    {"Таблица А.3.4 - Линейные объекты инженерно-транспортной инфраструктуры: мосты, путепроводы, "
     "транспортные развязки, эстакады т. п. в составе автомобильных дорог общего пользования",
     "Таблиця А.3.4 - Линейные объекты инженерно-транспортной инфраструктуры: мости, шляхопроводи, "
     "транспортні розв`язки, естакадитощо в складі автомобільних доріг загального користування"},
    {"Таблица А.3.5 - Линейные объекты инженерно-транспортной инфраструктуры: городские дороги, мосты, "
     "путепроводы, транспортные развязки, эстакады и т.п.",
     "Таблиця А.3.5 - Линейные объекты инженерно-транспортной инфраструктуры: міські дороги, мости, "
     "шляхопроводи, транспортні розв`язки, естакади тощо"},
}};
// The second list (variants 10 to 19; the third replaces "Таблица А." by "Таблица ").
constexpr std::array<std::array<const char*, 2>, 8> kTitles2{{
    {"Таблица А.1 - Объекты непроизводственного назначения",
     "Таблиця А.1 - Об`єкти невиробничого призначення"},
    {"Таблица А.2 - Объекты производственного назначения", "Таблиця А.2 - Об`єкти виробничого призначення"},
    {"Таблица А.3.1 - Линейные объекты инженерно-транспортной инфраструктуры: объекты сети энергоснабжения",
     "Таблиця А.3.1 - Лінійні об`єкти інженерно-транспортної інфраструктури: об`єкти мережі "
     "енергопостачання"},
    {"Таблица А.3.2 - Линейные объекты инженерно-транспортной инфраструктуры: объектов сети водоснабжения, "
     "водоотведения, тепло - и газоснабжение и т.д.",
     "Таблиця А.3.2 - Лінійні об`єкти інженерно-транспортної інфраструктури: об`єкти мережі водопостачання, "
     "водовідведення, тепло- та газопостачання тощо"},
    {"Таблица А.3.3 - Линейные объекты инженерно-транспортной инфраструктуры: aвтомобильные дороги общего "
     "пользования",
     "Таблиця А.3.3 - Лінійні об`єкти інженерно-транспортної інфраструктури: автомобільні дороги загального "
     "користування"},
    {"Таблица А.3.4 - Линейные объекты инженерно-транспортной инфраструктуры: мосты, путепроводы, "
     "транспортные развязки, эстакады т. п. в составе автомобильных дорог общего пользования",
     "Таблиця А.3.4 - Лінійні об`єкти інженерно-транспортної інфраструктури: мости, шляхопроводи, "
     "транспортні розв`язки, естакадитощо в складі автомобільних доріг загального користування"},
    {"Таблица А.3.5 - Линейные объекты инженерно-транспортной инфраструктуры: городские дороги, мосты, "
     "путепроводы, транспортные развязки, эстакады и т.п.",
     "Таблиця А.3.5 - Лінійні об`єкти інженерно-транспортної інфраструктури: міські дороги, мости, "
     "шляхопроводи, транспортні розв`язки, естакади тощо"},
    {"Таблица А.3.6 - Линейных объектов телекомуникационных сетей общего пользования, специальных "
     "телекоммуникационных сетей, ведомственных телекоммуникационных технологических сетей, центры обработки "
     "данных, центры управления телекоммуникационными сетями)",
     "Таблиця А.3.6 - Лінійних об`єктів телекомунікаційних мереж загального користування, спеціальних "
     "телекомунікаційних мереж, відомчих телекомунікаційних технологічних мереж, центри оброблення даних, "
     "центри управління телекомунікаційними мережами)"},
}};

enum class TFamily { Changes12, Change3, Guideline, Explicit };

enum class TWay { Works, SummaryWorks, Capacity, Explicit };

TWay WayOf(int variant) {
  switch (variant % 10) {
    case 0:
    case 3:
      return TWay::Works;
    case 6:
      return TWay::SummaryWorks;
    case 1:
    case 4:
      return TWay::Capacity;
    default:
      return TWay::Explicit;
  }
}

bool Computed(int variant) {
  for (int v : {0, 1, 3, 4, 6, 10, 11, 16, 20, 21, 26})
    if (v == variant) return true;
  return false;
}

TFamily FamilyOf(int variant, bool guideline) {
  if (!Computed(variant)) return TFamily::Explicit;
  if (variant < 10) return TFamily::Changes12;
  if (guideline) return TFamily::Guideline;
  return variant < 20 ? TFamily::Change3 : TFamily::Explicit;
}

const char* ClassName(int category) {
  switch (category) {
    case 2:
    case 3:
      return "CC2";
    case 4:
      return "CC3";
    default:
      return "CC1";
  }
}
int ClassRow(int category) { return category == 4 ? 2 : category == 2 || category == 3 ? 1 : 0; }

const TPercentTable* TableOf(TFamily family, int table) {
  const auto pick = [table](const auto& tables) -> const TPercentTable* {
    return table >= 0 && table < static_cast<int>(tables.size()) ? &tables[static_cast<std::size_t>(table)]
                                                                 : nullptr;
  };
  switch (family) {
    case TFamily::Changes12:
      return pick(kChanges12);
    case TFamily::Change3:
      return pick(kChange3);
    case TFamily::Guideline:
      return pick(kGuideline);
    default:
      return nullptr;
  }
}

std::string TableTitle(int variant, int table, bool ua) {
  const int lang = ua ? 1 : 0;
  if (variant < 10) {
    return table >= 0 && table < static_cast<int>(kTitles1.size())
               ? kTitles1[static_cast<std::size_t>(table)][lang]
               : std::string{};
  }
  if (table < 0 || table >= static_cast<int>(kTitles2.size())) return {};
  std::string title = kTitles2[static_cast<std::size_t>(table)][lang];
  if (variant >= 20) {
    const std::string_view from = ua ? "Таблиця А." : "Таблица А.";
    if (title.starts_with(from)) title.replace(0, from.size(), ua ? "Таблиця " : "Таблица ");
  }
  return title;
}

// The percentage of the row for the base (thousand hryvnias) and its
// formula; the bounds and the row take an unlisted first entry at 0.
struct TPercent {
  double Value = 0;
  std::string Formula;
};
TPercent PercentOf(const TPercentTable& table, const std::vector<double>& listed, double s, int digits) {
  std::vector<double> b{0};
  b.insert(b.end(), table.Bounds.begin(), table.Bounds.end());
  std::vector<double> p{listed.front()};
  p.insert(p.end(), listed.begin(), listed.end());
  const auto value = [](double v) { return v < 0 ? 0.0 : v; };
  const std::size_t last = b.size() - 1;
  if (s < b[1]) return {value(p[1]), {}};
  if (s > b[last]) return {value(p[last]), {}};
  std::size_t m = 1;
  for (std::size_t i = 1; i <= last; ++i) {
    if (b[i] <= s) m = i;
    if (b[i] >= s) {
      if (p[i] < 0) m = i;
      break;
    }
  }
  if (p[m] < 0) return {0, {}};
  // A base on the last bound takes the last percentage.
  if (m == last || p[m + 1] < 0) return {p[m], {}};
  const double v = RoundToDecimals(3, p[m] + (s - b[m]) * (p[m + 1] - p[m]) / (b[m + 1] - b[m]));
  const std::string mask = MakeSignedFormatPattern(digits);
  const auto f = [&mask](double x) { return FormatFloatPoint(mask, x); };
  return {v, "(" + f(p[m]) + "+ (" + f(s) + "- " + f(b[m]) + " ) * (" + f(p[m + 1]) + "- " + f(p[m]) +
                 " ) / (" + f(b[m + 1]) + "- " + f(b[m]) + " ))^3"};
}

const char* CostName(bool ua) {
  return ua ? "Вартість проектних робіт, грн." : "Стоимость проектных работ, грн.";
}

struct TUnit {
  const char* CostRu;
  const char* CostUa;
  const char* CapacityRu;
  const char* CapacityUa;
};
constexpr std::array<TUnit, 7> kUnits{{
    {"м2", "м2", "Общая площадь, м2", "Загальна площа, м2"},
    {"м2", "м2", "Общая площадь здания, м2", "Загальна площа, м2"},
    {"ученического места", "учнівського місця", "Количество ученических мест", "Кількість учнівськіх місць"},
    {"места", "місцья", "Количество мест, ед.", "Кількість місць, од."},
    {"посещения в смену", "відвідування в зміну", "Количество посещений в смену",
     "Кількість відвідувань в зміну"},
    {"койко-места", "ліжко-місця", "Количество койко-мест", "Кількість ліжко-місць"},
    {"м2", "м2", "Общая площадь здания, м2", "Загальна площа, м2"},
}};
const TUnit& UnitOf(int index) {
  return kUnits[static_cast<std::size_t>(std::clamp(index + 1, 0, static_cast<int>(kUnits.size()) - 1))];
}

double CalcCost(TDopZatrat* item, _TProjectsVartParam* params, const TDesignWorkArgs& args, bool guideline) {
  const bool ua = args.Language != 0;
  const int d = args.Digits;
  const int variant = params != nullptr ? params->MethodVariant : 0;
  const std::string classText =
      params != nullptr && variant > 2
          ? std::string(ua ? " клас наслідків " : " класс последствий ") + ClassName(params->CategorySMR)
          : std::string{};
  if (item != nullptr) {
    item->Std = 2;
    item->Chapter = 41;
    item->Name = ua ? "Вартість проектних робіт" : "Стоимость проектных работ";
    item->NumRaschet = "П117Д1";
    item->Expr.clear();
    item->VV1.Clear();
    item->VV2.Clear();
    if (guideline) {
      item->Obosnov = ua ? "Настанова " : "Руководство ";
    } else {
      std::string change;
      if (variant >= 3 && variant <= 9) change = ua ? " Зміна №1,2" : " Изменение №1,2";
      if (variant >= 10) change = ua ? " Зміна №3" : " Изменение №3";
      item->Obosnov = "(ДСТУ Б Д.1.1-7:2013" + change + ")";
    }
    item->NameRaschet = std::string(ua ? "вартості проектних робіт \n" : "стоимости проектных работ \n") +
                        item->Obosnov + (classText.empty() ? std::string{} : ", " + classText);
  }
  if (guideline && params != nullptr) params->itemPB = params->itempu = 0;
  if (params == nullptr) {
    if (item != nullptr) AddCalcStep(item->VV1, "ПРОЕКТНЫЕ", 3, 0, "", 0, CostName(ua));
    return 0;
  }
  const TFamily family = FamilyOf(variant, guideline);
  if (family == TFamily::Explicit) {
    if (item != nullptr) AddCalcStep(item->VV1, "ПРОЕКТНЫЕ", 3, 0, "", params->AbsValue, CostName(ua));
    return params->AbsValue;
  }
  if (params->TableNum < 0) return 0;

  // The base in hryvnias.
  const int d3 = d + 3;
  double s = 0;
  bool weighted = false;  // the cost formula names ПР6
  if (WayOf(variant) == TWay::Capacity) {
    s = params->UsrPok / 1.2 * params->UsrVal * 0.91;
    weighted = true;
    if (item != nullptr) {
      const TUnit& unit = UnitOf(params->EdIzmIndex);
      AddCalcStep(
          item->VV1, "ПР1", 1, 0, "", params->UsrPok,
          ua ? std::string("Усереднений укрупнений показник, вартість ") + unit.CostUa + " (з ПДВ), грн."
             : std::string("Усреднённый укрупнённый показатель, стоимость ") + unit.CostRu +
                   " (с НДС), грн.");
      AddCalcStep(item->VV1, "ПР2", 1, 4, "", params->UsrVal,
                  ua ? std::string("Потужність об`єкта, ") + unit.CapacityUa
                     : std::string("Мощность объекта, ") + unit.CapacityRu);
      const char* correction = guideline ? (ua ? "Коригуючий коєфіціент" : "Корректирующий коэффициент")
                                         : (ua ? "Коригуючий коєфіціент, ДСТУ Б Д.1.1-7:2013 п.5.2.1"
                                               : "Корректирующий коэффициент, ДСТУ Б Д.1.1-7:2013 п.5.2.1");
      AddCalcStep(item->VV1, "ПР3", 1, 4, "", 0.91, correction);
      AddCalcStep(item->VV2, "ПР6", 1, 4, "(ПР1 / 1.2)*ПР2*ПР3 / 1000.0", RoundToDecimals(d3, s / 1000),
                  ua ? "Розрахункова база, тис. грн." : "Расчётная база, тыс. грн.");
    }
    if (guideline) {
      params->itemPB = s;
      params->itempu = 0;
    }
  } else {
    const bool fromSummary = WayOf(variant) == TWay::SummaryWorks;
    s = fromSummary ? params->SummaryWorks : params->VsegoSMR;
    const double e = fromSummary ? params->SummaryEquipment : params->VsegoOb;
    const double t = fromSummary ? params->SummaryTotal : params->VsegoBud;
    const std::string chapters = args.TotalsChapter == 9 ? "1-9" : args.TotalsChapter == 14 ? "1-11" : "";
    const auto name = [&](const char* ru, const char* uk) {
      return chapters.empty() ? std::string{}
                              : std::string(ua ? uk : ru) + (ua ? ", глави " : ", главы ") + chapters +
                                    (ua ? ", тис. грн." : ", тыс. грн.");
    };
    if (item != nullptr)
      AddCalcStep(item->VV1, "ПР1", 1, 4, "", RoundToDecimals(d3, s / 1000),
                  name("Стоимость строительных работ", "Вартість будівельних робіт"));
    if (params->FinclOB) {
      if (item != nullptr) {
        AddCalcStep(item->VV1, "ПР2", 1, 4, "", RoundToDecimals(d3, e / 1000),
                    variant == 0 ? std::string(ua ? "Вартість устаткування без ПДВ, тис. грн."
                                                  : "Стоимость оборудования без НДС, тыс. грн.")
                                 : name("Стоимость оборудования", "Вартість устаткування"));
        AddCalcStep(item->VV1, "ПР3", 1, 4, "", RoundToDecimals(d3, t / 1000),
                    variant == 0
                        ? std::string(ua ? "Загальна вартість будівництва без ПДВ, тис. грн."
                                      : guideline ? "Общая стоимость строительства без НДС, тыс. грн."
                                                  : "Общая стоимость строительства  без НДС, тыс. грн.")
                        : name("Стоимость строительства", "Вартість будівництва"));
      }
      if (std::fabs(t) > 0.001) {
        const double pr4 = e / t * 100;
        const double pr5 = EquipmentShareByPercent(pr4);
        const double share = e * pr5 / 100;
        if (item != nullptr)
          AddEquipmentShareSteps(item->VV2, pr4, pr5, RoundToDecimals(d3, (share + s) / 1000), ua);
        if (guideline) {
          params->itemPB = s;
          params->itempu = share;
        }
        s += share;
        weighted = true;
      }
    }
  }

  s /= 1000;
  if (item != nullptr) {
    const std::string title = TableTitle(variant, params->TableNum, ua);
    item->NameRaschet += ".\n" + title;
  }

  const TPercentTable* table = TableOf(family, params->TableNum);
  if (table == nullptr) return 0;
  int category = std::clamp(params->CategorySMR, 0, 4);
  while (category < 4 && table->Limits[static_cast<std::size_t>(category)] > 0 &&
         table->Limits[static_cast<std::size_t>(category)] < s)
    ++category;
  std::vector<double> row =
      table->Rows[static_cast<std::size_t>(family == TFamily::Changes12 ? category : ClassRow(category))];
  // The guideline reads a shorter row of category 2 in table 6.
  if (guideline && family == TFamily::Changes12 && params->TableNum == 6 && category == 2)
    row = {4.08, 3.24, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  if (item != nullptr && category != params->CategorySMR) {
    const std::string from = ClassName(params->CategorySMR);
    const std::string to = ClassName(category);
    const std::string middle =
        guideline ? (ua ? " для даної розрахункової бази не передбачено Настановою,"
                        : " для данной расчетной базы не предусмотрено Руководством,")
                  : (ua ? " для даної розрахункової бази не передбачено ДСТУ Б Д. 1.1-7:2013,"
                        : " для данной расчетной базы не предусмотрено ДСТУ Б Д.1.1-7:2013,");
    AddCalcStep(
        item->VV2, "", 2, 4, "", 0,
        ua ? "Використання класа наслідків " + from + middle + " клас наслідків змінен на " + to
           : "Использование класса последствий " + from + middle + " класс последствий заменён на " + to);
  }
  const TPercent pr10 = PercentOf(*table, row, s, d);
  if (item != nullptr)
    AddCalcStep(item->VV2, "ПР10", 2, 4, pr10.Formula, pr10.Value,
                ua ? "Розрахунковий показник, %" : "Расчётный показатель, %");

  double cost = RoundToDecimals(
      d, pr10.Value / 100 * s * 1000 * params->Koeff1 / 100 * (params->Koeff2 / 100 + 1) * params->Koeff3);
  if (cost < 0) cost = 0;

  TItemParam* costStep = nullptr;
  if (item != nullptr) {
    AddCalcStep(item->VV2, "ПР12", 2, 4, "", params->Koeff1,
                ua ? "Питома вага вартості проектних робіт залежно від стадії проектування, %"
                   : "Удельный вес стоимости проектных работ, учитывающий стадию проектирования, %");
    AddCalcStep(
        item->VV2, "ПР13", 2, 4, "", params->Koeff2,
        ua ? "Відсоток збільшення вартості проектних робіт у разі розподілу об`єкта будівництва за "
             "чергами та/або пусковими комплексами, %"
           : "Процент увеличения стоимости проектных работ при делении объекта строительства на очереди "
             "и/или пусковые комплексы, %");
    AddCalcStep(item->VV2, "ПР14", 2, 4, "", params->Koeff3,
                ua ? "Коефіцієнт до вартості проектних робіт" : "Коэффициент к стоимости проектных работ");
    const std::string base = weighted ? "ПР6" : "ПР1";
    costStep =
        &AddCalcStep(item->VV2, "ПРОЕКТНЫЕ", 3, 0,
                     "((" + base + " * ПР10 / 100.0 * 1000.0) * ( 1 + ПР13 / 100.0) * (ПР12/100.0) * ПР14)^" +
                         std::to_string(d),
                     cost, CostName(ua));
    const auto c = [](double v) { return FormatFloatPoint("#0.00##", v); };
    costStep->FormulaStr = "((" + FormatFloatPoint(MakeSignedFormatPattern(d), s) + " * " +
                           FormatFloatPoint("0.000", pr10.Value) + " / 100.0 * 1000.0)*(" +
                           c(params->Koeff2 / 100 + 1) + "*" + c(params->Koeff1 / 100) + "*" +
                           c(params->Koeff3) + "))^" + std::to_string(d);
  }

  if (guideline && params->raschet > 0) {
    const TIncreaseCoefficient k = CalcDesignIncreaseCoefficient(*params, params->itempu, params->itemPB);
    if (std::fabs(k.K - 1) > 0.000001) {
      cost = RoundToDecimals(d, cost * k.K);
      if (item != nullptr) {
        costStep->Variable = "ПРППР09";
        AddCalcStep(item->VV2, "ПРППР10", 10, 4, FormatFloatPoint("#0.00####", k.K), k.K,
                    std::string(ua ? "Коефіцієнт збільшення вартості проектних робіт"
                                   : "Коэффициент увеличения стоимости проектных работ") +
                        "\n" + k.Text);
        AddCalcStep(item->VV2, "ПРОЕКТНЫЕ", 16, 4, "(ПРППР09 * ПРППР10)^0", cost, CostName(ua));
      }
    }
  }
  return cost;
}

}  // namespace

double CalcDesignWorkCost(TDopZatrat* item, _TProjectsVartParam* params, const TDesignWorkArgs& args) {
  return CalcCost(item, params, args, false);
}

double CalcDesignWorkCostGuideline(TDopZatrat* item, _TProjectsVartParam* params,
                                   const TDesignWorkArgs& args) {
  return CalcCost(item, params, args, true);
}

TIncreaseCoefficient CalcDesignIncreaseCoefficient(_TProjectsVartParam& p, double equipmentPart,
                                                   double worksPart) {
  if (p.raschet == 2) return {p.yavno, {}};
  if (p.raschet != 1) return {1, {}};
  if (p.itemib == 0) p.itemib = 1;
  if (p.itemiu == 0) p.itemiu = 1;
  if (p.ZUP == 0) p.ZUP = 10628.39;
  if (p.ZVD == 0) p.ZVD = p.ZUP;
  const auto n = [](double v) { return FormatFloatPoint("#0.0#####", v); };
  const double k = (p.VVIDR + 1) * p.PZP * (p.ZVD / p.ZUP - 1) + 1;
  const std::string text =
      "1+ (1+ " + n(p.VVIDR) + ")*" + n(p.PZP) + "*(" + n(p.ZVD) + " / " + n(p.ZUP) + " - 1)";
  if (p.itemib == 1 && p.itemiu == 1) return {RoundToDecimals(5, k), text};
  double works = worksPart;
  double equipment = equipmentPart;
  if (p.itemib != 1) works /= p.itemib;
  if (p.itemiu != 1) equipment /= p.itemiu;
  p.itemPB = works;
  p.itempu = equipment;
  const double sum = works + equipment;
  if (sum == 0) return {RoundToDecimals(5, k), text};
  return {RoundToDecimals(5, k / (works / sum * p.itemib + p.itemiu * equipment / sum)),
          "(" + text + ")/(" + n(works) + "/" + n(sum) + "*" + n(p.itemib) + " + " + n(equipment) + "/" +
              n(sum) + "*" + n(p.itemiu) + ")"};
}

}  // namespace orven
