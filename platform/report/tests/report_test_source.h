#pragma once
// A report source for the tests: rows of a small estimate as the dataset
// "udDSmt", and a parameter object whose properties a registry names.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/report_data.h"

namespace orven::report::testing_support {

struct TTestRow {
  std::string condition;
  std::string npp;
  std::string shifr;
  std::string name;
  std::string amount;
  std::string section;
};

struct TTestParams {
  std::string doc_number = "5-1";
  std::string total = "1 234,56";
  std::string author = "Иванов И.И.";
  std::string caption = "из свойства";
};

inline const TPropertyRegistry<TTestRow>& RowFields() {
  static const TPropertyRegistry<TTestRow> kFields{
      {"Condition", [](const TTestRow& r) { return r.condition; }},
      {"Npp", [](const TTestRow& r) { return r.npp; }},
      {"Shifr", [](const TTestRow& r) { return r.shifr; }},
      {"Name", [](const TTestRow& r) { return r.name; }},
      {"Amount", [](const TTestRow& r) { return r.amount; }},
      {"Section", [](const TTestRow& r) { return r.section; }},
  };
  return kFields;
}

inline const TPropertyRegistry<TTestParams>& ParamProperties() {
  static const TPropertyRegistry<TTestParams> kProps{
      {"DocNumber", [](const TTestParams& p) { return p.doc_number; }},
      {"Total", [](const TTestParams& p) { return p.total; }},
      {"Author", [](const TTestParams& p) { return p.author; }},
      {"Caption", [](const TTestParams& p) { return p.caption; }},
  };
  return kProps;
}

class TTestSource : public TReportSource {
 public:
  explicit TTestSource(std::vector<TTestRow> rows) : rows_(std::move(rows)), rows_ds_(rows_, RowFields()) {}

  std::optional<std::string> Property(std::string_view name) override {
    return ParamProperties().Value(params, name);
  }
  std::optional<std::string> UnknownValue(std::string_view name) override {
    if (name == "Fallback") return std::string("из запасного");
    return std::nullopt;
  }
  TReportDataset* Dataset(std::string_view name) override {
    return NamesEqualNoCase(name, "udDSmt") ? &rows_ds_ : nullptr;
  }
  void BeforeRun() override { ++runs; }
  void AfterRun(int pages) override { pages_after_run = pages; }

  TTestParams params;
  int runs = 0;
  int pages_after_run = -1;

 private:
  std::vector<TTestRow> rows_;
  TRegistryDataset<TTestRow> rows_ds_;
};

// Two sections, every kind of row, a name that wraps, enough rows for two
// sheets of the small test paper.
inline std::vector<TTestRow> SmallEstimateRows() {
  return {
      {"", "1", "КБ8-1-1", "Кладка стен из кирпича", "1 200,00", "1"},
      {"", "2", "КБ8-2-4",
       "Кладка перегородок из кирпича керамического полнотелого толщиной в полкирпича при высоте этажа до 4 "
       "м",
       "15 310,25", "1"},
      {"1", "", "", "", "", "1"},
      {"9", "", "", "скрытая строка", "", "1"},
      {"", "3", "КБ15-1-2", "Штукатурка поверхностей стен", "640,10", "1"},
      {"", "4", "КБ12-8-1", "Устройство кровли из металлочерепицы", "22 000,00", "2"},
      {"", "5", "КБ11-2-7", "Устройство покрытий <из> плитки & клея", "3 105,00", "2"},
      {"", "6", "КБ11-4-1", "Устройство стяжек цементных толщиной 20 мм", "870,00", "2"},
      {"", "7", "КБ11-4-2", "На каждые 5 мм изменения толщины стяжки добавлять к норме 11-4-1", "210,00",
       "2"},
  };
}

inline std::filesystem::path TestData(std::string_view name) {
  return std::filesystem::path(ORVEN_TEST_DATA_DIR) / name;
}

}  // namespace orven::report::testing_support
