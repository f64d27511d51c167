#pragma once
// What a report reads while it is prepared: report variables and user
// datasets, both through interfaces that the printing area implements over
// its report-parameter objects and row lists.
//
// A variable is resolved in four steps: "PageN" (the page number, 0 with
// numbers off); a variable of the template itself; a property of the
// parameter object (TReportSource::Property); then the parameter object's
// fallback (TReportSource::UnknownValue). C++ has no published properties:
// a printed class declares its readable names once in a TPropertyRegistry,
// looked up without ASCII case; a name it lacks reads as nothing.

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orven::report {

// A dataset without storage: its records are rows the owner keeps.
class TReportDataset {
 public:
  virtual ~TReportDataset() = default;
  virtual int RecordCount() const = 0;
  // The engine sets the record before it reads the values of that record.
  virtual void SetRecordNo(int record) = 0;
  // The field's text of the current record; a field the row lacks is
  // nullopt (and prints as the empty text).
  virtual std::optional<std::string> Value(std::string_view field) = 0;
};

class TReportSource {
 public:
  virtual ~TReportSource() = default;
  // Step 3: a property of the parameter object; nullopt when it has none.
  virtual std::optional<std::string> Property(std::string_view name) = 0;
  // Step 4: the parameter object's fallback for names it has no property
  // of; nullopt when it does not know the name either.
  virtual std::optional<std::string> UnknownValue(std::string_view) { return std::nullopt; }
  // The dataset of that name, or nullptr.
  virtual TReportDataset* Dataset(std::string_view name) = 0;
  // Called once before a run prepares the first page, and once after it
  // with the number of sheets it prepared.
  virtual void BeforeRun() {}
  virtual void AfterRun(int /*pages*/) {}
};

// Names compared without ASCII case (windows-1251 letters above 127 as
// they are), as the report engine compares variable and field names.
inline bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The readable names of a class: name -> getter of its text.
template <class T>
class TPropertyRegistry {
 public:
  using TGetter = std::function<std::string(const T&)>;

  TPropertyRegistry(std::initializer_list<std::pair<std::string_view, TGetter>> entries) {
    for (const auto& [name, getter] : entries) entries_.emplace_back(std::string(name), getter);
  }

  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  std::optional<std::string> Value(const T& object, std::string_view name) const {
    const TGetter* g = Find(name);
    if (g == nullptr) return std::nullopt;
    return (*g)(object);
  }

  const std::vector<std::pair<std::string, TGetter>>& Entries() const { return entries_; }

 private:
  const TGetter* Find(std::string_view name) const {
    for (const auto& [n, g] : entries_) {
      if (NamesEqualNoCase(n, name)) return &g;
    }
    return nullptr;
  }

  std::vector<std::pair<std::string, TGetter>> entries_;
};

// A dataset over a vector of rows whose fields a registry names.
template <class Row>
class TRegistryDataset : public TReportDataset {
 public:
  TRegistryDataset(const std::vector<Row>& rows, const TPropertyRegistry<Row>& fields)
      : rows_(rows), fields_(fields) {}
  int RecordCount() const override { return static_cast<int>(rows_.size()); }
  void SetRecordNo(int record) override { record_ = record; }
  int RecordNo() const { return record_; }
  std::optional<std::string> Value(std::string_view field) override {
    if (record_ < 0 || record_ >= RecordCount()) return std::string();
    return fields_.Value(rows_[static_cast<std::size_t>(record_)], field);
  }

 private:
  const std::vector<Row>& rows_;
  const TPropertyRegistry<Row>& fields_;
  int record_ = 0;
};

}  // namespace orven::report
