#include "print/adapter/form_templates.h"

#include <array>
#include <utility>

namespace orven {
namespace {

constexpr int kForms = 250;

// form -> template for the forms printed by another form's template.
constexpr std::pair<int, int> kShared[] = {
    {14, 207}, {42, 41},   {49, 206}, {50, 207},  {51, 207},  {52, 201},  {53, 207},  {72, 83},   {75, 71},
    {76, 71},  {77, 71},   {78, 71},  {79, 71},   {80, 71},   {81, 71},   {82, 83},   {85, 71},   {86, 71},
    {87, 71},  {88, 83},   {89, 83},  {93, 91},   {122, 121}, {123, 121}, {124, 121}, {125, 121}, {142, 141},
    {143, 71}, {151, 141}, {153, 71}, {164, 163}, {180, 175}, {183, 182}, {217, 216}, {239, 238},
};

constexpr std::array<int, kForms> BuildTable() {
  std::array<int, kForms> table{};
  for (int i = 0; i < kForms; ++i) table[static_cast<std::size_t>(i)] = i;
  for (const auto& [form, templ] : kShared) table[static_cast<std::size_t>(form)] = templ;
  return table;
}

constexpr std::array<int, kForms> kTable = BuildTable();

}  // namespace

int FormTemplateNumber(int form) {
  if (form < 0 || form >= kForms) return -1;
  return kTable[static_cast<std::size_t>(form)];
}

}  // namespace orven
