#include "app/used_files.h"

#include <algorithm>

#include "core/datetime/date_text.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

std::string UsedFileText(const TUsedFile& file) { return file.Path + "=" + DateTimeToText(file.Time); }

TUsedFile UsedFileOfText(std::string_view text) {
  TUsedFile file;
  // The time holds no "=", a path may: the last one divides them.
  const auto eq = text.rfind('=');
  file.Path = std::string(text.substr(0, eq));
  // TextToDateTimeDef gives the current moment for a text it cannot read.
  file.Time = TextToDateTimeDef(eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1));
  return file;
}

std::vector<TUsedFile> LoadUsedFiles(FbDatabase& projects, std::string_view user_id) {
  FbTransaction tr(projects);
  FbStatement st = FbStatement::Reused(
      tr,
      "SELECT VALUESTR FROM OPTIONS2 WHERE COED > 3100 AND COED < 3115 AND USERNAME = :USER "
      "ORDER BY COED");
  st.Param("USER").SetString(user_id);
  st.Execute();
  std::vector<TUsedFile> files;
  while (st.Fetch()) files.push_back(UsedFileOfText(st.Column(0).AsString()));
  st.Close();
  tr.Commit();
  std::stable_sort(files.begin(), files.end(),
                   [](const TUsedFile& a, const TUsedFile& b) { return a.Time > b.Time; });
  return files;
}

void SaveUsedFiles(FbDatabase& projects, std::string_view user_id, const std::vector<TUsedFile>& files) {
  FbTransaction tr(projects);
  {
    FbStatement st = FbStatement::Reused(
        tr, "DELETE FROM OPTIONS2 WHERE COED > 3100 AND COED < 3115 AND USERNAME = :USER");
    st.Param("USER").SetString(user_id);
    st.Execute();
  }
  FbStatement st = FbStatement::Reused(
      tr, "INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR) VALUES (:USER, :COED, 0, :VALUE)");
  const std::size_t count = std::min<std::size_t>(files.size(), kMaxUsedFiles);
  for (std::size_t i = 0; i < count; ++i) {
    st.Param("USER").SetString(user_id);
    st.Param("COED").SetInt32(kFirstUsedFileCode + static_cast<int>(i));
    st.Param("VALUE").SetString(UsedFileText(files[i]));
    st.Execute();
  }
  tr.Commit();
}

}  // namespace orven
