#include "db/prg_certificate.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "model/acts/kv_forma3n.h"
#include "model/acts/vipol_rec_n1.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

constexpr int kWorks = 0;
constexpr int kEquipment = 1;
// Positions of the period arrays within a group (VipolRecN1::Block).
constexpr int kBeforeYear = 0;  // predYear
constexpr int kInYear = 1;      // predmonth
constexpr int kFromStart = 3;   // fullYear
constexpr int kFromYear = 4;    // FullMonth

struct TLatestRow {
  int year = 0;
  int month = 0;
  int start_day = 0;
  std::string text;
};

}  // namespace

bool LoadLatestCertificateFigures(TdmPrg& prg, std::string_view contractId, VipolRecN1& figures) {
  TLatestRow row;
  {
    FbTxParams params;
    params.isolation = FbIsolation::kConcurrency;
    params.rec_version = false;
    params.wait = false;
    params.read_only = true;
    FbTransaction tr(prg.dbProjects(), params);
    FbStatement st(tr,
                   "SELECT MYEAR, MMONTH, MSTARTDAY, VIPOLN FROM REESTRFM3 WHERE DOGOVID = ? AND ID = '' "
                   "ORDER BY MYEAR DESC, MMONTH DESC, MENDDAY DESC, MSTARTDAY DESC");
    st.Param(0).SetString(contractId);
    st.Execute();
    if (!st.Fetch()) return false;
    row.year = st.Column(0).AsInt32();
    row.month = st.Column(1).AsInt32();
    row.start_day = std::max(1, st.Column(2).AsInt32());
    row.text = TrimText(st.Column(3).AsBytes());
    st.Close();
    tr.Commit();
  }

  // Everything that can fail comes before the figures change, so a bad
  // period or text leaves them as they were.
  TDateTime start = 0;
  if (!TryEncodeDate(row.year, row.month, row.start_day, start))
    throw EInvalid(T("Неверный период справки КБ-3") + ": " + std::to_string(row.year) + "." +
                   std::to_string(row.month) + "." + std::to_string(row.start_day));
  TKvForma3N certificate;
  certificate.LoadFromXmlText(row.text);
  const VipolRecN1& total = certificate.VSEGOV;

  // Loaded flag = Haspredvar, second flag = Calculated, period date = DATUS; the two groups are
  // the works and equipment arrays (fullYear into predYear, FullMonth into predmonth), then RounderSMR/NDS.
  VipolRecN1 next = figures;
  next.Haspredvar = true;
  next.DATUS = start;
  next.Calculated = true;
  for (int group : {kWorks, kEquipment}) {
    VipolRecN1::TLines& beforeYear = next.Block(group, kBeforeYear);
    VipolRecN1::TLines& inYear = next.Block(group, kInYear);
    beforeYear = total.Block(group, kFromStart);
    inYear = total.Block(group, kFromYear);
    for (std::size_t i = 0; i < beforeYear.size(); ++i) beforeYear[i] -= inYear[i];
  }
  next.RounderSMR = total.RounderSMR;
  next.RounderNDS = total.RounderNDS;
  figures = std::move(next);
  return true;
}

}  // namespace orven
