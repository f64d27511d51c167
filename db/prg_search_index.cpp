#include "db/prg_search_index.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/names/name_normalize.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

constexpr const char* kUpsert =
    "UPDATE OR INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER, SHIFR, DELETED, BODY, ID_DOG) "
    "VALUES (:ID_BLD, :ID_DOC, :NUMBER, :SHIFR, :DELETED, :BODY, :ID_DOG) MATCHING (ID_BLD, ID_DOC)";

FbTxParams OwnTx() { return FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}); }

// The first 32 characters (windows-1251 ones, as the column holds them).
std::string Cut32(std::string_view utf8) {
  std::string bytes = Utf8ToCp1251(utf8);
  if (bytes.size() > 32) bytes.resize(32);
  return Cp1251ToUtf8(bytes);
}

std::string N(std::string_view text) { return NormalizeNameForCompare(text); }

std::string DateText(double value) {
  const DateTimeParts d = DecodeDateTime(value);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

// Reads the little-endian fields of a stored blob; a short one stops the
// reading where it ends.
class BlobReader {
 public:
  explicit BlobReader(std::string_view bytes) : b_(bytes) {}
  bool Skip(std::size_t n) {
    if (b_.size() - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  bool Int(std::int64_t& value, int size) {
    if (b_.size() - pos_ < static_cast<std::size_t>(size)) return false;
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= std::uint64_t(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(size);
    value = size == 2   ? static_cast<std::int16_t>(v)
            : size == 4 ? static_cast<std::int32_t>(v)
                        : std::int64_t(v);
    return true;
  }
  // A string: signed 16-bit length and windows-1251 bytes; a negative
  // length is damage.
  bool Str(std::string& out) {
    std::int64_t len = 0;
    if (!Int(len, 2) || len < 0 || b_.size() - pos_ < static_cast<std::size_t>(len)) return false;
    out = Cp1251ToUtf8(b_.substr(pos_, static_cast<std::size_t>(len)));
    pos_ += static_cast<std::size_t>(len);
    return true;
  }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

void WriteRow(FbStatement& st, std::string_view bld, std::string_view doc, std::string_view number,
              std::string_view code, int deleted, std::string_view body, std::string_view dog) {
  st.Param("ID_BLD").SetString(bld);
  st.Param("ID_DOC").SetString(doc);
  st.Param("NUMBER").SetString(Cut32(TrimText(number)));
  st.Param("SHIFR").SetString(Cut32(TrimText(code)));
  st.Param("DELETED").SetInt32(deleted);
  st.Param("BODY").SetString(body);
  st.Param("ID_DOG").SetString(dog);
  st.Execute();
}

void IndexDocuments(FbTransaction& tr, FbStatement& upsert, const std::string& owner, int owner_deleted,
                    bool contract) {
  std::vector<std::string> ids;
  {
    FbStatement st(tr, "SELECT SVOI FROM DOCUMENTS WHERE PROJECTID = :ID");
    st.Param("ID").SetString(owner);
    st.Execute();
    while (st.Fetch()) ids.push_back(st.Column(0).AsString());
  }
  for (const auto& id : ids) {
    const TDocumentSearchFields f = ReadDocumentSearchFields(tr, id);
    if (f.kind <= 3) continue;
    const std::string body = N(f.name) + "\n" + N(f.number) + "\n" + N(f.archive_number) + "\n" + N(f.basis);
    WriteRow(upsert, owner, id, f.archive_number, f.number, (owner_deleted != 0 || f.deleted) ? 1 : 0, body,
             contract ? owner : "");
  }
  tr.CommitRetaining();
}

void Rebuild(TdmPrg& prg, FbTransaction& tr, std::string_view object_id, bool force, int scope) {
  prg.CheckWriteAllowed();
  const bool one = !TrimText(object_id).empty();
  if (!one && !force) {
    FbStatement st(tr, "SELECT FIRST 1 ID_BLD FROM SEARCH_BLD");
    st.Execute();
    if (st.Fetch()) return;
  }
  const std::string where = one ? " WHERE (ID = :ID)" : "";
  FbStatement upsert(tr, kUpsert);
  if (scope != static_cast<int>(TSearchScope::kContracts)) {
    FbStatement st(tr,
                   "SELECT BLD.ID, BLD.B_TYPE, BLD.SHIFR, BLD.DELETED, PROJ.UNIQNUM FROM BUILDING BLD "
                   "LEFT JOIN PROJECTS PROJ ON (BLD.ID = PROJ.GUID)" +
                       where);
    if (one) st.Param("ID").SetString(object_id);
    st.Execute();
    struct Row {
      std::string id, code, number;
      int type, deleted;
    };
    std::vector<Row> rows;
    while (st.Fetch())
      rows.push_back({st.Column(0).AsString(), st.Column(2).AsString(), st.Column(4).AsString(),
                      st.Column(1).AsInt32(), st.Column(3).AsInt32()});
    for (const auto& r : rows) {
      WriteRow(upsert, r.id, "", r.number, r.code, r.deleted, BuildingSearchText(tr, r.id), "");
      if (r.type == 3) IndexDocuments(tr, upsert, r.id, r.deleted, false);
    }
  }
  if (scope != static_cast<int>(TSearchScope::kBuildings)) {
    FbStatement st(tr,
                   "SELECT DOG.ID, DOG.DELETED, PROJ.UNIQNUM FROM DOGOVOR DOG "
                   "LEFT JOIN PROJECTS PROJ ON (DOG.ID = PROJ.GUID)" +
                       where);
    if (one) st.Param("ID").SetString(object_id);
    st.Execute();
    std::vector<std::pair<std::string, std::pair<int, std::string>>> rows;
    while (st.Fetch())
      rows.push_back({st.Column(0).AsString(), {st.Column(1).AsInt32(), st.Column(2).AsString()}});
    for (const auto& [id, rest] : rows) {
      WriteRow(upsert, id, "", rest.second, "", rest.first, ContractSearchText(tr, id), id);
      IndexDocuments(tr, upsert, id, rest.first, true);
    }
  }
}

std::vector<std::string> Ids(FbTransaction& tr, const char* sql) {
  std::vector<std::string> ids;
  FbStatement st(tr, sql);
  st.Execute();
  while (st.Fetch()) {
    std::string id = TrimText(st.Column(0).AsString());
    if (!id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace

TDocumentSearchFields ReadDocumentSearchFields(FbTransaction& tr, std::string_view document_id) {
  TDocumentSearchFields f;
  FbStatement st(tr, "SELECT COMMONO, OPTIONS, FLOPT FROM DOCUMENTS WHERE SVOI = :SVOI");
  st.Param("SVOI").SetString(document_id);
  st.Execute();
  if (!st.Fetch()) return f;
  const std::string common = st.Column(0).AsBytes();
  const std::string options = st.Column(1).AsBytes();
  f.deleted = st.Column(2).AsInt32() == 100;
  st.Close();
  if (!common.empty()) {
    f.kind = static_cast<unsigned char>(common[0]);
    BlobReader r(std::string_view(common).substr(1));
    r.Str(f.name);
  }
  if (!options.empty()) {
    BlobReader r(options);
    std::int64_t tag = 0, length = 0, state = 0;
    std::string skipped;
    if (r.Int(tag, 2) && tag != -1 && r.Int(length, 4) && length > 0 && r.Skip(4) && r.Int(state, 4) &&
        r.Skip(40) && r.Str(skipped) && r.Str(f.number) && r.Str(f.archive_number) && r.Str(skipped))
      r.Str(f.basis);
  }
  return f;
}

std::string BuildingSearchText(FbTransaction& tr, std::string_view building_id) {
  FbStatement st(tr,
                 "SELECT BD.NAME, BD.SHIFR, PROJ.UNIQNUM, BD.OBJECTCLASS FROM BUILDING BD "
                 "LEFT JOIN PROJECTS PROJ ON (BD.ID = PROJ.GUID) WHERE BD.ID = :BID");
  st.Param("BID").SetString(building_id);
  st.Execute();
  if (!st.Fetch()) return {};
  std::string text = N(st.Column(0).AsString()) + "\n" + N(st.Column(1).AsString());
  if (!st.Column(2).IsNull()) text += "\n" + st.Column(2).AsString();
  if (!st.Column(3).IsNull()) text += "\n" + N(st.Column(3).AsString());
  st.Close();
  return text;
}

std::string ContractSearchText(FbTransaction& tr, std::string_view contract_id) {
  FbStatement st(
      tr,
      "SELECT DG.D_TYPE, DG.NUMBER, DG.NUMBER_DOPS, DG.SUBJECT, DG.CITY, DG.STARTDATE, DG.DOPDATE, "
      "PROJ.UNIQNUM FROM DOGOVOR DG LEFT JOIN PROJECTS PROJ ON (DG.ID = PROJ.GUID) WHERE DG.ID = :BID");
  st.Param("BID").SetString(contract_id);
  st.Execute();
  if (!st.Fetch()) return {};
  std::string text;
  if (st.Column(0).AsInt32() == 11) {
    text += N(st.Column(2).AsString()) + "\n";
    if (!st.Column(6).IsNull()) text += N(DateText(st.Column(6).AsDateTime())) + "\n";
  }
  text += N(st.Column(1).AsString()) + "\n";
  if (!st.Column(5).IsNull()) text += N(DateText(st.Column(5).AsDateTime())) + "\n";
  text += N(st.Column(3).AsString()) + "\n" + N(st.Column(4).AsString());
  if (!st.Column(7).IsNull()) text += "\n" + st.Column(7).AsString();
  st.Close();
  return text;
}

void RebuildSearchIndex(TdmPrg& prg, std::string_view object_id, bool force, int scope, FbTransaction* tr) {
  if (tr != nullptr) {
    Rebuild(prg, *tr, object_id, force, scope);
    return;
  }
  FbTransaction own(prg.dbProjects(), OwnTx());
  Rebuild(prg, own, object_id, force, scope);
  own.Commit();
}

TSearchIndexReport IndexMissingSearchEntries(TdmPrg& prg) {
  TSearchIndexReport report;
  std::vector<std::string> buildings, contracts;
  {
    FbTransaction tr(prg.dbProjects(), OwnTx());
    buildings = Ids(tr,
                    "SELECT BD.ID FROM BUILDING BD LEFT OUTER JOIN SEARCH_BLD SBD ON (BD.ID = SBD.ID_BLD AND "
                    "SBD.ID_DOC = '') WHERE (SBD.ID_BLD IS NULL) OR ((BD.B_TYPE = 3) AND (SBD.NUMBER = ''))");
    contracts = Ids(tr,
                    "SELECT DG.ID FROM DOGOVOR DG LEFT OUTER JOIN SEARCH_BLD SBD ON (DG.ID = SBD.ID_DOG AND "
                    "SBD.ID_DOC = '') WHERE SBD.ID_DOG IS NULL OR (SBD.NUMBER = '')");
    tr.Commit();
  }
  auto one = [&](const std::string& id, TSearchScope scope) {
    // Each object in a transaction of its own: a failed one is reported and
    // leaves the others indexed.
    try {
      RebuildSearchIndex(prg, id, false, static_cast<int>(scope));
      ++report.indexed;
    } catch (const EFbError& e) {
      report.failures.push_back(id + ": " + e.StatusText());
    } catch (const std::exception& e) {
      report.failures.push_back(id + ": " + e.what());
    }
  };
  for (const auto& id : buildings) one(id, TSearchScope::kBuildings);
  for (const auto& id : contracts) one(id, TSearchScope::kContracts);
  return report;
}

}  // namespace orven
