#pragma once
// The register of an edition's normative databases kept in step with the
// files that name them, and the list of their books that request 150 hands
// out.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/registered_books.h"
#include "service/service_settings.h"

namespace orven {

class FbTransaction;
class TRegisteredBooksStore;

// The books of the registered normative databases, ordered byte-wise by
// designation, each designation once with the database it was last found
// in.
class TRegisteredBookList {
 public:
  // The index of the designation, or -(insert position) - 1.
  int IndexOfBook(std::string_view designation) const;
  void SetBook(std::string_view designation, std::string_view database);
  // Every book of the open normative database (Book joined with ListBase).
  // Throws EFbError.
  void LoadFromDatabase(FbTransaction& tr, std::string_view database);
  void Clear() { books_.clear(); }
  const std::vector<TRegisteredBook>& Books() const { return books_; }
  // The serialised list (core/net/registered_books.h).
  std::string Serialised() const;

 private:
  std::vector<TRegisteredBook> books_;
};

// One registration pass: every file *.<extension> under `folder` names a
// normative database by its base name (trimmed): a new one (DATA/NORM/
// <key>.GDN) gets its DOMENF row from its DESCRIPT row and read access for
// every group, a changed one is updated, one the user deleted (FLDELETED Y)
// is left alone, one on another server that cannot be opened is marked N,
// and the rows of keys no file names any more are deleted. The books of
// every database opened go into the list, written whole into the store at
// the end, also when the pass ended early. Never throws.
void RegisterFolderDatabases(const TServiceSettings& settings, const std::filesystem::path& service_database,
                             const std::filesystem::path& folder, std::string_view extension,
                             TRegisteredBooksStore& store);

}  // namespace orven
