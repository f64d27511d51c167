#include "db/prg_user_options.h"

#include <exception>

#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

bool SetUserOption(TdmPrg& prg, int code, std::string_view user, int value_int, std::string_view value_str,
                   double value_double) {
  try {
    prg.CheckWriteAllowed();
    FbTransaction& tr = prg.IBTransaction1();
    // One statement on the table's key instead of a count and then an
    // insert: two computers writing the same option at once cannot make two
    // rows.
    FbStatement st(tr,
                   "UPDATE OR INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR, VALUEDOUBLE) "
                   "VALUES (:USERNAME, :COED, :VALUEI, :VALUESTR, :VALUEDOUBLE) MATCHING (COED, USERNAME)");
    st.Param("USERNAME").SetString(user);
    st.Param("COED").SetInt32(code);
    st.Param("VALUEI").SetInt32(value_int);
    st.Param("VALUESTR").SetString(value_str);
    st.Param("VALUEDOUBLE").SetDouble(value_double);
    st.Execute();
    tr.CommitRetaining();
    return true;
  } catch (const std::exception&) {
    // The options are conveniences: the callers go on with their defaults.
    return false;
  }
}

bool GetUserOption(TdmPrg& prg, int code, std::string_view user, int& value_int, std::string& value_str,
                   double& value_double) {
  try {
    FbStatement st(
        prg.IBTransaction1(),
        "SELECT VALUEI, VALUESTR, VALUEDOUBLE FROM OPTIONS2 WHERE COED = :COED AND USERNAME = :USERNAME");
    st.Param("COED").SetInt32(code);
    st.Param("USERNAME").SetString(user);
    st.Execute();
    if (!st.Fetch()) return false;
    const int i = st.Column(0).AsInt32();
    std::string s = st.Column(1).AsString();
    const double d = st.Column(2).AsDouble();
    st.Close();
    value_int = i;
    value_str = std::move(s);
    value_double = d;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace orven
