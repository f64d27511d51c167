#pragma once
// The main window's list of recently used files, newest first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class _UsedFilesData {
 public:
  std::string FileName;
  std::string Path;
  int Kind = 0;
  double UsedAt = 0;  // TDateTime
};

class _UsedFilesCollection {
 public:
  // The entry with exactly this path (case-sensitive) gets the time, and the
  // list is put back in order; otherwise a new entry with the four values
  // is added at the place of its time. Newest first; entries of equal time
  // keep their order.
  _UsedFilesData& AddOrTouch(std::string_view file_name, std::string_view path, int kind, double used_at);
  // The first entry whose path equals the text exactly, or nothing.
  _UsedFilesData* FindByPath(std::string_view path);

  int Count() const { return static_cast<int>(items_.size()); }
  _UsedFilesData& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const _UsedFilesData& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  void Clear() { items_.clear(); }

 private:
  void SortNewestFirst();
  std::vector<std::unique_ptr<_UsedFilesData>> items_;
};

}  // namespace orven
