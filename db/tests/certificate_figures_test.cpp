#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_certificate.h"
#include "db/tests/db_test_support.h"
#include "model/acts/kv_forma3n.h"
#include "model/acts/vipol_rec_n1.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using TLines = VipolRecN1::TLines;

// A certificate whose total is marked by `mark`: works fullYear line n =
// mark * 1000 + 100 + n, FullMonth line n = n; equipment the same plus 0.5.
std::string CertificateText(int mark) {
  TKvForma3N c;
  for (int n = 1; n <= VipolRecN1::kLines; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    c.VSEGOV.fullYear[i] = mark * 1000 + 100 + n;
    c.VSEGOV.FullMonth[i] = n;
    c.VSEGOV.ObfullYear[i] = mark * 1000 + 100.5 + n;
    c.VSEGOV.ObFullMonth[i] = n;
    c.VSEGOV.curmonth[i] = -1;  // the current lines are not taken
  }
  c.VSEGOV.RounderSMR = mark;
  c.VSEGOV.RounderNDS = mark + 1;
  return c.SaveToXmlText();
}

class CertificateFigures : public db_test::ConnectedPrgTest {
 protected:
  void Row(const std::string& contract, const std::string& id, int year, int month, int startDay, int endDay,
           const std::string& text) {
    FbTransaction tr(dm_->dbProjects());
    FbStatement st(
        tr,
        "INSERT INTO REESTRFM3 (DOGOVID, UID, ID, USERID, USERNAME, MYEAR, MMONTH, MSTARTDAY, MENDDAY, "
        "VIPOLN, EDITDATE) VALUES (?, ?, ?, 'U', 'U', ?, ?, ?, ?, ?, '01.01.2024')");
    st.Param(0).SetString(contract);
    st.Param(1).SetString("UID-" + std::to_string(++rows_));
    st.Param(2).SetString(id);
    st.Param(3).SetInt32(year);
    st.Param(4).SetInt32(month);
    st.Param(5).SetInt32(startDay);
    st.Param(6).SetInt32(endDay);
    st.Param(7).SetBytes(text);
    st.Execute();
    tr.Commit();
  }

  // Figures with something in every field the read writes or must keep.
  static VipolRecN1 Before() {
    VipolRecN1 f;
    f.ActNum = "5";
    f.GUID = "ACT";
    f.DATUS = EncodeDate(2024, 7, 1);
    f.curmonth.fill(3);
    f.predYear.fill(9);
    f.Obpredmonth.fill(8);
    f.RounderSMR = 7;
    f.AvansValue = 11;
    return f;
  }

  static void ExpectUnchanged(const VipolRecN1& f) {
    const VipolRecN1 b = Before();
    EXPECT_EQ(f.SaveToXmlText(), b.SaveToXmlText());
    EXPECT_EQ(f.ToHexText(), b.ToHexText());
    EXPECT_EQ(f.predYear, b.predYear);
    EXPECT_EQ(f.Obpredmonth, b.Obpredmonth);
    EXPECT_FALSE(f.Haspredvar);
  }

  int rows_ = 0;
};

TEST_P(CertificateFigures, NewestHeadRowBecomesThePreviousPeriod) {
  Row("K", "", 2023, 12, 1, 31, CertificateText(1));
  Row("K", "", 2024, 3, 1, 15, CertificateText(2));
  Row("K", "", 2024, 3, 1, 31, CertificateText(3));
  Row("K", "", 2024, 3, 16, 31, CertificateText(4));  // the newest: later start, same end
  Row("K", "", 2024, 2, 1, 29, CertificateText(5));
  Row("K", "ACT-1", 2025, 1, 1, 31, CertificateText(6));  // an act row, not a head row
  Row("OTHER", "", 2026, 1, 1, 31, CertificateText(7));

  VipolRecN1 f = Before();
  ASSERT_TRUE(LoadLatestCertificateFigures(*dm_, "K", f));
  EXPECT_TRUE(f.Haspredvar);
  EXPECT_TRUE(f.Calculated);
  EXPECT_EQ(f.DATUS, EncodeDate(2024, 3, 16));
  for (int n = 1; n <= VipolRecN1::kLines; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE(n);
    EXPECT_DOUBLE_EQ(f.predYear[i], 4100);  // from start less this year
    EXPECT_DOUBLE_EQ(f.predmonth[i], n);    // this year up to the certificate
    EXPECT_DOUBLE_EQ(f.Obpredyear[i], 4100.5);
    EXPECT_DOUBLE_EQ(f.Obpredmonth[i], n);
    EXPECT_EQ(f.curmonth[i], 3);  // the act's own lines stay
  }
  EXPECT_EQ(f.RounderSMR, 4);
  EXPECT_EQ(f.RounderNDS, 5);
  EXPECT_EQ(f.ActNum, "5");
  EXPECT_EQ(f.AvansValue, 11);
}

TEST_P(CertificateFigures, StartDayBelowOneIsTheFirst) {
  Row("K", "", 2024, 2, 0, 29, CertificateText(1));
  VipolRecN1 f = Before();
  ASSERT_TRUE(LoadLatestCertificateFigures(*dm_, "K", f));
  EXPECT_EQ(f.DATUS, EncodeDate(2024, 2, 1));
  Row("L", "", 2024, 2, -3, 29, CertificateText(1));
  ASSERT_TRUE(LoadLatestCertificateFigures(*dm_, "L", f));
  EXPECT_EQ(f.DATUS, EncodeDate(2024, 2, 1));
}

TEST_P(CertificateFigures, NoCertificateChangesNothing) {
  Row("K", "ACT-1", 2024, 3, 1, 31, CertificateText(1));
  VipolRecN1 f = Before();
  EXPECT_FALSE(LoadLatestCertificateFigures(*dm_, "K", f));
  EXPECT_FALSE(LoadLatestCertificateFigures(*dm_, "NONE", f));
  ExpectUnchanged(f);
}

TEST_P(CertificateFigures, FailuresLeaveTheFiguresAsTheyWere) {
  Row("BADTEXT", "", 2024, 3, 1, 31, "<Forma3><SOSTAV><VSEGOV AvansValue=\"x\"/></SOSTAV></Forma3>");
  Row("NOTXML", "", 2024, 3, 1, 31, "<Forma3><SOSTAV>");
  Row("BADDATE", "", 2024, 2, 30, 31, CertificateText(1));
  Row("BADMONTH", "", 2024, 13, 1, 31, CertificateText(1));
  for (const char* contract : {"BADTEXT", "NOTXML", "BADDATE", "BADMONTH"}) {
    SCOPED_TRACE(contract);
    VipolRecN1 f = Before();
    EXPECT_THROW(LoadLatestCertificateFigures(*dm_, contract, f), EInvalid);
    ExpectUnchanged(f);
  }
}

TEST_P(CertificateFigures, BlankTextGivesZeroEarlierFigures) {
  Row("K", "", 2024, 3, 1, 31, "   ");
  VipolRecN1 f = Before();
  ASSERT_TRUE(LoadLatestCertificateFigures(*dm_, "K", f));
  EXPECT_TRUE(f.Haspredvar);
  EXPECT_EQ(f.predYear, TLines{});
  EXPECT_EQ(f.Obpredmonth, TLines{});
  EXPECT_EQ(f.RounderSMR, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CertificateFigures, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
