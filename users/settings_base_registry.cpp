#include "users/settings_base_registry.h"

#include "core/text/text_util.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// The register's generation the program reads.
constexpr int kRegisterVersion = 5;

FbTxParams ReadParams() { return FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}); }

}  // namespace

std::vector<TRegisteredBase> TSettingsBaseRegistry::ListBases(std::initializer_list<int> dmn_types) {
  std::vector<TRegisteredBase> out;
  FbTransaction tr(db_, ReadParams());
  FbStatement st(tr,
                 "SELECT NAMEU, NAMEW, NAMEWU, ALIAS, ALIASU, FILENAME, SERVERIP, SERVERNM, PORTIP, DMNTYPE, "
                 "TIP, COMMENT1, COMMENT2, COMMENT3 FROM DOMENF WHERE VERSION = :VERSION AND FLDELETED = 'A' "
                 "AND DMNTYPE = :TYPE ORDER BY NAMEU");
  for (int type : dmn_types) {
    st.Param("VERSION").SetInt32(kRegisterVersion);
    st.Param("TYPE").SetInt32(type);
    st.Execute();
    while (st.Fetch()) {
      TRegisteredBase b;
      const auto text = [&](int i) {
        return st.Column(i).IsNull() ? std::string() : TrimText(st.Column(i).AsString());
      };
      b.code = text(0);
      b.name = text(1);
      b.name_ua = text(2);
      b.alias = text(3);
      b.alias_ua = text(4);
      b.file_name = text(5);
      b.server_ip = text(6);
      b.server_name = text(7);
      b.port = text(8);
      b.dmn_type = st.Column(9).IsNull() ? 0 : st.Column(9).AsInt32();
      b.kind = st.Column(10).IsNull() ? 0 : st.Column(10).AsInt32();
      b.comment1 = text(11);
      b.comment2 = text(12);
      b.comment3 = text(13);
      out.push_back(std::move(b));
    }
    st.Close();
  }
  tr.Commit();
  return out;
}

std::string TSettingsBaseRegistry::HostRights(std::string_view group_id, std::string_view base_code) {
  FbTransaction tr(db_, ReadParams());
  FbStatement st(tr, "SELECT PRAVA FROM HOSTS WHERE NAMEU = :GRP AND NAMEW = :BASE");
  st.Param("GRP").SetString(group_id);
  st.Param("BASE").SetString(base_code);
  st.Execute();
  std::string rights = "r";
  if (st.Fetch() && !st.Column(0).IsNull()) rights = TrimText(st.Column(0).AsString());
  st.Close();
  tr.Commit();
  return rights;
}

std::string TSettingsBaseRegistry::ReadUserFace(std::string_view key) {
  FbTransaction tr(db_, ReadParams());
  FbStatement st(tr, "SELECT USERFACE FROM USERSF WHERE NAMEU = :KEY");
  st.Param("KEY").SetString(key);
  st.Execute();
  std::string face;
  if (st.Fetch() && !st.Column(0).IsNull()) face = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return face;
}

}  // namespace orven
