// The database controller: the registered bases, the region base, the
// default base and the built-in resources.

#include "normbase/controller/db_controller.h"

#include <algorithm>

#include "core/crypto/builtin_keys.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/database_path.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/search/user_search.h"
#include "normbase/search/user_search_base.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

struct StandardResourceRow {
  const char* code;
  const char* name_ru;
  const char* name_ua;
  const char* unit_ru;
  const char* unit_ua;
};

constexpr StandardResourceRow kStandardResources[] = {
    {"3", "Затраты труда машинистов", "Витрати труда машиністів", "чел-ч", "люд-г"},
    {"5", "Строительный мусор", "Будівельне сміття", "т", "т"},
    {"6", "Объем грунта", "Обсяг грунту", "м3", "м3"},
    {"7", "Масса грунта", "Маса грунту", "т", "т"},
    {"9", "Масса оборудования", "Маса устаткування", "т", "т"},
    {"10", "Масса оборудования от", "Маса устаткування від", "т", "т"},
    {"11", "Масса оборудования до", "Маса устаткування до", "т", "т"},
    {"712", "Прочие машины", "Інші машини", "грн", "грн"},
    {"6237", "Прочие материалы", "Інші матеріали", "грн", "грн"},
    {"6238", "Транспортные затраты прочих материалов", "Транспортні витрати інших матеріалів", "грн", "грн"},
};

// The order of built-in resources: the parts before and after the first "."
// each padded with zeros to five characters.
std::string StandardSortKey(const std::string& code) {
  const std::size_t dot = code.find('.');
  const std::string head = TrimText(code.substr(0, dot));
  const std::string tail = dot == std::string::npos ? std::string() : TrimText(code.substr(dot + 1));
  return PadLeftZeros(head, 5) + PadLeftZeros(tail, 5);
}

std::string LowerTrim(std::string_view s) { return AnsiLowerCase(TrimText(s)); }

}  // namespace

TDBcontroller::TDBcontroller(TNormBaseServices services, TBaseRegistry& registry)
    : services_(std::move(services.WithDefaults())),
      registry_(registry),
      region_base_(std::make_unique<TdmNDI>()) {
  region_base_->kind = kKindRegion;
  // The user catalogs' search rows, built on the first connect and rebuilt
  // when their version is old; rates that cannot be read are named.
  const auto fill = [this](FbDatabase& db, std::int32_t catalog_id) {
    std::vector<std::string> unreadable;
    FillCatalogSearchRows(db, catalog_id, unreadable);
    for (const std::string& code : unreadable) ShellServices().ShowMessage(T("Ошибка") + ": " + code);
  };
  upgrade_hooks_.ensure_user_search_base = [fill](FbDatabase& db) { return EnsureUserSearchBase(db, fill); };
  upgrade_hooks_.reindex_catalog = fill;
  for (const auto& row : kStandardResources) {
    TIBResurs r;
    r.code = row.code;
    r.name = std::string("<ru value=\"") + row.name_ru + "\"/> <ua  value=\"" + row.name_ua + "\"/>";
    r.unit = std::string("<ru value=\"") + row.unit_ru + "\"/><ua value=\"" + row.unit_ua + "\"/>";
    standard_.push_back(std::move(r));
  }
  std::stable_sort(standard_.begin(), standard_.end(), [](const TIBResurs& a, const TIBResurs& b) {
    return StandardSortKey(a.code) < StandardSortKey(b.code);
  });
}

TDBcontroller::~TDBcontroller() { ClearBaseList(); }

std::string TDBcontroller::ConnectionString(const TRegisteredBase& row,
                                            const TNormConnectSettings& settings) {
  std::string port = settings.database_port;
  if (!settings.database_port.empty() && !TrimText(row.port).empty()) port = TrimText(row.port);
  const std::string server = !row.server_ip.empty() ? row.server_ip : row.server_name;
  if (!server.empty()) return server + (port.empty() ? "" : "/" + port) + ":" + row.file_name;
  if (settings.network_mode) {
    return NetworkDatabasePath(row.file_name, settings.server_name, settings.server_address, port);
  }
  return LocalDatabasePath(row.file_name);
}

std::unique_ptr<TdmNDI> TDBcontroller::MakeBase(const TRegisteredBase& row,
                                                const TNormConnectSettings& settings) {
  auto base = std::make_unique<TdmNDI>();
  base->database_name = ConnectionString(row, settings);
  base->kind = row.kind;
  base->SetBaseCode(row.code);
  base->name = row.name;
  base->alias = row.alias;
  base->name_ua = row.name_ua;
  base->alias_ua = row.alias_ua;
  base->comment1 = row.comment1;
  base->comment2 = row.comment2;
  base->comment3 = row.comment3;
  base->user_name = settings.user_name;
  base->password = settings.password;
  if (base->IsUserCatalogBase()) {
    TdmNDI* b = base.get();
    base->catalog_book_type = [b](std::int32_t catalog) { return GetCatalogBookType(*b, catalog); };
    base->catalog_readable = [this, b](std::int32_t catalog) {
      std::string rights;
      return CheckCatalogRights(*b, catalog, services_.current_user(), rights) == TCatalogAccess::kGranted;
    };
  }
  base->after_connect = [this](TdmNDI& b) {
    if (!b.IsUserCatalogBase()) KeyBaseCiphers(b);
    // Every connect brings the base's schema up to date; a failed step is
    // kept in the report and the base opens with what it has.
    b.last_upgrade = UpgradeNormBase(b.Database(), b.kind, upgrade_hooks_);
  };
  return base;
}

void TDBcontroller::Report(const std::string& what, const std::string& code, const std::exception& e) {
  ShellServices().ShowMessage(T(what) + " " + code + ": " + e.what());
}

bool TDBcontroller::KeyBaseCiphers(TdmNDI& base) {
  if (&base != region_base_.get()) base.RenewCiphers();
  base.PriceCipher().Init(kNormBasePriceKey);
  base.RateCipher().Init(kNormBaseRateKey);
  return true;
}

void TDBcontroller::ClearBaseList() {
  default_base_ = nullptr;
  while (!bases_.empty()) bases_.pop_back();
}

void TDBcontroller::LoadBaseList() {
  ClearBaseList();
  list_loaded_ = false;
  const TNormConnectSettings settings = services_.connect_settings();
  const std::string group = services_.user_group_id();
  std::vector<TRegisteredBase> rows;
  try {
    rows = registry_.ListBases({kDmnNormBase, kDmnNormBaseAlt});
  } catch (const std::exception& e) {
    Report("Не удалось прочитать список баз", "", e);
    return;
  }
  for (const auto& row : rows) {
    if (row.kind == kKindNormBase && !row.code.starts_with('8')) continue;
    std::string rights;
    try {
      rights = LowerTrim(registry_.HostRights(group, row.code));
    } catch (const std::exception& e) {
      Report("Не удалось прочитать права на базу", row.code, e);
      continue;
    }
    if (rights == "n") continue;
    auto base = MakeBase(row, settings);
    base->SetWritable(row.kind == kKindRegion || rights == "w");
    bool is_default = false;
    try {
      if (!settings.default_base.empty() && settings.default_base == row.code) {
        base->Connect();
        is_default = true;
      }
      if (row.kind == kKindUserCatalog || row.code == kResourcesBaseCode) base->Connect();
    } catch (const std::exception& e) {
      // The base is left out, as before, but the user learns which and why.
      Report("Не удалось подключить базу", row.code, e);
      continue;
    }
    bases_.push_back(std::move(base));
    if (is_default) default_base_ = bases_.back().get();
  }
  if (default_base_ == nullptr) {
    for (auto& b : bases_) {
      if (b->kind != kKindUserCatalog && b->Connected()) {
        default_base_ = b.get();
        break;
      }
    }
  }
  if (default_base_ == nullptr) {
    for (auto& b : bases_) {
      if (b->kind != kKindNormBase) continue;
      try {
        b->Connect();
        default_base_ = b.get();
      } catch (const std::exception& e) {
        Report("Не удалось подключить базу", b->code, e);
      }
      break;
    }
  }
  list_loaded_ = true;
}

TBaseConnectState TDBcontroller::ConnectBaseById(std::string_view code) {
  for (auto& b : bases_) {
    if (b->code != code) continue;
    b->Connect();
    return TBaseConnectState::kConnected;
  }
  TBaseConnectState state = TBaseConnectState::kUnknown;
  try {
    const TNormConnectSettings settings = services_.connect_settings();
    for (const auto& row : registry_.ListBases({kDmnNormBase, kDmnNormBaseAlt})) {
      if (row.code != code) continue;
      const std::string rights = TrimText(registry_.HostRights(services_.user_group_id(), row.code));
      if (rights == "n") break;
      auto base = MakeBase(row, settings);
      base->SetWritable(rights == "w");
      bases_.push_back(std::move(base));
      state = TBaseConnectState::kListed;
      bases_.back()->Connect();
      state = TBaseConnectState::kConnected;
      break;
    }
  } catch (const std::exception& e) {
    // The base stays listed unconnected; the caller reads the state.
    Report("Не удалось подключить базу", std::string(code), e);
  }
  return state;
}

void TDBcontroller::ConnectRegionBase() {
  region_base_->Close();
  try {
    const TNormConnectSettings settings = services_.connect_settings();
    const auto rows = registry_.ListBases({kDmnRegion});
    if (rows.empty()) return;
    const TRegisteredBase& row = rows.front();
    if (TrimText(registry_.HostRights(services_.user_group_id(), row.code)) == "n") return;
    auto fresh = MakeBase(row, settings);
    region_base_ = std::move(fresh);
    region_base_->SetWritable(true);
    region_base_->Connect();
  } catch (const std::exception& e) {
    Report("Не удалось подключить базу регионов", region_base_->code, e);
  }
}

void TDBcontroller::OpenDatabases() {
  LoadBaseList();
  ConnectReferenceDatabase();
  ConnectRegionBase();
  LoadRegisteredBooks();
}

void TDBcontroller::ConnectReferenceDatabase() {
  reference_.reset();
  reference_code_.clear();
  std::string code;
  try {
    const TNormConnectSettings settings = services_.connect_settings();
    for (const TRegisteredBase& row : registry_.ListBases({kDmnReference})) {
      if (TrimText(registry_.HostRights(services_.user_group_id(), row.code)) == "n") continue;
      code = row.code;
      FbConnectParams params;
      params.location = ConnectionString(row, settings);
      params.user = settings.user_name;
      params.password = settings.password;
      reference_.emplace(FbDatabase::Attach(params));
      reference_code_ = row.code;
      break;
    }
  } catch (const std::exception& e) {
    reference_.reset();
    Report("Не удалось подключить справочную базу", code, e);
  }
}

void TDBcontroller::LoadRegisteredBooks() {
  TdmNDI* base = FindBase802000();
  if (base == nullptr) return;
  try {
    if (!base->Connected()) base->Connect();
    FbTransaction tr(base->Database(), base->TxParams());
    FbStatement st(tr, "SELECT PARAM FROM OPTIONS WHERE CODE = 2056");
    st.Execute();
    if (!st.Fetch() || st.Column(0).IsNull()) return;
    TMemoryStream xml(st.Column(0).AsBytes());
    registered_books_.LoadFromXml(xml);
  } catch (const std::exception& e) {
    Report("Не удалось прочитать зарегистрированные сборники базы", base->code, e);
  }
}

TdmNDI& TDBcontroller::GetBase(int index) {
  if (index < 0 || index >= GetBaseCount()) throw EInvalid(T("Номер базы вне списка баз"));
  return *bases_[static_cast<std::size_t>(index)];
}

TdmNDI* TDBcontroller::FirstConnectedBase() {
  for (auto& b : bases_)
    if (b->Connected()) return b.get();
  return nullptr;
}

TdmNDI* TDBcontroller::FindBase(std::string_view code, bool connect) {
  for (auto& b : bases_) {
    if (b->code != code) continue;
    if (connect && !b->Connected()) b->Connect();
    if (b->Connected()) return b.get();
    break;
  }
  return FirstConnectedBase();
}

TdmNDI* TDBcontroller::FindConnectedBase(std::string_view code) {
  for (auto& b : bases_) {
    if (b->code != code) continue;
    try {
      b->Connect();
    } catch (const std::exception& e) {
      Report("Не удалось подключить базу", b->code, e);
      return nullptr;
    }
    b->LoadListBase();
    return b.get();
  }
  return nullptr;
}

void TDBcontroller::SetDefaultBase(TdmNDI& base) {
  default_base_ = &base;
  base.Connect();
}

TdmNDI* TDBcontroller::GetUserCatalogBase() {
  for (auto& b : bases_)
    if (b->kind == kKindUserCatalog) return b.get();
  return nullptr;
}

std::string TDBcontroller::GetUserCatalogBaseCode() {
  const TdmNDI* b = GetUserCatalogBase();
  return b != nullptr ? b->code : std::string();
}

std::string TDBcontroller::GetUserCatalogBaseName() {
  const TdmNDI* b = GetUserCatalogBase();
  return b != nullptr ? b->name : T("Пользовательские нормы");
}

TdmNDI* TDBcontroller::FindBase802000() {
  for (auto& b : bases_)
    if (b->code == kResourcesBaseCode) return b.get();
  return nullptr;
}

bool TDBcontroller::IsCommonPriceBase(const TdmNDI& base) {
  return base.IsUserCatalogBase() || base.code == kResourcesBaseCode || base.code == kAveragedBaseCode;
}

bool TDBcontroller::NoBaseConnected() const {
  return std::none_of(bases_.begin(), bases_.end(),
                      [](const auto& b) { return b->kind != kKindUserCatalog && b->Connected(); });
}

std::string TDBcontroller::ResolveBaseCode(std::string_view code) {
  std::string remembered;
  for (auto& b : bases_) {
    if (b->kind == kKindUserCatalog) continue;
    if (b->code != code) {
      if (remembered.empty() && b->Connected()) remembered = b->code;
      continue;
    }
    try {
      b->Connect();
      return b->code;
    } catch (const std::exception& e) {
      Report("Не удалось подключить базу", b->code, e);
    }
  }
  return remembered;
}

const TIBResurs* TDBcontroller::FindStandardResource(std::string_view code) const {
  for (const auto& r : standard_)
    if (r.code == code) return &r;
  return nullptr;
}

std::string TDBcontroller::ReadUserFace(std::string_view key) {
  try {
    const std::string value = registry_.ReadUserFace(key);
    return TrimText(value).empty() ? std::string() : value;
  } catch (const std::exception&) {
    // A stored interface choice is optional: without it the defaults hold.
    return {};
  }
}

}  // namespace orven
