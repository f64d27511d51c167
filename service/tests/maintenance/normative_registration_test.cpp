#include "service/normative_registration.h"

#include <gtest/gtest.h>

#include "service/service_core.h"
#include "service/tests/maintenance/maintenance_test_support.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using svc_test::Exec;
using svc_test::Rows;

TEST(RegisteredBookList, OrderedByteWiseEachDesignationOnce) {
  TRegisteredBookList list;
  list.SetBook("b", "ONE");
  list.SetBook("B", "ONE");
  list.SetBook("a", "ONE");
  list.SetBook("b", "TWO");
  EXPECT_EQ(list.Books(), (std::vector<TRegisteredBook>{{"B", "ONE"}, {"a", "ONE"}, {"b", "TWO"}}));
  EXPECT_EQ(list.IndexOfBook("a"), 1);
  EXPECT_EQ(list.IndexOfBook("A"), -1);
  EXPECT_EQ(list.IndexOfBook("c"), -4);
  EXPECT_EQ(TRegisteredBookList().Serialised().size(), 12u);
}

class NormRegistration : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    MakeServiceDb();
    FbDatabase db = Open(ServiceDb());
    Exec(db, "INSERT INTO GROUPS (NAMEU, NAMEV) VALUES ('СМЕТЧИКИ', 's')");
    Exec(db, "INSERT INTO GROUPS (NAMEU, NAMEV, FLDELETED) VALUES ('СТАРЫЕ', 'o', 'Y')");
  }
  void NormDatabase(const std::string& key, const std::string& book) {
    fs::create_directories(Dir() / "DATA" / "NORM");
    FbDatabase db = FbDatabase::Create(Params("DATA/NORM/" + key + ".GDN"));
    db.ExecuteImmediate(
        "CREATE TABLE DESCRIPT (NAMEU VARCHAR(64), NAMEW VARCHAR(64), NAMEWU VARCHAR(254), TIP INTEGER, "
        "ALIAS VARCHAR(64), ALIASU VARCHAR(254), COMMENT1 VARCHAR(254), COMMENT1U BLOB SUB_TYPE 1, "
        "COMMENT2 VARCHAR(254), COMMENT2U BLOB SUB_TYPE 1, COMMENT3 VARCHAR(254), COMMENT3U BLOB SUB_TYPE "
        "1)");
    db.ExecuteImmediate("CREATE TABLE BOOK (OBOSNOV VARCHAR(64), TPBASE INTEGER)");
    db.ExecuteImmediate("CREATE TABLE LISTBASE (COD INTEGER)");
    Exec(db, "INSERT INTO DESCRIPT (NAMEU, NAMEW, TIP, COMMENT1) VALUES ('" + key + "', 'Норми " + key +
                 "', 17, 'Comment')");
    Exec(db, "INSERT INTO LISTBASE VALUES (1)");
    Exec(db, "INSERT INTO BOOK VALUES (' " + book + " ', 1)");
    svc_test::WriteText(Dir() / "Des" / (" " + key + " .DES"), "des");
  }
};

TEST_P(NormRegistration, FilesNameTheRegisterAndItsBooks) {
  NormDatabase("K", "ДБН Д.2.2-1");
  {
    FbDatabase db = Open(ServiceDb());
    Exec(db,
         "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, DMNTYPE, FLDELETED) VALUES ('GONE', 'g', 5, 1, 'A')");
    Exec(db,
         "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, DMNTYPE, FLDELETED) VALUES ('PRICE', 'p', 5, 17, 'A')");
  }
  TRegisteredBooksStore store;
  RegisterFolderDatabases(settings_, ServiceDb(), Dir() / "Des", "DES", store);
  FbDatabase db = Open(ServiceDb());
  EXPECT_EQ(Rows(db,
                 "SELECT NAMEU, NAMEW, TIP, FILENAME, FLDELETED, DMNTYPE, FLREADON, COMMENT1 FROM DOMENF "
                 "ORDER BY NAMEU"),
            "K|Норми K|17|" + (Dir() / "DATA" / "NORM" / "K.GDN").string() +
                "|A|1|0|Comment;PRICE|p|null|null|A|17|null|null");
  EXPECT_EQ(Rows(db, "SELECT NAMEW, NAMEU, ACCESSMASK, PRAVA FROM HOSTS ORDER BY NAMEU"),
            "K|СМЕТЧИКИ|65535|r;K|СТАРЫЕ|65535|r");
  TMemoryStream answer;
  store.AppendTo(answer);
  EXPECT_EQ(ReadRegisteredBooks(std::string_view(reinterpret_cast<const char*>(answer.Memory()),
                                                 static_cast<std::size_t>(answer.Size()))),
            (std::vector<TRegisteredBook>{{"ДБН Д.2.2-1", "K"}}));

  // A comment changed only in the case of Latin letters changes nothing; a
  // row the user deleted stays as it is.
  Exec(db, "DELETE FROM HOSTS");
  Exec(db, "UPDATE DOMENF SET COMMENT1 = 'COMMENT' WHERE NAMEU = 'K'");
  RegisterFolderDatabases(settings_, ServiceDb(), Dir() / "Des", "DES", store);
  EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM HOSTS"), "0");
  Exec(db, "UPDATE DOMENF SET FLDELETED = 'Y', NAMEW = 'x' WHERE NAMEU = 'K'");
  RegisterFolderDatabases(settings_, ServiceDb(), Dir() / "Des", "DES", store);
  EXPECT_EQ(Rows(db, "SELECT NAMEW, FLDELETED FROM DOMENF WHERE NAMEU = 'K'"), "x|Y");
}

INSTANTIATE_TEST_SUITE_P(Modes, NormRegistration,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
