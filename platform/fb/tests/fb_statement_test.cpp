#include "platform/fb/fb_statement.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using FbStatementNumbers = fb_test::FbDbTest;
using FbStatementBlobs = fb_test::FbDbTest;
using FbStatementRows = fb_test::FbDbTest;
using FbReusedStatements = fb_test::FbDbTest;

// ------------------------------------------------------------ named params

TEST(FbNamedParams, TranslatesNamesOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    const char* translated;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :a AND B = :Bb_1", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "BB_1"}},
      {"UPDATE T SET A = ? WHERE ID = :ID", "UPDATE T SET A = ? WHERE ID = ?", {"", "ID"}},
      {"INSERT INTO T VALUES (:x, ':y', \"a:z\", :x)",
       "INSERT INTO T VALUES (?, ':y', \"a:z\", ?)",
       {"X", "X"}},
      {"SELECT 'it''s :not' FROM T WHERE A=:a", "SELECT 'it''s :not' FROM T WHERE A=?", {"A"}},
      {"SELECT q'{it's :no}' FROM T WHERE A=:a", "SELECT q'{it's :no}' FROM T WHERE A=?", {"A"}},
      {"SELECT 1 -- :c\nFROM T /* :d */ WHERE A=:a", "SELECT 1 -- :c\nFROM T /* :d */ WHERE A=?", {"A"}},
      {"SELECT A FROM T WHERE B = :$x", "SELECT A FROM T WHERE B = :$x", {}},
      {"SELECT 'unclosed :a", "SELECT 'unclosed :a", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const FbParsedSql parsed = ParseNamedParams(c.sql);
    EXPECT_EQ(parsed.sql, c.translated) << c.sql;
    EXPECT_EQ(parsed.names, c.names) << c.sql;
  }
}

// ------------------------------------------------------------ text

class FbText : public fb_test::FbDbTest {
 protected:
  void SetUp() override {
    FbDbTest::SetUp();
    db().ExecuteImmediate(
        "CREATE TABLE T (ID INTEGER, N VARCHAR(40) CHARACTER SET NONE, "
        "W VARCHAR(40) CHARACTER SET WIN1251, C CHAR(10), O CHAR(4) CHARACTER SET OCTETS)");
  }
};

TEST_F(FbText, CyrillicReachesNoneAndWin1251ColumnsAsWindows1251) {
  const std::string text = "Київ ґанок Єва ёж №5";
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO T (ID, N, W, C) VALUES (1, :n, :w, :c)");
  ins.Param("n").SetString(text);
  ins.Param("w").SetString(text);
  ins.Param("c").SetString("Їжак");
  ins.Execute();
  tr.Commit();

  FbTransaction rd(db());
  FbStatement sel(rd,
                  "SELECT N, W, C, OCTET_LENGTH(N), OCTET_LENGTH(W), "
                  "CAST(N AS VARCHAR(40) CHARACTER SET OCTETS), "
                  "CAST(W AS VARCHAR(40) CHARACTER SET OCTETS) FROM T");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column("N").AsString(), text);
  EXPECT_EQ(sel.Column("w").AsString(), text);
  EXPECT_EQ(sel.Column(2).AsString(), "Їжак");  // CHAR padding removed
  EXPECT_EQ(sel.Column(2).AsBytes(), "\xAF\xE6\xE0\xEA      ");
  const std::string cp = Utf8ToCp1251(text);
  EXPECT_EQ(sel.Column(3).AsInt32(), static_cast<int>(cp.size()));
  EXPECT_EQ(sel.Column(4).AsInt32(), static_cast<int>(cp.size()));
  EXPECT_EQ(sel.Column(5).AsString(), cp);  // OCTETS come as stored
  EXPECT_EQ(sel.Column(6).AsString(), cp);
}

TEST_F(FbText, TextInSqlAndComparisonsUseWindows1251) {
  FbTransaction tr(db());
  tr.ExecuteImmediate("INSERT INTO T (ID, N, W) VALUES (1, 'Ґрунт', 'Ґрунт')");
  FbStatement sel(tr, "SELECT ID FROM T WHERE N = :v AND W = :v");
  sel.Param("v").SetString("Ґрунт");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 1);
  FbStatement len(tr, "SELECT OCTET_LENGTH(N) FROM T");
  len.Execute();
  ASSERT_TRUE(len.Fetch());
  EXPECT_EQ(len.Column(0).AsInt32(), 5);
}

TEST_F(FbText, OctetsColumnsTakeAndGiveBytes) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO T (ID, O) VALUES (1, ?)");
  ins.Param(0).SetBytes(std::string("\x00\xFF\x98\x41", 4));
  ins.Execute();
  FbStatement sel(tr, "SELECT O FROM T");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsBytes(), std::string("\x00\xFF\x98\x41", 4));
}

TEST_F(FbText, TooLongTextFailsAndLandsNothing) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO T (ID, W) VALUES (1, ?)");
  ins.Param(0).SetString(std::string(41, 'x'));
  try {
    ins.Execute();
    FAIL() << "a text longer than its column was stored";
  } catch (const EFbError& e) {
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kArithmeticException)) << e.what();
  }
  EXPECT_THROW(ins.Param(0).SetString(std::string(40000, 'x')), EFbError);
}

// ------------------------------------------------------------ params

class FbParams : public fb_test::FbDbTest {
 protected:
  void SetUp() override {
    FbDbTest::SetUp();
    db().ExecuteImmediate(
        "CREATE TABLE P (ID INTEGER, A INTEGER, B VARCHAR(20), D DOUBLE PRECISION, T DATE)");
  }
  int Count(FbTransaction& tr, const char* where) {
    FbStatement st(tr, std::string("SELECT COUNT(*) FROM P WHERE ") + where);
    st.Execute();
    EXPECT_TRUE(st.Fetch());
    return st.Column(0).AsInt32();
  }
};

TEST_F(FbParams, NamedAndPositionalBindTheSameSlots) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, A, B) VALUES (?, :a, :b)");
  ASSERT_EQ(ins.ParamCount(), 3u);
  ins.Param(0).SetInt32(1);
  ins.Param("A").SetInt32(10);
  ins.Param(":b").SetString("x");
  ins.Execute();
  ins.Param(0).SetInt32(2);
  ins.Param(1).SetInt32(20);
  ins.Param(2).SetString("y");
  ins.Execute();
  EXPECT_EQ(Count(tr, "ID = 1 AND A = 10 AND B = 'x'"), 1);
  EXPECT_EQ(Count(tr, "ID = 2 AND A = 20 AND B = 'y'"), 1);
  EXPECT_THROW(ins.Param("missing"), EFbError);
  EXPECT_THROW(ins.Param(3), EFbError);
}

TEST_F(FbParams, OneNameBindsEveryOccurrence) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, A) VALUES (:v, :v)");
  ins.Param("v").SetInt32(7);
  ins.Execute();
  EXPECT_EQ(Count(tr, "ID = 7 AND A = 7"), 1);
}

TEST_F(FbParams, UnsetAndClearedParamsAreNull) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, A, B, D, T) VALUES (:id, :a, :b, :d, :t)");
  ins.Param("id").SetInt32(1);
  ins.Execute();
  ins.Param("a").SetInt32(5);
  ins.Param("b").SetString("q");
  ins.Param("d").SetDouble(1.5);
  ins.Param("t").SetDateTime(45000.5);
  ins.ClearParams();
  ins.Param("id").SetInt32(2);
  ins.Execute();
  ins.Param("b").SetString("kept");
  ins.Param("b").SetNull();
  ins.Param("id").SetInt32(3);
  ins.Execute();
  EXPECT_EQ(Count(tr, "A IS NULL AND B IS NULL AND D IS NULL AND T IS NULL"), 3);
  ins.Param("b").SetString("");  // an empty text is not NULL
  ins.Param("id").SetInt32(4);
  ins.Execute();
  EXPECT_EQ(Count(tr, "ID = 4 AND B = ''"), 1);

  FbStatement sel(tr, "SELECT A, B, D, T FROM P WHERE ID = 1");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(sel.Column(i).IsNull()) << i;
  EXPECT_EQ(sel.Column(0).AsInt32(), 0);
  EXPECT_EQ(sel.Column(1).AsString(), "");
  EXPECT_EQ(sel.Column(2).AsDouble(), 0.0);
  EXPECT_EQ(sel.Column(3).AsDateTime(), 0.0);
}

TEST_F(FbParams, ValuesStaySetBetweenExecutions) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, B) VALUES (:id, :b)");
  ins.Param("b").SetString("same");
  for (int id = 1; id <= 3; ++id) {
    ins.Param("id").SetInt32(id);
    ins.Execute();
  }
  EXPECT_EQ(Count(tr, "B = 'same'"), 3);
}

TEST_F(FbParams, FirebirdConvertsBetweenTypes) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, A, B, D) VALUES (:id, :a, :b, :d)");
  ins.Param("id").SetString("1");
  ins.Param("a").SetDouble(41.6);  // rounded into the integer column
  ins.Param("b").SetInt64(1234567890123);
  ins.Param("d").SetString("2.25");
  ins.Execute();
  FbStatement sel(tr, "SELECT A, B, D FROM P WHERE ID = 1");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 42);
  EXPECT_EQ(sel.Column(1).AsString(), "1234567890123");
  EXPECT_EQ(sel.Column(2).AsDouble(), 2.25);
  ins.Param("a").SetString("not a number");
  EXPECT_THROW(ins.Execute(), EFbError);
}

TEST_F(FbParams, ValuesNeverBecomeSql) {
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO P (ID, B) VALUES (1, :b)");
  const std::string hostile = "x'); DELETE FROM P; --";
  ins.Param("b").SetString(hostile.substr(0, 20));
  ins.Execute();
  FbStatement sel(tr, "SELECT B FROM P");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsString(), hostile.substr(0, 20));
}

// ------------------------------------------------------------ numbers, dates

TEST_F(FbStatementNumbers, ScaledNumericsReadAsTheirValues) {
  db().ExecuteImmediate(
      "CREATE TABLE N (S NUMERIC(4,1), I NUMERIC(9,2), L NUMERIC(15,2), DE DECIMAL(9,3), "
      "F FLOAT, DP DOUBLE PRECISION, SI SMALLINT)");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO N VALUES (?, ?, ?, ?, ?, ?, ?)");
  ins.Param(0).SetString("-12.3");
  ins.Param(1).SetDouble(1234567.89);
  ins.Param(2).SetDouble(-98765.43);
  ins.Param(3).SetInt32(-5);
  ins.Param(4).SetDouble(0.5);
  ins.Param(5).SetDouble(1e300);
  ins.Param(6).SetInt32(-32768);
  ins.Execute();
  FbStatement sel(tr, "SELECT S, I, L, DE, F, DP, SI FROM N");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsString(), "-12.3");
  EXPECT_DOUBLE_EQ(sel.Column(0).AsDouble(), -12.3);
  EXPECT_EQ(sel.Column(0).AsInt32(), -12);  // truncated toward zero
  EXPECT_EQ(sel.Column(1).AsString(), "1234567.89");
  EXPECT_EQ(sel.Column(1).AsDouble(), 1234567.89);
  // Dialect 1 keeps NUMERIC(15,2) as a double.
  EXPECT_EQ(sel.Column(2).AsDouble(), -98765.43);
  EXPECT_EQ(sel.Column(2).AsInt64(), -98765);
  EXPECT_EQ(sel.Column(3).AsString(), "-5.000");
  EXPECT_EQ(sel.Column(4).AsDouble(), 0.5);
  EXPECT_EQ(sel.Column(5).AsDouble(), 1e300);
  EXPECT_THROW(sel.Column(5).AsInt64(), EFbError);
  EXPECT_EQ(sel.Column(6).AsInt32(), -32768);
  EXPECT_EQ(sel.Column(6).AsString(), "-32768");
}

TEST_F(FbStatementNumbers, IntegersKeepTheirFullRange) {
  db().ExecuteImmediate("CREATE TABLE N (V NUMERIC(18,0), I INTEGER)");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO N (I) VALUES (?)");
  ins.Param(0).SetInt64(2147483647);
  ins.Execute();
  ins.Param(0).SetInt64(2147483648LL);
  EXPECT_THROW(ins.Execute(), EFbError);
  FbStatement sel(tr, "SELECT I, CAST(I AS DOUBLE PRECISION) * 4 FROM N");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 2147483647);
  EXPECT_EQ(sel.Column(1).AsInt64(), 8589934588LL);
  EXPECT_THROW(sel.Column(1).AsInt32(), EFbError);
}

TEST_F(FbStatementNumbers, DatesAreTDateTimeValues) {
  db().ExecuteImmediate("CREATE TABLE D (ID INTEGER, T DATE)");
  FbTransaction tr(db());
  struct Case {
    double tdatetime;
    const char* text;
  };
  // TDateTime: days since 1899-12-30; before it the fraction still counts
  // forward from midnight.
  const Case cases[] = {
      {0.0, "1899-12-30 00:00:00"},   {1.25, "1899-12-31 06:00:00"},      {45292.5, "2024-01-01 12:00:00"},
      {-1.25, "1899-12-29 06:00:00"}, {-693593.0, "0001-01-01 00:00:00"}, {2958465.75, "9999-12-31 18:00:00"},
  };
  FbStatement ins(tr, "INSERT INTO D VALUES (:id, :t)");
  FbStatement sel(tr, "SELECT T, CAST(T AS VARCHAR(30)) FROM D WHERE ID = :id");
  int id = 0;
  for (const Case& c : cases) {
    ins.Param("id").SetInt32(++id);
    ins.Param("t").SetDateTime(c.tdatetime);
    ins.Execute();
    sel.Param("id").SetInt32(id);
    sel.Execute();
    ASSERT_TRUE(sel.Fetch()) << c.text;
    EXPECT_DOUBLE_EQ(sel.Column(0).AsDateTime(), c.tdatetime) << c.text;
    EXPECT_EQ(sel.Column(0).AsString(), c.text);
  }
  ins.Param("t").SetString("2024-02-29");
  ins.Param("id").SetInt32(100);
  ins.Execute();
  sel.Param("id").SetInt32(100);
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_DOUBLE_EQ(sel.Column(0).AsDateTime(), 45351.0);
  EXPECT_THROW(ins.Param("t").SetDateTime(3e6), EFbError);
  EXPECT_THROW(ins.Param("t").SetDateTime(NAN), EFbError);
}

TEST_F(FbStatementNumbers, BooleansAndTextNumbers) {
  FbTransaction tr(db());
  FbStatement sel(tr, "SELECT TRUE, ' 12 ', '3.5', 'abc' FROM RDB$DATABASE");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_TRUE(sel.Column(0).AsBool());
  EXPECT_EQ(sel.Column(0).AsString(), "TRUE");
  EXPECT_EQ(sel.Column(1).AsInt32(), 12);
  EXPECT_EQ(sel.Column(2).AsDouble(), 3.5);
  EXPECT_EQ(sel.Column(2).AsInt32(), 3);
  EXPECT_THROW(sel.Column(3).AsInt32(), EFbError);
  EXPECT_THROW(sel.Column(3).AsDouble(), EFbError);
  EXPECT_THROW(sel.Column(3).AsBool(), EFbError);
}

// ------------------------------------------------------------ blobs

TEST_F(FbStatementBlobs, MegabyteBinaryBlobRoundTrips) {
  db().ExecuteImmediate("CREATE TABLE B (ID INTEGER, DATA BLOB SUB_TYPE 0)");
  std::string data(1 << 20, '\0');
  std::uint32_t x = 12345;
  for (char& c : data) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO B VALUES (:id, :data)");
  ins.Param("id").SetInt32(1);
  ins.Param("data").SetBytes(data);
  ins.Execute();
  ins.Param("id").SetInt32(2);
  ins.Param("data").SetBytes("");
  ins.Execute();
  tr.Commit();

  FbTransaction rd(db());
  FbStatement sel(rd, "SELECT DATA, OCTET_LENGTH(DATA) FROM B ORDER BY ID");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(1).AsInt32(), 1 << 20);
  const std::string back = sel.Column(0).AsBytes();
  EXPECT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
  EXPECT_TRUE(sel.Column("DATA").AsString() == data);  // binary: bytes unchanged
  ASSERT_TRUE(sel.Fetch());
  EXPECT_FALSE(sel.Column(0).IsNull());
  EXPECT_EQ(sel.Column(0).AsBytes(), "");
  EXPECT_FALSE(sel.Fetch());
}

TEST_F(FbStatementBlobs, BlobsOverTheLimitAreRefusedNotAllocated) {
  db().ExecuteImmediate("CREATE TABLE B (DATA BLOB SUB_TYPE 0)");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO B VALUES (?)");
  ins.SetMaxBlobBytes(1000);
  ins.Param(0).SetBytes(std::string(1001, 'x'));
  EXPECT_THROW(ins.Execute(), EFbError);
  ins.SetMaxBlobBytes(1 << 20);
  ins.Execute();
  FbStatement sel(tr, "SELECT DATA FROM B");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  sel.SetMaxBlobBytes(1000);
  try {
    sel.Column(0).AsBytes();
    FAIL() << "a blob over the limit was read";
  } catch (const EFbError& e) {
    EXPECT_NE(e.StatusText().find("1001 bytes"), std::string::npos) << e.what();
  }
  sel.SetMaxBlobBytes(1001);
  EXPECT_EQ(sel.Column(0).AsBytes(), std::string(1001, 'x'));
}

TEST_F(FbStatementBlobs, TextBlobsAreConvertedInBothCharsets) {
  db().ExecuteImmediate(
      "CREATE TABLE B (ID INTEGER, N BLOB SUB_TYPE 1 CHARACTER SET NONE, "
      "W BLOB SUB_TYPE TEXT CHARACTER SET WIN1251)");
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "Рядок ґ " + std::to_string(i) + "\n";
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO B VALUES (1, ?, ?)");
  ins.Param(0).SetString(text);
  ins.Param(1).SetString(text);
  ins.Execute();
  FbStatement sel(tr, "SELECT N, W, OCTET_LENGTH(N), OCTET_LENGTH(W) FROM B");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsString(), text);
  EXPECT_EQ(sel.Column(1).AsString(), text);
  const std::string cp = Utf8ToCp1251(text);
  EXPECT_EQ(sel.Column(0).AsBytes(), cp);
  EXPECT_EQ(sel.Column(2).AsInt64(), static_cast<std::int64_t>(cp.size()));
  EXPECT_EQ(sel.Column(3).AsInt64(), static_cast<std::int64_t>(cp.size()));
}

TEST_F(FbStatementBlobs, NumbersIntoTextBlobsAndNullBlobs) {
  db().ExecuteImmediate("CREATE TABLE B (ID INTEGER, W BLOB SUB_TYPE 1)");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO B VALUES (:id, :w)");
  ins.Param("id").SetInt32(1);
  ins.Param("w").SetInt32(77);
  ins.Execute();
  ins.Param("id").SetInt32(2);
  ins.Param("w").SetNull();
  ins.Execute();
  FbStatement sel(tr, "SELECT W FROM B ORDER BY ID");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsString(), "77");
  ASSERT_TRUE(sel.Fetch());
  EXPECT_TRUE(sel.Column(0).IsNull());
  EXPECT_EQ(sel.Column(0).AsBytes(), "");
}

// ------------------------------------------------------------ rows

TEST_F(FbStatementRows, FetchesEveryRowThenStops) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO R VALUES (?)");
  for (int i = 1; i <= 100; ++i) {
    ins.Param(0).SetInt32(i);
    ins.Execute();
    EXPECT_EQ(ins.RowsAffected(), 1);
  }
  FbStatement sel(tr, "SELECT ID AS Num FROM R ORDER BY ID");
  EXPECT_TRUE(sel.IsSelect());
  ASSERT_EQ(sel.ColumnCount(), 1u);
  EXPECT_EQ(sel.Column(0).Name(), "NUM");
  EXPECT_EQ(sel.FindColumn("num"), 0u);
  EXPECT_FALSE(sel.FindColumn("ID").has_value());
  EXPECT_THROW(sel.Column("ID"), EFbError);
  for (int round = 0; round < 2; ++round) {
    sel.Execute();
    int sum = 0, rows = 0;
    while (sel.Fetch()) {
      sum += sel.Column("NUM").AsInt32();
      ++rows;
    }
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(sum, 5050);
    EXPECT_FALSE(sel.Fetch());
    EXPECT_THROW(sel.Column(0).AsInt32(), EFbError);  // no current row
  }
  // Executing again before the end starts over.
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 1);

  FbStatement upd(tr, "UPDATE R SET ID = ID + 1000 WHERE ID <= 10");
  upd.Execute();
  EXPECT_EQ(upd.RowsAffected(), 10);
  FbStatement del(tr, "DELETE FROM R");
  del.Execute();
  EXPECT_EQ(del.RowsAffected(), 100);
}

TEST_F(FbStatementRows, ManyParamsAndColumns) {
  // More than the descriptor areas first allocated.
  std::string ddl = "CREATE TABLE W (";
  std::string insert = "INSERT INTO W VALUES (";
  std::string select = "SELECT ";
  for (int i = 0; i < 40; ++i) {
    const std::string sep = i ? ", " : "";
    ddl += sep + "C" + std::to_string(i) + " INTEGER";
    insert += sep + ":c" + std::to_string(i);
    select += sep + "C" + std::to_string(i);
  }
  db().ExecuteImmediate(ddl + ")");
  FbTransaction tr(db());
  FbStatement ins(tr, insert + ")");
  ASSERT_EQ(ins.ParamCount(), 40u);
  for (int i = 0; i < 40; ++i) ins.Param("c" + std::to_string(i)).SetInt32(i * i);
  ins.Execute();
  FbStatement sel(tr, select + " FROM W");
  ASSERT_EQ(sel.ColumnCount(), 40u);
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(sel.Column("C" + std::to_string(i)).AsInt32(), i * i);
}

TEST_F(FbStatementRows, FailedFetchLeavesTheStatementUsable) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER, T VARCHAR(10))");
  db().ExecuteImmediate("INSERT INTO R VALUES (1, '5')");
  db().ExecuteImmediate("INSERT INTO R VALUES (2, 'x')");
  FbTransaction tr(db());
  FbStatement sel(tr, "SELECT CAST(T AS INTEGER) FROM R WHERE ID <= :last ORDER BY ID");
  sel.Param("last").SetInt32(2);
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 5);
  EXPECT_THROW(sel.Fetch(), EFbError);
  sel.Param("last").SetInt32(1);
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_FALSE(sel.Fetch());
}

TEST_F(FbStatementRows, CursorLeftOpenAtCommitDoesNotBlockTheNextRun) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  db().ExecuteImmediate("INSERT INTO R VALUES (1)");
  db().ExecuteImmediate("INSERT INTO R VALUES (2)");
  FbTransaction tr(db());
  FbStatement sel(tr, "SELECT ID FROM R ORDER BY ID");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  tr.Commit();  // closes the cursor behind the statement's back
  tr.Start();
  sel.Execute();
  int rows = 0;
  while (sel.Fetch()) ++rows;
  EXPECT_EQ(rows, 2);
}

TEST_F(FbStatementRows, TextsOver64KilobytesAreRead) {
  const std::string padding = "/*" + std::string(70000, 'x') + "*/";
  FbTransaction tr(db());
  tr.ExecuteImmediate("CREATE TABLE L (ID INTEGER) " + padding);
  tr.Commit();
  tr.Start();
  FbStatement st(tr, "SELECT COUNT(*) FROM L WHERE ID = :id " + padding);
  st.Param("id").SetInt32(1);
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsInt32(), 0);
  EXPECT_THROW(tr.ExecuteImmediate(std::string("SELECT 1\0 FROM L", 17)), EFbError);
}

TEST_F(FbStatementRows, ReturningGivesItsRowAtOnce) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER, NAME VARCHAR(20))");
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO R VALUES (:id, :name) RETURNING ID * 2, NAME");
  EXPECT_FALSE(ins.IsSelect());
  ins.Param("id").SetInt32(21);
  ins.Param("name").SetString("Дім");
  ins.Execute();
  EXPECT_EQ(ins.Column(0).AsInt32(), 42);
  EXPECT_EQ(ins.Column("NAME").AsString(), "Дім");
  ASSERT_TRUE(ins.Fetch());  // the same row, for a uniform loop
  EXPECT_EQ(ins.Column(0).AsInt32(), 42);
  EXPECT_FALSE(ins.Fetch());
}

TEST_F(FbStatementRows, ExecuteBlockKeepsItsOwnVariables) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  FbTransaction tr(db());
  FbStatement block(tr,
                    "EXECUTE BLOCK AS DECLARE VARIABLE I INTEGER = 0; BEGIN "
                    "WHILE (:I < 5) DO BEGIN INSERT INTO R VALUES (:I); I = :I + 1; END END",
                    FbParamStyle::kAsWritten);
  block.Execute();
  FbStatement sel(tr, "SELECT COUNT(*) FROM R");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 5);
}

TEST_F(FbStatementRows, SyntaxErrorCarriesSqlCodeAndText) {
  FbTransaction tr(db());
  try {
    FbStatement st(tr, "SELEKT 1 FROM RDB$DATABASE");
    FAIL();
  } catch (const EFbError& e) {
    EXPECT_EQ(e.SqlCode(), -104);
    EXPECT_EQ(e.GdsCode(), fb_gds::kDsqlError);
    EXPECT_NE(e.StatusText().find("SELEKT"), std::string::npos) << e.StatusText();
    EXPECT_NE(std::string(e.what()).find("SQLCODE: -104"), std::string::npos);
  }
  try {
    FbStatement st(tr, "SELECT * FROM NO_SUCH_TABLE");
    FAIL();
  } catch (const EFbError& e) {
    EXPECT_EQ(e.SqlCode(), -204);
    EXPECT_NE(e.StatusText().find("NO_SUCH_TABLE"), std::string::npos) << e.StatusText();
  }
  try {
    FbStatement st(tr, "SELECT CAST(:v AS INTEGER) FROM RDB$DATABASE");
    st.Param("v").SetString("сто");
    st.Execute();
    st.Fetch();
    FAIL();
  } catch (const EFbError& e) {
    // A value quoted in the message comes back as UTF-8.
    EXPECT_NE(e.StatusText().find("сто"), std::string::npos) << e.StatusText();
  }
  EXPECT_THROW(FbStatement(tr, "COMMIT"), EFbError);
}

TEST_F(FbStatementRows, StatementRunsInAnotherTransaction) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  FbTransaction first(db());
  FbStatement ins(first, "INSERT INTO R VALUES (?)");
  first.Commit();
  FbTransaction second(db());
  ins.Param(0).SetInt32(5);
  EXPECT_THROW(ins.Execute(), EFbError);  // its own transaction is over
  ins.Execute(second);
  second.Commit();
  FbTransaction rd(db());
  FbStatement sel(rd, "SELECT ID FROM R");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsInt32(), 5);
}

// ------------------------------------------------------------ reused statements

TEST_F(FbStatementBlobs, ReadBytesWritesWhereAskedAndAsksOnceBeforeReading) {
  db().ExecuteImmediate(
      "CREATE TABLE B (ID INTEGER, DATA BLOB SUB_TYPE 0, T VARCHAR(10) CHARACTER SET OCTETS)");
  const std::string data(200000, 'q');
  FbTransaction tr(db());
  FbStatement ins(tr, "INSERT INTO B VALUES (?, ?, ?)");
  ins.Param(0).SetInt32(1);
  ins.Param(1).SetBytes(data);
  ins.Param(2).SetBytes("ab\x01");
  ins.Execute();
  ins.Param(0).SetInt32(2);
  ins.Param(1).SetNull();
  ins.Param(2).SetBytes("");
  ins.Execute();
  FbStatement sel(tr, "SELECT DATA, T FROM B ORDER BY ID");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  std::vector<std::size_t> asked;
  std::string into;
  const auto room = [&](std::size_t size) -> void* {
    asked.push_back(size);
    into.assign(size, '\0');
    return into.data();
  };
  EXPECT_EQ(sel.Column(0).ReadBytes(room), data.size());
  EXPECT_EQ(asked, std::vector<std::size_t>{data.size()});
  EXPECT_TRUE(into == data);
  EXPECT_EQ(sel.Column(1).ReadBytes(room), 3u);
  EXPECT_EQ(into, "ab\x01");
  ASSERT_TRUE(sel.Fetch());
  asked.clear();
  EXPECT_EQ(sel.Column(0).ReadBytes(room), 0u);  // NULL: no room asked
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(sel.Column(1).ReadBytes(room), 0u);
  EXPECT_EQ(asked, std::vector<std::size_t>{0});
}

TEST_F(FbReusedStatements, ALetGoStatementServesTheNextTransactionsWithoutAPrepare) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER, NAME VARCHAR(20))");
  db().ExecuteImmediate("INSERT INTO R VALUES (1, 'один')");
  db().ExecuteImmediate("INSERT INTO R VALUES (2, 'два')");
  const char* sql = "SELECT NAME FROM R WHERE ID >= :ID ORDER BY ID";
  const std::uint64_t before = db().PreparedStatements();
  {
    FbTransaction tr(db());
    FbStatement st = FbStatement::Reused(tr, sql);
    st.Param("ID").SetInt32(2);
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.Column(0).AsString(), "два");
    // Let go with its cursor open and its parameter set; the transaction
    // is rolled back after.
  }
  for (int round = 0; round < 2; ++round) {
    FbTransaction tr(db());
    FbStatement st = FbStatement::Reused(tr, sql);
    // Taken back with its parameter NULL: no row is >= NULL.
    st.Execute();
    EXPECT_FALSE(st.Fetch()) << round;
    st.Param("ID").SetInt32(1);
    st.Execute();
    ASSERT_TRUE(st.Fetch()) << round;
    EXPECT_EQ(st.Column(0).AsString(), "один");
    ASSERT_TRUE(st.Fetch()) << round;
    EXPECT_EQ(st.Column(0).AsString(), "два");
    EXPECT_FALSE(st.Fetch());
    tr.Commit();
  }
  EXPECT_EQ(db().PreparedStatements(), before + 1);
  EXPECT_EQ(db().ReusedStatementsKept(), 1u);
  // Prepared anew, a statement of another text or style is another.
  FbTransaction tr(db());
  { FbStatement other = FbStatement::Reused(tr, "SELECT COUNT(*) FROM R"); }
  {
    FbStatement written =
        FbStatement::Reused(tr, "SELECT NAME FROM R WHERE ID >= ? ORDER BY ID", FbParamStyle::kAsWritten);
  }
  EXPECT_EQ(db().PreparedStatements(), before + 3);
  EXPECT_EQ(db().ReusedStatementsKept(), 3u);
}

TEST_F(FbReusedStatements, TwoLiveStatementsOfOneTextAreTwoAndBothAreKept) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  db().ExecuteImmediate("INSERT INTO R VALUES (1)");
  db().ExecuteImmediate("INSERT INTO R VALUES (2)");
  const std::uint64_t before = db().PreparedStatements();
  FbTransaction tr(db());
  {
    FbStatement outer = FbStatement::Reused(tr, "SELECT ID FROM R ORDER BY ID");
    FbStatement inner = FbStatement::Reused(tr, "SELECT ID FROM R ORDER BY ID");
    outer.Execute();
    ASSERT_TRUE(outer.Fetch());
    inner.Execute();
    ASSERT_TRUE(inner.Fetch());
    ASSERT_TRUE(inner.Fetch());
    // The inner cursor leaves the outer one where it was.
    ASSERT_TRUE(outer.Fetch());
    EXPECT_EQ(outer.Column(0).AsInt32(), 2);
  }
  EXPECT_EQ(db().PreparedStatements(), before + 2);
  EXPECT_EQ(db().ReusedStatementsKept(), 2u);
  // Moved over, a statement goes back to the cache too.
  FbStatement a = FbStatement::Reused(tr, "SELECT ID FROM R ORDER BY ID");
  FbStatement b = FbStatement::Reused(tr, "SELECT ID FROM R ORDER BY ID");
  EXPECT_EQ(db().ReusedStatementsKept(), 0u);
  a = std::move(b);
  EXPECT_EQ(db().ReusedStatementsKept(), 1u);
  a.Execute();
  EXPECT_TRUE(a.Fetch());
  EXPECT_EQ(db().PreparedStatements(), before + 2);
}

TEST_F(FbReusedStatements, DetachingDropsTheKeptOnesAndFreesTheLiveOnesLater) {
  db().ExecuteImmediate("CREATE TABLE R (ID INTEGER)");
  std::optional<FbStatement> live;
  {
    FbTransaction tr(db());
    { FbStatement kept = FbStatement::Reused(tr, "SELECT ID FROM R"); }
    live.emplace(FbStatement::Reused(tr, "SELECT ID FROM R"));
    live->Execute();
    EXPECT_EQ(db().ReusedStatementsKept(), 0u);
    { FbStatement kept = FbStatement::Reused(tr, "SELECT COUNT(*) FROM R"); }
    EXPECT_EQ(db().ReusedStatementsKept(), 1u);
    tr.Commit();
  }
  db().DropReusedStatements();
  EXPECT_EQ(db().ReusedStatementsKept(), 0u);
  {
    FbTransaction tr(db());
    { FbStatement kept = FbStatement::Reused(tr, "SELECT COUNT(*) FROM R"); }
    tr.Commit();
  }
  EXPECT_EQ(db().ReusedStatementsKept(), 1u);
  db().Detach();
  EXPECT_EQ(db().ReusedStatementsKept(), 0u);
  // Its attachment gone, the live one refuses to run and is freed, not kept.
  EXPECT_THROW(live->Execute(), EFbError);
  live.reset();
  EXPECT_EQ(db().ReusedStatementsKept(), 0u);
  // A new attachment prepares its own.
  FbDatabase again = FbDatabase::Attach(Params());
  FbTransaction tr(again);
  FbStatement st = FbStatement::Reused(tr, "SELECT COUNT(*) FROM R");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsInt32(), 0);
  EXPECT_EQ(again.PreparedStatements(), 1u);
}

}  // namespace
}  // namespace orven
