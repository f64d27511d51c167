#include "users/session_journal.h"

#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

TDateTime Now(TdmPrg& prg) { return prg.Services().now(); }

}  // namespace

std::string JournalText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\'') c = '`';
  return out;
}

void OpenJournalSession(TdmPrg& prg, std::string_view computer, std::string_view user_name) {
  FbTransaction& tr = prg.IBTransaction1();
  const std::string key = JournalText(computer);
  const TDateTime now = Now(prg);
  // The row of this computer is updated where it stands (every row of it,
  // PRIM untouched); only a computer without one gets a new row.
  {
    FbStatement st = FbStatement::Reused(
        tr,
        "UPDATE JURNAL SET DOSTUP = :DOSTUP, CLOSES = :CLOSES, OPENS = :OPENS, NAMECU = :NAME "
        "WHERE PGUID = :GUID AND NAMEUSER = :COMP");
    st.Param("DOSTUP").SetInt32(kJournalOpen);
    st.Param("CLOSES").SetDateTime(now);
    st.Param("OPENS").SetDateTime(now);
    st.Param("NAME").SetString(JournalText(user_name));
    st.Param("GUID").SetString(kJournalSessionGuid);
    st.Param("COMP").SetString(key);
    st.Execute();
    if (st.RowsAffected() > 0) {
      tr.CommitRetaining();
      return;
    }
  }
  FbStatement st =
      FbStatement::Reused(tr,
                          "INSERT INTO JURNAL (PGUID, NAMEUSER, DOSTUP, OPENS, CLOSES, NAMECU, PRIM) "
                          "VALUES (:GUID, :COMP, :DOSTUP, :OPENS, :CLOSES, :NAME, ' ')");
  st.Param("GUID").SetString(kJournalSessionGuid);
  st.Param("COMP").SetString(key);
  st.Param("DOSTUP").SetInt32(kJournalOpen);
  st.Param("OPENS").SetDateTime(now);
  st.Param("CLOSES").SetDateTime(now);
  st.Param("NAME").SetString(JournalText(user_name));
  st.Execute();
  tr.CommitRetaining();
}

void CloseJournalSession(TdmPrg& prg, std::string_view computer) {
  if (!prg.CheckConnection()) return;
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st = FbStatement::Reused(
      tr, "UPDATE JURNAL SET DOSTUP = :DOSTUP, CLOSES = :CLOSES WHERE PGUID = :GUID AND NAMEUSER = :COMP");
  st.Param("DOSTUP").SetInt32(kJournalClosed);
  st.Param("CLOSES").SetDateTime(Now(prg));
  st.Param("GUID").SetString(kJournalSessionGuid);
  st.Param("COMP").SetString(JournalText(computer));
  st.Execute();
  tr.CommitRetaining();
}

void CloseProjectSession(TdmPrg& prg, std::string_view project_id, std::string_view computer,
                         std::string_view session_id) {
  if (!prg.CheckConnection()) return;
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st = FbStatement::Reused(
      tr,
      "UPDATE JURNAL2 SET DOSTUP = :CLOSED, CLOSES = :CLOSES WHERE PGUID = :GUID AND NAMECOMP = :COMP "
      "AND DOSTUP IS DISTINCT FROM :CLOSED2 AND SESSIONID = :SESSION");
  st.Param("CLOSED").SetInt32(kJournalClosed);
  st.Param("CLOSES").SetDateTime(Now(prg));
  st.Param("GUID").SetString(project_id);
  st.Param("COMP").SetString(JournalText(computer));
  st.Param("CLOSED2").SetInt32(kJournalClosed);
  st.Param("SESSION").SetString(session_id);
  st.Execute();
  tr.CommitRetaining();
}

void CloseAllSessions(TdmPrg& prg, std::string_view computer, std::string_view session_id) {
  if (!prg.CheckConnection()) return;
  FbTransaction& tr = prg.IBTransaction1();
  const std::string key = JournalText(computer);
  const TDateTime now = Now(prg);
  {
    // Whatever their PGUID: rows another edition of the program wrote are
    // this computer's sessions too.
    FbStatement st =
        FbStatement::Reused(tr,
                            "UPDATE JURNAL SET DOSTUP = :CLOSED, CLOSES = :CLOSES WHERE NAMEUSER = :COMP AND "
                            "DOSTUP IS DISTINCT FROM :CLOSED2");
    st.Param("CLOSED").SetInt32(kJournalClosed);
    st.Param("CLOSES").SetDateTime(now);
    st.Param("COMP").SetString(key);
    st.Param("CLOSED2").SetInt32(kJournalClosed);
    st.Execute();
  }
  {
    const bool every_run = session_id == "*";
    FbStatement st = FbStatement::Reused(
        tr, every_run ? "UPDATE JURNAL2 SET DOSTUP = :CLOSED, CLOSES = :CLOSES WHERE NAMECOMP = :COMP "
                        "AND DOSTUP IS DISTINCT FROM :CLOSED2"
                      : "UPDATE JURNAL2 SET DOSTUP = :CLOSED, CLOSES = :CLOSES WHERE NAMECOMP = :COMP "
                        "AND DOSTUP IS DISTINCT FROM :CLOSED2 AND SESSIONID = :SESSION");
    st.Param("CLOSED").SetInt32(kJournalClosed);
    st.Param("CLOSES").SetDateTime(now);
    st.Param("COMP").SetString(key);
    st.Param("CLOSED2").SetInt32(kJournalClosed);
    if (!every_run) st.Param("SESSION").SetString(session_id);
    st.Execute();
  }
  tr.CommitRetaining();
}

}  // namespace orven
