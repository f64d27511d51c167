#pragma once
// Rows of DOCUMENTS (and their search rows) written and read on the bare
// client API, for the benchmarks that set the document layer beside the
// least a client has to do for the same rows: the blobs made before the
// clock runs, statements prepared once, one plain INSERT per row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_isc.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "db/prg_document_tree.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace orven::bench {

// One row as the program stores it.
struct BareRow {
  std::string id, parent;
  int order = 0, chapter = 0, kind = 0;
  std::string options, list, raschet, commono, number, code, body;
};

// The row of one document with the blobs the program writes (LIST as
// RawList stands).
inline BareRow MakeBareRow(const TKvDocument& d) {
  BareRow r;
  r.id = d.Id;
  r.parent = d.ParentId;
  r.order = d.Order();
  r.chapter = d.Options().GLAVA;
  r.kind = d.Kind;
  TMemoryStream s;
  d.Options().SaveToStream(s);
  d.Coefficients.SaveToStream(s);
  if (d.ProjectOptions() != nullptr) d.ProjectOptions()->SaveToStream(s);
  r.options = s.ToString();
  r.list = d.RawList.ToString();
  s.Clear();
  d.Totals().SaveToStream(s);
  r.raschet = s.ToString();
  s.Clear();
  s.WriteValue<std::uint8_t>(d.Kind);
  StrToStream(s, d.Name);
  StrToStream(s, d.Id);
  r.commono = s.ToString();
  r.number = d.Options().Number;
  r.code = d.Options().ArhivNumber;
  r.body = DocumentSearchText(d);
  return r;
}

// The rows of a subtree, children before their parent (as the layer saves).
inline void CollectBareRows(const TKvDocument& d, std::vector<BareRow>& rows) {
  for (int i = 0; i < d.Count(); ++i) CollectBareRows(*d.GetChild(i), rows);
  rows.push_back(MakeBareRow(d));
}

class BareDocuments : public BareIsc {
 public:
  explicit BareDocuments(const std::string& location) : BareIsc(location) {
    tr_ = Start();
    insert_.emplace(
        *this, &tr_,
        "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, OPTIONS, LIST, "
        "RASCHET, COMMONO) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
    search_.emplace(*this, &tr_,
                    "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER, SHIFR, DELETED, BODY, ID_DOG) "
                    "VALUES (?, ?, ?, ?, 0, ?, '')");
    project_.emplace(
        *this, &tr_,
        "SELECT PARENT, SVOI, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PROJECTID, PORIADOK, CHAPTER "
        "FROM DOCUMENTS WHERE (PROJECTID = ? OR SVOI = ?) AND FLOPT IS DISTINCT FROM 100 "
        "ORDER BY CHAPTER, PORIADOK, SVOI");
    one_.emplace(*this, &tr_,
                 "SELECT PARENT, SVOI, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PROJECTID, PORIADOK, CHAPTER "
                 "FROM DOCUMENTS WHERE SVOI = ? AND FLOPT IS DISTINCT FROM 100");
    Commit(&tr_);
  }

  void Begin() { tr_ = Start(); }
  void End() { Commit(&tr_); }

  // One row and, for kinds from the cost summary up, its search row; `list`
  // is what LIST receives.
  void Insert(const std::string& project, const BareRow& r, std::string_view list) {
    Statement& insert = *insert_;
    insert.Bind(0, r.id);
    insert.Bind(1, r.parent);
    insert.Bind(2, project);
    insert.Int(3, r.order);
    insert.Int(4, r.chapter);
    insert.Blob(5, r.options);
    insert.Blob(6, list);
    insert.Blob(7, r.raschet);
    insert.Blob(8, r.commono);
    insert.Execute();
    if (r.kind >= kDocCostSummary) {
      Statement& search = *search_;
      search.Bind(0, project);
      search.Bind(1, r.id);
      search.Bind(2, r.number);
      search.Bind(3, r.code);
      search.Blob(4, r.body);
      search.Execute();
    }
  }

  // The rows in one transaction.
  void Save(const std::string& project, const std::vector<BareRow>& rows) {
    Begin();
    for (const BareRow& r : rows) Insert(project, r, r.list);
    End();
  }

  // Every row of the project with its four blobs, in one transaction.
  std::vector<BareRow> LoadProject(const std::string& project) {
    std::vector<BareRow> rows;
    Begin();
    Statement& st = *project_;
    st.Bind(0, project);
    st.Bind(1, project);
    st.Execute();
    while (st.Fetch()) rows.push_back(Read(st));
    End();
    return rows;
  }

  // One row; its id is empty when there is none.
  BareRow LoadOne(const std::string& id) {
    BareRow row;
    Begin();
    Statement& st = *one_;
    st.Bind(0, id);
    st.Execute();
    while (st.Fetch()) row = Read(st);
    End();
    return row;
  }

 private:
  static BareRow Read(Statement& st) {
    BareRow r;
    r.parent = st.Text(0);
    r.id = st.Text(1);
    r.options = st.ReadBlob(2);
    r.list = st.ReadBlob(3);
    r.raschet = st.ReadBlob(4);
    r.commono = st.ReadBlob(5);
    r.order = st.Integer(8);
    r.chapter = st.Integer(9);
    return r;
  }

  isc_tr_handle tr_ = 0;
  std::optional<Statement> insert_, search_, project_, one_;
};

}  // namespace orven::bench
