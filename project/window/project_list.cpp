#include "project/window/project_list.h"

#include <exception>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/kv_document.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

std::vector<TProjectListEntry> ReadProjectList(TdmPrg& prg) {
  std::vector<TProjectListEntry> rows;
  {
    FbTransaction tr(prg.dbProjects());
    FbStatement st(tr, "SELECT P.GUID, P.UNIQNUM FROM PROJECTS P ORDER BY P.UNIQNUM, P.GUID");
    st.Execute();
    while (st.Fetch()) {
      TProjectListEntry e;
      e.Id = TrimText(st.Column(0).AsString());
      e.Number = st.Column(1).IsNull() ? 0 : st.Column(1).AsInt64();
      rows.push_back(std::move(e));
    }
    st.Close();
    tr.Commit();
  }
  std::vector<TProjectListEntry> listed;
  for (TProjectListEntry& e : rows) {
    TKvDocument root;
    try {
      if (!LoadFromDatabase(prg, root, e.Id, {})) continue;
      e.Name = root.Name;
    } catch (const std::exception&) {
      // A damaged root still lists: the window names the fault when opened.
    }
    listed.push_back(std::move(e));
  }
  return listed;
}

std::string ProjectListText(const TProjectListEntry& entry) {
  return "№ " + std::to_string(entry.Number) + "  " + entry.Name;
}

}  // namespace orven
