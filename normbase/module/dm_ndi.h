#pragma once
// TdmNDI: the data module of one normative base (a normative base, the
// region base or the user-catalog base): its connection, the parameters of
// its transactions, its two Blowfish cipher streams and the small lists every
// caller needs after connection.
//
// Connecting runs the after-connect work the controller hands in (keying the
// ciphers, schema upgrades) and then reads the list of bases held in the
// database; a failure of any of it leaves the module closed and propagates.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/cipher_stream.h"
#include "normbase/upgrade/norm_base_upgrade.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

// A row of LISTBASE: a base or catalog held in the database.
struct TListBase {
  std::int16_t code = -1;  // COD
  std::string name;
  bool selected = false;  // SEL > 0
};

// One book of a base: its catalog, type and code, and the table of its
// rate bodies.
struct TListBook {
  std::int16_t base_id = 100;
  std::int32_t book_type = 1;
  std::string basis_code;  // BOOK.OBOSNOV, trimmed
  std::string rate_table;  // "S" and the base id
};

class TdmNDI;

// The index of the base's LISTBASE entry of that code, -1 when none.
int IndexOfListBase(std::int32_t id, const TdmNDI& base);
// That entry's selected flag; false without the entry.
bool GetListBaseSel(std::int32_t id, const TdmNDI& base);

class TdmNDI {
 public:
  TdmNDI();
  ~TdmNDI();
  TdmNDI(const TdmNDI&) = delete;
  TdmNDI& operator=(const TdmNDI&) = delete;

  // Identity, filled by the controller before connecting.
  int kind = 0;
  std::string code;
  std::string name, name_ua, alias, alias_ua;
  std::string comment1, comment2, comment3;
  // The connection string (a file path or host[/port]:path) and account.
  std::string database_name;
  std::string user_name = "SYSDBA";
  std::string password;

  void SetBaseCode(std::string_view base_code) { code = std::string(base_code); }
  bool IsUserCatalogBase() const { return kind == 30; }
  bool IsRegionBase() const { return kind == 17; }

  // Writable bases use short read_committed, rec_version, nowait
  // transactions; read-only ones concurrency, nowait.
  void SetWritable(bool writable) { writable_ = writable; }
  bool Writable() const { return writable_; }
  FbTxParams TxParams() const;
  // Reads of the search and the bulk walks: always concurrency, nowait.
  static FbTxParams ReadTxParams();

  // Work run right after the database is attached, before the lists are
  // read (keying the ciphers, schema upgrades). Throwing from it closes the
  // module again.
  std::function<void(TdmNDI&)> after_connect;

  // Attaches and runs the after-connect work. Throws EFbError / EInvalid;
  // the module is then closed.
  void Connect();
  void Close();
  bool Connected() const { return db_.has_value() && db_->IsAttached(); }
  // Throws EInvalid when the base is not connected.
  FbDatabase& Database();

  // The base's cipher streams for its enciphered price texts and rate
  // texts; keyed after connection by the controller.
  TStreamBF& PriceCipher() { return *price_cipher_; }
  TStreamBF& RateCipher() { return *rate_cipher_; }
  // Replaces both by new unkeyed objects.
  void RenewCiphers();

  // LISTBASE in the order of IND. Errors end the reading with the rows read
  // so far: a base without the table simply has no entries.
  void LoadListBase();
  const std::vector<TListBase>& ListBase() const { return list_base_; }

  // The distinct books of the base, sorted by base id and then code (Latin
  // letters compared without case). Statement errors propagate. The
  // user-catalog base keeps no list: its books come from FindBook.
  void LoadBookList();
  const std::vector<TListBook>& BookList() const { return books_; }
  // The book of a code within a catalog, or nullptr. For the user-catalog
  // base the one shared entry, refilled on every call, when the user may
  // read the catalog (`catalog_readable`) with the catalog's book type.
  const TListBook* FindBook(std::string_view basis_code, std::int32_t base_id);
  // The display form of the code of the first book of that catalog and
  // type; empty when there is none.
  std::string GetFirstBookCode(std::int32_t base_id, std::int32_t book_type) const;
  // The user-catalog base's answers for FindBook, installed by the catalog
  // and rights services. Defaults: every catalog readable, book type 11.
  std::function<bool(std::int32_t catalog)> catalog_readable;
  std::function<std::int32_t(std::int32_t catalog)> catalog_book_type;

  // Price regions (REGION). Statement errors propagate.
  std::int32_t GetRegionCount();
  std::int32_t GetDefaultRegion();
  // Answered by the region base only; empty otherwise or without the row.
  std::string GetRegionName(std::int32_t region_code, int language);
  // -1 no such region, 0 in force, 1 deleted.
  int IsRegionDeleted(std::int32_t region_code);
  std::string GetCurrencyName() const;

  // The long read transaction of searches and bulk walks (concurrency,
  // nowait). Start answers whether it runs afterwards; failures answer
  // false.
  bool StartReadTransaction();
  bool EndReadTransaction();
  FbTransaction* ReadTransaction() { return read_tr_ ? &*read_tr_ : nullptr; }

  // Reads of prices and calculations made on the database (a counter the
  // tests use to see that the recalculation cache spares them).
  void CountRead() { ++reads_; }
  std::uint64_t Reads() const { return reads_; }

  // What the schema upgrade of the last connection changed or failed at.
  TNormUpgradeReport last_upgrade;

  // Set after each connection of a base other than the user-catalog base:
  // OPTIONS holds the row with CODE -100.
  bool MarkerFlag() const { return marker_; }

 private:
  bool writable_ = false;
  std::uint64_t reads_ = 0;
  bool marker_ = false;
  std::optional<FbDatabase> db_;
  std::unique_ptr<TStreamBF> price_cipher_;
  std::unique_ptr<TStreamBF> rate_cipher_;
  std::vector<TListBase> list_base_;
  std::vector<TListBook> books_;
  TListBook shared_book_;
  std::optional<FbTransaction> read_tr_;
};

}  // namespace orven
