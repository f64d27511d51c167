// The base tables of the normative databases.

#include "normbase/schema/norm_base_schema.h"

#include <cstdio>
#include <optional>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "normbase/upgrade/norm_base_upgrade.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// Columns of every price table: the common one (P0899) of normative bases
// and the region base, and one per user catalog.
constexpr std::string_view kPriceColumns =
    " (OBOSNOV VARCHAR(38) NOT NULL, REGION INTEGER NOT NULL, RPRICE VARCHAR(1024), COMMENT BLOB SUB_TYPE 1 "
    "SEGMENT SIZE 80, ID_COMPANY VARCHAR(64), PDATE TIMESTAMP, NAMEU VARCHAR(64))";
// The region base's common price table before its upgrade adds PDATE and
// NAMEU.
constexpr std::string_view kOldPriceColumns =
    " (OBOSNOV VARCHAR(38) NOT NULL, REGION INTEGER NOT NULL, RPRICE VARCHAR(1024), COMMENT BLOB SUB_TYPE 1 "
    "SEGMENT SIZE 80, ID_COMPANY VARCHAR(64))";
constexpr std::int32_t kCommonPriceCatalog = 899;

// OBOSNOV holds the 38-character comparison form of a code (or a typed
// user-catalog code); texts of books and rates are bilingual XML texts.
// The region base and the user-catalog base start from the older forms
// their upgrades bring up to date (NormBaseUpgrade); a normative base holds
// the columns its readers need from the start.
constexpr TNormTableDdl kTables[] = {
    {"TOBOSNOV", nkAll, "CREATE DOMAIN TOBOSNOV AS VARCHAR(38)"},
    {"TBASIS_A", nkAll, "CREATE DOMAIN TBASIS_A AS VARCHAR(38)"},
    {"TNAME", nkAll, "CREATE DOMAIN TNAME AS VARCHAR(254)"},
    {"OPTIONS", nkAll,
     "CREATE TABLE OPTIONS (CODE INTEGER NOT NULL, PARAM BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    {"LISTBASE", nkAll,
     "CREATE TABLE LISTBASE (COD INTEGER NOT NULL, NAME VARCHAR(254), SEL SMALLINT, COMENT VARCHAR(254), "
     "IND INTEGER)"},
    {"BOOK", nkAll,
     "CREATE TABLE BOOK (TPBASE INTEGER, TPBOOK INTEGER, OBOSNOV VARCHAR(38), NAME BLOB SUB_TYPE 1 SEGMENT "
     "SIZE 80, COD VARCHAR(64), SOKROBOZ VARCHAR(64), DEFINITION INTEGER, CHAPTER BLOB SUB_TYPE 0 SEGMENT "
     "SIZE 4096)"},
    {"LISTBOOK", nkNormative | nkUserCatalog,
     "CREATE TABLE LISTBOOK (TPBASE SMALLINT, TPBOOK SMALLINT, NAME VARCHAR(254), USL VARCHAR(254), "
     "CHAPTER BLOB SUB_TYPE 0 SEGMENT SIZE 4096, TCH BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    // The columns in the order the region base's upgrade appends them.
    {"REGION", nkNormative | nkUserCatalog,
     "CREATE TABLE REGION (RCODE INTEGER NOT NULL, TIPREGION INTEGER, NAME VARCHAR(254), RGFON INTEGER, "
     "RGFOR INTEGER, DELETED INTEGER, RGDATE DATE, NAMEU VARCHAR(64), NAMEV VARCHAR(36), NAMEUA "
     "VARCHAR(254), CONSTRAINT PK_REGION PRIMARY KEY (RCODE))"},
    {"REGION", nkRegion,
     "CREATE TABLE REGION (RCODE INTEGER NOT NULL, TIPREGION INTEGER, NAME VARCHAR(254), CONSTRAINT "
     "PK_REGION PRIMARY KEY (RCODE))"},
    {"GENCODEREGION", nkRegion, "CREATE SEQUENCE GENCODEREGION"},
    {"PRMASH", nkAll,
     "CREATE TABLE PRMASH (OBOSNOV VARCHAR(38), REGION INTEGER, CALC BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    {"TER", nkNormative | nkUserCatalog,
     "CREATE TABLE TER (OBOSNOV VARCHAR(38), REGION INTEGER, RESURS BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    {"TARIF", nkAll, "CREATE TABLE TARIF (RCODE INTEGER, PARAM BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    {"CODECNV", nkNormative, "CREATE TABLE CODECNV (CODE84 VARCHAR(38) NOT NULL, CODE20 VARCHAR(38))"},
    {"TCH", nkNormative,
     "CREATE TABLE TCH (REGION INTEGER, OBOSNOV VARCHAR(38), BOOK BLOB SUB_TYPE 0 SEGMENT SIZE 4096)"},
    {"TARIFTR", nkRegion,
     "CREATE TABLE TARIFTR (FCODE INTEGER, LCODE INTEGER, PARAM BLOB SUB_TYPE 0 SEGMENT SIZE 4096, PARAM2 "
     "BLOB "
     "SUB_TYPE 0 SEGMENT SIZE 4096, PARAM3 BLOB SUB_TYPE 0 SEGMENT SIZE 4096, PARAM4 BLOB SUB_TYPE 0 SEGMENT "
     "SIZE 4096, PARAM5 BLOB SUB_TYPE 0 SEGMENT SIZE 4096, COMMENT VARCHAR(254))"},
    {"SMR_DATES", nkRegion, "CREATE TABLE SMR_DATES (ID INTEGER NOT NULL, SDATE DATE, NAME VARCHAR(1024))"},
    {"SMR_COSTBUILD", nkRegion,
     "CREATE TABLE SMR_COSTBUILD (ID INTEGER NOT NULL, ID_DATE INTEGER, CITY VARCHAR(36), COST DOUBLE "
     "PRECISION)"},
    {"PRICE", nkUserCatalog,
     "CREATE TABLE PRICE (OBOSNOV VARCHAR(38), REGION INTEGER, RPRICE VARCHAR(1024))"},
    {"POPRAVKI", nkUserCatalog,
     "CREATE TABLE POPRAVKI (ID INTEGER NOT NULL, OBOSNOV VARCHAR(38), KOEF BLOB SUB_TYPE 0 SEGMENT SIZE "
     "4096)"},
    {"HISTORY", nkUserCatalog,
     "CREATE TABLE HISTORY (ID INTEGER NOT NULL, OBOSNOV VARCHAR(38), REGION INTEGER, CONSTRAINT PK_HISTORY "
     "PRIMARY KEY (ID))"},
    {"LISTKOEF", nkUserCatalog, "CREATE TABLE LISTKOEF (ID INTEGER NOT NULL, NAME VARCHAR(128))"},
    {"PRICECATALOG", nkUserCatalog,
     "CREATE TABLE PRICECATALOG (ID INTEGER NOT NULL, NAME VARCHAR(254), NAMEUA "
     "VARCHAR(254), "
     "TPBOOK INTEGER, DELETED_ON INTEGER DEFAULT 0, NAMEU VARCHAR(64), CONSTRAINT PK_PRICECATALOG PRIMARY "
     "KEY "
     "(ID))"},
};

}  // namespace

unsigned NormKindMask(int kind) {
  switch (kind) {
    case 17:
      return nkRegion;
    case 30:
      return nkUserCatalog;
    default:
      return nkNormative;
  }
}

std::span<const TNormTableDdl> NormBaseSchema() { return kTables; }

std::string CatalogTableName(char prefix, std::int32_t number) {
  if ((prefix != 'S' && prefix != 'B' && prefix != 'F' && prefix != 'P') || number < 0 ||
      number > kMaxCatalogTableNumber) {
    throw EInvalid(T("Недопустимый номер каталога") + ": " + std::to_string(number));
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%04d", prefix, static_cast<int>(number));
  return buf;
}

std::vector<std::string> CatalogRateTableDdl(std::int32_t number) {
  const std::string table = CatalogTableName('S', number);
  return {"CREATE TABLE " + table +
          " (OBOSNOV VARCHAR(38) NOT NULL, TPBOOK INTEGER, RS BLOB SUB_TYPE 0 SEGMENT SIZE 4096, ID_BOOK "
          "INTEGER, CONSTRAINT PK_" +
          table + " PRIMARY KEY (OBOSNOV))"};
}

std::vector<std::string> CatalogBookTableDdl(std::int32_t number) {
  const std::string table = CatalogTableName('B', number);
  return {
      "CREATE TABLE " + table +
          " (ID INTEGER NOT NULL, PARENT INTEGER, DEFINITION INTEGER, NAME BLOB SUB_TYPE 1 SEGMENT SIZE 256 "
          "CHARACTER SET UTF8)",
      "CREATE SEQUENCE GEN_" + table};
}

std::vector<std::string> CatalogPriceTableDdl(std::int32_t number) {
  const std::string table = CatalogTableName('P', number);
  return {"CREATE TABLE " + table + std::string(kPriceColumns),
          "CREATE INDEX " + table + "_CODE ON " + table + " (OBOSNOV, REGION)"};
}

FbDatabase CreateOlderNormBaseDatabase(const FbConnectParams& params, int kind,
                                       std::span<const std::int32_t> catalogs) {
  FbDatabase db = FbDatabase::Create(params);
  FillOrDrop(db, [&](FbDatabase&) {
    const unsigned mask = NormKindMask(kind);
    FbTransaction tr(db);
    for (const auto& t : kTables)
      if ((t.kinds & mask) != 0) tr.ExecuteImmediate(t.sql);
    if (mask == nkNormative) {
      for (const auto& sql : CatalogPriceTableDdl(kCommonPriceCatalog)) tr.ExecuteImmediate(sql);
    } else if (mask == nkRegion) {
      tr.ExecuteImmediate("CREATE TABLE " + CatalogTableName('P', kCommonPriceCatalog) +
                          std::string(kOldPriceColumns));
    }
    for (std::int32_t c : catalogs) {
      for (const auto& sql : CatalogRateTableDdl(c)) tr.ExecuteImmediate(sql);
      if (mask == nkUserCatalog) {
        for (const auto& sql : CatalogBookTableDdl(c)) tr.ExecuteImmediate(sql);
        for (const auto& sql : CatalogPriceTableDdl(c)) tr.ExecuteImmediate(sql);
      }
    }
    tr.Commit();
  });
  return db;
}

FbDatabase CreateNormBaseDatabase(const FbConnectParams& params, int kind,
                                  std::span<const std::int32_t> catalogs) {
  FbDatabase db = CreateOlderNormBaseDatabase(params, kind, catalogs);
  const TNormUpgradeReport report = UpgradeNormBase(db, kind, TNormUpgradeHooks{});
  if (report.Failed()) {
    const TNormUpgradeStep& failed = *report.FirstFailure();
    try {
      db.Drop();
    } catch (const std::exception&) {
      // The upgrade's error is the one to report.
    }
    throw EInvalid(T("Не удалось обновить новую базу") + ": " + failed.step + ": " + failed.error);
  }
  return db;
}

}  // namespace orven
