#pragma once
// Update packages: zip archives that bring files for the program's folders
// and the valid-norms list ("valrasc.txt", statements of the region base's
// VALRASC in windows-1251).
//
// A package is hostile input. Every entry name is checked before anything
// is written: a name that is absolute, climbs out with "..", uses a
// backslash or a drive letter, holds a control character or names a link
// refuses the whole package, so no path inside a package ever leaves its
// target folder. Entries are read with a cap on their inflated size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;

// An inflated entry beyond this is taken as damaged.
inline constexpr std::int64_t kMaxUpdateEntryBytes = std::int64_t{256} << 20;

class TUpdatePackage {
 public:
  // Throws EInvalid naming the file when it cannot be opened or is no zip.
  explicit TUpdatePackage(const std::filesystem::path& file);
  ~TUpdatePackage();
  TUpdatePackage(const TUpdatePackage&) = delete;
  TUpdatePackage& operator=(const TUpdatePackage&) = delete;

  // Entry names in archive order; folders end with "/".
  const std::vector<std::string>& Entries() const { return names_; }
  // The bytes of the entry named so (letter case aside); false when there
  // is none. Throws EInvalid when the entry is damaged or inflates beyond
  // `maxBytes`.
  bool ReadEntry(std::string_view name, std::string& bytes,
                 std::int64_t maxBytes = kMaxUpdateEntryBytes) const;
  // Writes every file entry under `target` (folders made as needed; files
  // replaced). Throws EInvalid before writing anything when a name would
  // leave the folder or an entry is a link; a damaged entry met while
  // writing stops the work with EInvalid, the files written so far stay.
  void ExtractTo(const std::filesystem::path& target, std::int64_t maxBytes = kMaxUpdateEntryBytes) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  std::vector<std::string> names_;
  std::filesystem::path file_;
};

// The relative path an entry name stands for, or an empty path when the
// name would leave the target folder (absolute, "..", backslash, drive
// letter, control characters, empty).
std::filesystem::path SafeEntryPath(std::string_view name);

// Adds the rows of the package's "valrasc.txt" to the region base's
// valid-norms list in one transaction (ApplyValidNormsScript). False when
// the package has no such entry. Throws EInvalid / EFbError; nothing is
// added then.
bool ApplyValidNormsPackage(FbDatabase& regionBase, const std::filesystem::path& package);

}  // namespace orven
