#pragma once
// TDBcontroller: the one object that knows every database of the program
// other than the projects database: the registered normative bases (each a
// TdmNDI), among them the user-catalog base and the resources base "802000",
// the region base and the user's default base; and the ten built-in
// resources of rates.
//
// The registered databases come from a TBaseRegistry (the settings
// database's DOMENF and HOSTS). A base the user may not see (rights letter
// "n") is never listed nor connected. A base that fails to connect while the
// list loads is left out, and the message hook learns which and why; the
// others open as usual.
//
// Main thread only; no locks.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "normbase/catalog/registered_books.h"
#include "normbase/controller/base_registry.h"
#include "normbase/controller/norm_services.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {

// Results of ConnectBaseById.
enum class TBaseConnectState { kUnknown = 0, kListed = 1, kConnected = 2 };

class TDBcontroller {
 public:
  // No database is opened here. The registry is not owned.
  TDBcontroller(TNormBaseServices services, TBaseRegistry& registry);
  ~TDBcontroller();
  TDBcontroller(const TDBcontroller&) = delete;
  TDBcontroller& operator=(const TDBcontroller&) = delete;

  // The connection string of a registered database: SERVERIP (or SERVERNM)
  // with "/port" when a port is known, then ":" and FILENAME; without a
  // server, FILENAME in network form (network mode) or local form. The row's
  // own PORTIP wins over the port setting, which alone decides whether
  // PORTIP is read at all.
  static std::string ConnectionString(const TRegisteredBase& row, const TNormConnectSettings& settings);

  // After the log-in: the base list, the reference database, the region
  // base and the registered books. Never throws; a step that fails is
  // reported through the message hook and the rest goes on.
  void OpenDatabases();
  // Connects the reference database (the first DMNTYPE 16 row the user may
  // see); reported, not thrown, when it fails.
  void ConnectReferenceDatabase();
  // The connected reference database, or nullptr.
  FbDatabase* ReferenceDatabase() { return reference_ ? &*reference_ : nullptr; }
  const std::string& ReferenceCode() const { return reference_code_; }
  // Reads the registered-books map from the base "802000" (OPTIONS row
  // 2056, its XML form); the map keeps what it held when the base or the
  // row is missing or unreadable (reported).
  void LoadRegisteredBooks();
  const _TRegistredBook& RegisteredBooks() const { return registered_books_; }
  // Rebuilds the list of registered bases and picks the default base. Never
  // throws: a registry that cannot be read is reported and leaves the list
  // empty.
  void LoadBaseList();
  // Connects the region base (the first DMNTYPE 17 row the user may see);
  // reported, not thrown, when it fails.
  void ConnectRegionBase();
  // Makes sure the base with that code is listed and connected. Connection
  // errors of a base already listed propagate.
  TBaseConnectState ConnectBaseById(std::string_view code);
  // Keys a base's price and rate ciphers with the program's two base keys;
  // a base other than the region base gets new cipher objects first.
  bool KeyBaseCiphers(TdmNDI& base);

  int GetBaseCount() const { return static_cast<int>(bases_.size()); }
  // Throws EInvalid "Index is out of bounds" outside 0..count-1.
  TdmNDI& GetBase(int index);
  // The first listed base of that code, connected when `connect` is set
  // (errors propagate); otherwise, or when it stays closed, the first
  // connected base.
  TdmNDI* FindBase(std::string_view code, bool connect);
  TdmNDI* FirstConnectedBase();
  // The listed base of that code connected (errors reported, not thrown);
  // nullptr when it cannot be.
  TdmNDI* FindConnectedBase(std::string_view code);
  TdmNDI* DefaultBase() { return default_base_; }
  // Connects the base when needed (errors propagate) and makes it default.
  void SetDefaultBase(TdmNDI& base);
  TdmNDI* GetUserCatalogBase();
  std::string GetUserCatalogBaseCode();
  std::string GetUserCatalogBaseName();
  TdmNDI* FindBase802000();
  TdmNDI& RegionBase() { return *region_base_; }
  static bool IsCommonPriceBase(const TdmNDI& base);
  // No listed base other than the user-catalog base is connected.
  bool NoBaseConnected() const;
  // The code itself when that base connects, else the first connected base
  // met (user-catalog base aside), else empty.
  std::string ResolveBaseCode(std::string_view code);
  // The built-in resource of exactly that code, or nullptr.
  const TIBResurs* FindStandardResource(std::string_view code) const;
  const std::vector<TIBResurs>& StandardResources() const { return standard_; }
  bool ListLoaded() const { return list_loaded_; }
  // USERSF.USERFACE of the key; empty when absent or unreadable.
  std::string ReadUserFace(std::string_view key);

  void ClearBaseList();

  // What the schema upgrades of the bases need: the program's folder; the
  // building of the user catalogs' search rows is set by the controller.
  void SetProgramFolder(std::filesystem::path folder) { upgrade_hooks_.program_folder = std::move(folder); }

 private:
  std::unique_ptr<TdmNDI> MakeBase(const TRegisteredBase& row, const TNormConnectSettings& settings);
  void Report(const std::string& what, const std::string& code, const std::exception& e);

  TNormBaseServices services_;
  TBaseRegistry& registry_;
  std::vector<std::unique_ptr<TdmNDI>> bases_;
  TdmNDI* default_base_ = nullptr;
  bool list_loaded_ = false;
  std::unique_ptr<TdmNDI> region_base_;
  std::vector<TIBResurs> standard_;
  TNormUpgradeHooks upgrade_hooks_;
  std::optional<FbDatabase> reference_;
  std::string reference_code_;
  _TRegistredBook registered_books_;
};

}  // namespace orven
