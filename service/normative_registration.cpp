#include "service/normative_registration.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "core/stream/stream.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/database_registry.h"
#include "service/service_core.h"
#include "service/service_utils.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Texts compared without regard to the case of Latin letters.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

const char* const kDescriptColumns[] = {"NAMEU",    "NAMEW",     "NAMEWU",   "TIP",
                                        "ALIAS",    "ALIASU",    "COMMENT1", "COMMENT1U",
                                        "COMMENT2", "COMMENT2U", "COMMENT3", "COMMENT3U"};

using TRow = std::map<std::string, std::string>;

void SyncHosts(FbTransaction& tr, const std::string& key) {
  {
    FbStatement st(tr, "SELECT COUNT(*) FROM GROUPS WHERE FLDELETED IS NULL OR FLDELETED <> 'Y'");
    st.Execute();
    if (!st.Fetch() || st.Column(0).AsInt64() == 0) return;
  }
  FbStatement st(
      tr,
      "INSERT INTO HOSTS (NAMEW, NAMEU, ACCESSMASK, PRAVA) SELECT CAST(:K1 AS VARCHAR(64)), G.NAMEU, "
      "65535, 'r' FROM GROUPS G WHERE NOT EXISTS (SELECT 1 FROM HOSTS H WHERE H.NAMEW = :K2 AND "
      "H.NAMEU = G.NAMEU)");
  st.Param("K1").SetString(key);
  st.Param("K2").SetString(key);
  st.Execute();
  tr.CommitRetaining();
}

}  // namespace

int TRegisteredBookList::IndexOfBook(std::string_view designation) const {
  const auto it =
      std::lower_bound(books_.begin(), books_.end(), designation,
                       [](const TRegisteredBook& b, std::string_view d) { return b.designation < d; });
  const int pos = static_cast<int>(it - books_.begin());
  if (it != books_.end() && it->designation == designation) return pos;
  return -pos - 1;
}

void TRegisteredBookList::SetBook(std::string_view designation, std::string_view database) {
  const int i = IndexOfBook(designation);
  if (i >= 0) {
    books_[static_cast<std::size_t>(i)].database = std::string(database);
  } else {
    books_.insert(books_.begin() + (-i - 1), {std::string(designation), std::string(database)});
  }
}

void TRegisteredBookList::LoadFromDatabase(FbTransaction& tr, std::string_view database) {
  FbStatement st(
      tr,
      "SELECT DISTINCT OBOSNOV, COD FROM BOOK, LISTBASE WHERE BOOK.TPBASE = LISTBASE.COD ORDER BY OBOSNOV");
  st.Execute();
  while (st.Fetch()) SetBook(Trim(st.Column(0).AsString()), database);
}

std::string TRegisteredBookList::Serialised() const {
  TMemoryStream stream;
  WriteRegisteredBooks(books_, stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

void RegisterFolderDatabases(const TServiceSettings& settings, const fs::path& service_database,
                             const fs::path& folder, std::string_view extension,
                             TRegisteredBooksStore& store) {
  TRegisteredBookList books;
  const fs::path norms = TKVBServiceZRX::GetDataFolders(service_database).norms;
  try {
    std::vector<std::string> tmp;
    FindFiles(folder, ".TMP", tmp);
    for (const auto& f : tmp) {
      std::error_code ec;
      fs::remove(f, ec);
    }
    FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, service_database));
    FbTransaction tr(db, ServiceTxParams());
    std::vector<std::string> old_keys;
    {
      FbStatement st(tr, "SELECT NAMEU FROM DOMENF WHERE VERSION = 5 AND DMNTYPE = 1");
      st.Execute();
      while (st.Fetch()) old_keys.push_back(st.Column(0).AsString());
    }
    std::vector<std::string> files;
    FindFiles(folder, std::string(".").append(extension), files);
    for (const auto& file : files) {
      const std::string key = Trim(fs::path(file).stem().string());
      for (auto it = old_keys.begin(); it != old_keys.end(); ++it)
        if (SameText(*it, key)) {
          old_keys.erase(it);
          break;
        }
      std::optional<TRow> row;
      {
        FbStatement st(tr, "SELECT * FROM DOMENF WHERE NAMEU = :K AND VERSION = 5 AND DMNTYPE = 1");
        st.Param("K").SetString(key);
        st.Execute();
        if (st.Fetch()) {
          row.emplace();
          for (std::size_t i = 0; i < st.ColumnCount(); ++i)
            (*row)[st.Column(i).Name()] = st.Column(i).IsNull() ? "" : Trim(st.Column(i).AsString());
        }
      }
      const fs::path default_path = norms / (key + ".GDN");
      FbConnectParams p = ServiceConnectParams(settings, default_path);
      std::string server_ip;
      if (row) {
        if (SameText((*row)["FLDELETED"], "Y")) continue;
        server_ip = (*row)["SERVERIP"];
        p = ServiceConnectParams(settings, (*row)["FILENAME"]);
        if (!server_ip.empty()) {
          const std::string port = (*row)["PORTIP"];
          p.location = (port.empty() ? server_ip : server_ip + "/" + port) + ":" + (*row)["FILENAME"];
        }
      }
      std::optional<FbDatabase> norm;
      try {
        norm.emplace(FbDatabase::Attach(p));
      } catch (const EFbError&) {
        std::error_code ec;
        if (row && server_ip.empty() && fs::is_regular_file(default_path, ec)) {
          FbStatement st(tr,
                         "UPDATE DOMENF SET FILENAME = :F WHERE NAMEU = :K AND VERSION = 5 AND DMNTYPE = 1");
          st.Param("F").SetString(default_path.string());
          st.Param("K").SetString(key);
          st.Execute();
          tr.CommitRetaining();
        } else if (row && !server_ip.empty()) {
          FbStatement st(
              tr, "UPDATE DOMENF SET FLDELETED = 'N' WHERE NAMEU = :K AND VERSION = 5 AND DMNTYPE = 1");
          st.Param("K").SetString(key);
          st.Execute();
        }
        continue;
      }
      try {
        FbTransaction ntr(*norm, ServiceTxParams());
        TRow d;
        {
          FbStatement st(ntr, "SELECT FIRST 1 * FROM DESCRIPT");
          st.Execute();
          if (!st.Fetch()) continue;
          for (const char* c : kDescriptColumns) {
            const auto i = st.FindColumn(c);
            d[c] = i && !st.Column(*i).IsNull() ? Trim(st.Column(*i).AsString()) : "";
          }
        }
        const char* const set_columns[] = {"TIP",       "NAMEW",     "ALIAS",    "COMMENT1",
                                           "COMMENT2",  "COMMENT3",  "ALIASU",   "NAMEWU",
                                           "COMMENT1U", "COMMENT2U", "COMMENT3U"};
        if (row) {
          bool changed = SameText((*row)["FLDELETED"], "N") || (*row)["NAMEU"] != d["NAMEU"];
          for (const char* c : set_columns) changed = changed || !SameText((*row)[c], d[c]);
          if (changed) {
            std::string sql = "UPDATE DOMENF SET FLDELETED = 'A', DMNTYPE = 1";
            for (const char* c : set_columns) sql += std::string(", ") + c + " = :" + c;
            sql += " WHERE NAMEU = :KEY AND VERSION = 5";
            FbStatement st(tr, sql);
            for (const char* c : set_columns) {
              if (std::string_view(c) == "TIP") {
                st.Param(c).SetInt32(d[c].empty() ? 0 : std::stoi(d[c]));
              } else {
                st.Param(c).SetString(d[c]);
              }
            }
            st.Param("KEY").SetString(d["NAMEU"]);
            st.Execute();
            tr.CommitRetaining();
            SyncHosts(tr, d["NAMEU"]);
          }
        } else {
          std::string cols = "NAMEU, VERSION, FILENAME, FLREADON, SERVERIP, SERVERNM, FLDELETED, DMNTYPE";
          std::string vals = ":NAMEU, 5, :FILENAME, 0, NULL, NULL, 'A', 1";
          for (const char* c : set_columns) {
            cols += std::string(", ") + c;
            vals += std::string(", :") + c;
          }
          FbStatement st(tr, "INSERT INTO DOMENF (" + cols + ") VALUES (" + vals + ")");
          st.Param("NAMEU").SetString(d["NAMEU"]);
          st.Param("FILENAME").SetString(default_path.string());
          for (const char* c : set_columns) {
            if (std::string_view(c) == "TIP") {
              st.Param(c).SetInt32(d[c].empty() ? 0 : std::stoi(d[c]));
            } else {
              st.Param(c).SetString(d[c]);
            }
          }
          st.Execute();
          tr.CommitRetaining();
          SyncHosts(tr, d["NAMEU"]);
        }
        books.LoadFromDatabase(ntr, d["NAMEU"]);
        ntr.Commit();
      } catch (const EFbError&) {
        // This database is skipped from here on; what was committed for it
        // stays, and the next pass tries again.
      }
    }
    for (const auto& key : old_keys) {
      FbStatement st(tr, "DELETE FROM DOMENF WHERE NAMEU = :K AND VERSION = 5 AND DMNTYPE = 1");
      st.Param("K").SetString(key);
      st.Execute();
    }
    tr.Commit();
  } catch (const std::exception&) {
    // The pass ends; the books found so far are handed out all the same.
  }
  store.Replace(books.Serialised());
}

}  // namespace orven
