#include "normbase/catalog/book_edits.h"

#include <gtest/gtest.h>

#include "core/clipboard/localized_xml_text.h"
#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Scalar;

TEST(BookCodesTest, PrefixAndChaptersMoveInEveryLanguage) {
  EXPECT_EQ(ReplaceCodePrefix("12-3-4", "00000012", "00000013"), "13-3-4");
  EXPECT_EQ(ReplaceCodePrefix("5-1", "00000012", "00000013"), "135-1");
  const std::string chapters = Utf8ToCp1251(
      R"(<ru><SOSTAV NR="Раздел 1" OB="12-1"/></ru><ua><SOSTAV NR="Розділ 1" OB="12-1"><SOSTAV OB="7-1"/></SOSTAV></ua>)");
  EXPECT_EQ(
      Cp1251ToUtf8(RewriteChapterCodes(chapters, "00000012", "00000013")),
      R"(<ru><SOSTAV NR="Раздел 1" OB="13-1"/></ru><ua><SOSTAV NR="Розділ 1" OB="13-1"><SOSTAV OB="137-1"/></SOSTAV></ua>)");
  EXPECT_EQ(RewriteChapterCodes("", "1", "2"), "");
}

class BookEditsTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {802};
    {
      FbDatabase db = CreateNormBaseDatabase(Params("base.fdb"), 1, catalogs);
      db_test::Exec(db, {"INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (802, 'R', 1, 1)"});
      FbTransaction tr(db);
      FbStatement book(
          tr,
          "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV, NAME, CHAPTER) VALUES (802, 1, '00000012', :N, :C)");
      book.Param("N").SetString(
          SetLocalizedXmlText(SetLocalizedXmlText("", "12 Земляные работы", 0), "12 Земляні роботи", 1));
      book.Param("C").SetBytes(Utf8ToCp1251(
          R"(<ru><SOSTAV NR="Раздел" OB="12-1"/></ru><ua><SOSTAV NR="Розділ" OB="12-1"/></ua>)"));
      book.Execute();
      FbStatement st(tr, "INSERT INTO S0802 (OBOSNOV, RS) VALUES (:CODE, :RS)");
      for (const char* code : {"12-1-1", "12-1-2", "13-1-2"}) {
        TIBRascenka r;
        r.SetCode(code);
        r.SetNameText(0, std::string("Расценка ") + code);
        TMemoryStream s;
        r.SaveToStream(s, true);
        st.Param("CODE").SetString(NormalizeCode(code));
        st.Param("RS").SetBytes(s.View());
        st.Execute();
      }
      tr.Commit();
    }
    const FbConnectParams p = Params("base.fdb");
    base_.database_name = p.location;
    base_.user_name = p.user;
    base_.password = p.password;
    base_.kind = 1;
    base_.code = "802000";
    base_.SetWritable(true);
    base_.Connect();
  }

  std::string RateName(const std::string& code) {
    FbTransaction tr(base_.Database());
    FbStatement st(tr, "SELECT RS FROM S0802 WHERE OBOSNOV = :CODE");
    st.Param("CODE").SetString(NormalizeCode(code));
    st.Execute();
    if (!st.Fetch()) return "missing";
    TIBRascenka r;
    r.SetCode(code);
    TMemoryStream s{st.Column(0).AsBytes()};
    r.LoadFromStream(s, {});
    return r.GetNameText(0);
  }

  TdmNDI base_;
};

// The book's rates move in one transaction: a rate that cannot move leaves
// every rate, the book and its chapters as they were.
TEST_P(BookEditsTest, BookCodeMovesWholeOrNotAtAll) {
  const std::string before = DataSnapshot(base_.Database());
  ChangeBookCode(base_, "12", "012");
  EXPECT_EQ(DataSnapshot(base_.Database()), before);
  try {
    ChangeBookCode(base_, "12", "13");
    FAIL() << "moved onto a taken code";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("12-1-2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(DataSnapshot(base_.Database()), before);

  db_test::Exec(base_.Database(), {"DELETE FROM S0802 WHERE OBOSNOV STARTING WITH '00000013'"});
  ChangeBookCode(base_, "12", "13");
  EXPECT_EQ(RateName("13-1-1"), "Расценка 12-1-1");
  EXPECT_EQ(RateName("13-1-2"), "Расценка 12-1-2");
  EXPECT_EQ(RateName("12-1-1"), "missing");
  EXPECT_EQ(Scalar(base_.Database(), "SELECT COUNT(*) FROM BOOK WHERE OBOSNOV = '00000013'"), "1");
  const std::string name = Scalar(base_.Database(), "SELECT NAME FROM BOOK");
  EXPECT_EQ(LocalizedXmlText(name, 0), "13 Земляные работы");
  EXPECT_EQ(LocalizedXmlText(name, 1), "13 Земляні роботи");
  const std::string chapters = Cp1251ToUtf8(Scalar(base_.Database(), "SELECT CHAPTER FROM BOOK"));
  EXPECT_NE(chapters.find("<ru><SOSTAV NR=\"Раздел\" OB=\"13-1\""), std::string::npos) << chapters;
  EXPECT_NE(chapters.find("<ua><SOSTAV NR=\"Розділ\" OB=\"13-1\""), std::string::npos) << chapters;
}

TEST_P(BookEditsTest, NameOfOneLanguageKeepsTheOther) {
  UpdateBookName(base_, 7, 1, "00000012", "Нова назва");
  const std::string name = Scalar(base_.Database(), "SELECT NAME FROM BOOK");
  EXPECT_EQ(LocalizedXmlText(name, 0), "12 Земляные работы");
  EXPECT_EQ(LocalizedXmlText(name, 1), "Нова назва");
  EXPECT_EQ(Scalar(base_.Database(), "SELECT DEFINITION FROM BOOK"), "7");
}

INSTANTIATE_TEST_SUITE_P(Modes, BookEditsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
