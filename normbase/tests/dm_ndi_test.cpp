#include "normbase/module/dm_ndi.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"
#include "normbase/schema/norm_base_schema.h"

namespace orven {
namespace {

using db_test::DbMode;

class DmNdiTest : public db_test::PrgDbTest {
 protected:
  // A base of that kind with the given statements run on it, connected.
  std::unique_ptr<TdmNDI> Open(int kind, std::initializer_list<std::string_view> sql,
                               const std::string& file = "base.fdb") {
    {
      FbDatabase db = CreateNormBaseDatabase(Params(file), kind);
      for (auto s : sql) db.ExecuteImmediate(s);
    }
    auto base = std::make_unique<TdmNDI>();
    const FbConnectParams p = Params(file);
    base->database_name = p.location;
    base->user_name = p.user;
    base->password = p.password;
    base->kind = kind;
    base->code = "802000";
    base->SetWritable(true);
    base->Connect();
    return base;
  }
};

TEST_P(DmNdiTest, BooksAreFoundByCatalogAndCode) {
  auto base = Open(1, {
                          "INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (802, 'R', 1, 1)",
                          "INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (80100000, 'N', 1, 2)",
                          "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV) VALUES (802, 11, 'abc1')",
                          "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV) VALUES (802, 21, '00000012')",
                          "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV) VALUES (80100000, 1, '00000012')",
                          "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV) VALUES (802, 11, 'яблоко')",
                      });
  ASSERT_EQ(base->BookList().size(), 4u);
  EXPECT_EQ(base->BookList().front().base_id, 801);
  EXPECT_EQ(base->BookList().front().rate_table, "S0801");
  // Latin letters fold, Cyrillic ones do not.
  ASSERT_NE(base->FindBook("ABC1", 802), nullptr);
  EXPECT_EQ(base->FindBook("ABC1", 802)->book_type, 11);
  EXPECT_NE(base->FindBook("abc1", 802), nullptr);
  EXPECT_EQ(base->FindBook("ЯБЛОКО", 802), nullptr);
  EXPECT_NE(base->FindBook("яблоко", 802), nullptr);
  // One code under two catalogs: each only with its own.
  EXPECT_EQ(base->FindBook("00000012", 802)->book_type, 21);
  EXPECT_EQ(base->FindBook("00000012", 801)->book_type, 1);
  EXPECT_EQ(base->FindBook("00000012", 803), nullptr);
  EXPECT_EQ(base->GetFirstBookCode(802, 21), "12");
  EXPECT_EQ(base->GetFirstBookCode(802, 99), "");
  EXPECT_EQ(base->GetCurrencyName(), "руб");
}

TEST_P(DmNdiTest, EmptyBookTable) {
  auto base = Open(1, {});
  EXPECT_TRUE(base->BookList().empty());
  EXPECT_EQ(base->FindBook("1", 802), nullptr);
  EXPECT_FALSE(base->MarkerFlag());
  EXPECT_TRUE(base->StartReadTransaction());
  EXPECT_TRUE(base->StartReadTransaction());
  EXPECT_TRUE(base->EndReadTransaction());
  EXPECT_EQ(base->ReadTransaction(), nullptr);
}

TEST_P(DmNdiTest, UserCatalogBooksShareOneEntry) {
  auto base = Open(30, {});
  base->catalog_readable = [](std::int32_t c) { return c != 402; };
  base->catalog_book_type = [](std::int32_t c) { return c == 401 ? 21 : 11; };
  const TListBook* first = base->FindBook("КОД-1", 401);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->book_type, 21);
  EXPECT_EQ(first->rate_table, "S0401");
  const TListBook* second = base->FindBook("КОД-2", 403);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->basis_code, "КОД-2");
  EXPECT_EQ(base->FindBook("КОД-1", 402), nullptr);
  EXPECT_EQ(base->GetRegionCount(), 1);
}

TEST_P(DmNdiTest, RegionsOfTheRegionBase) {
  auto empty = Open(17, {}, "empty.fdb");
  EXPECT_EQ(empty->GetDefaultRegion(), 89900001);
  auto region =
      Open(17, {
                   "INSERT INTO REGION (RCODE, TIPREGION, NAME, NAMEUA) VALUES (89900011, 11, 'Р1', 'Р1у')",
                   "INSERT INTO REGION (RCODE, TIPREGION, NAME, NAMEUA) VALUES (89900021, 12, 'Р2', 'Р2у')",
                   "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900031, 3, 'Р3')",
               });
  EXPECT_EQ(region->GetDefaultRegion(), 89900021);
  EXPECT_EQ(region->GetRegionName(89900011, 1), "Р1у");
  EXPECT_EQ(region->GetRegionName(89900011, 0), "Р1");
  EXPECT_EQ(region->GetRegionName(5, 0), "");
}

TEST_P(DmNdiTest, RegionsOfANormativeBase) {
  auto base = Open(1, {
                          "INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (801, 'N', 1, 1)",
                          "INSERT INTO REGION (RCODE, TIPREGION, NAME, NAMEUA, DELETED) VALUES "
                          "(80101100, 11, 'Киев', 'Київ', 1)",
                          "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (80102100, 12, 'Львов')",
                          "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (80103100, 5, 'Старый')",
                          "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (80201100, 12, 'Чужой')",
                      });
  EXPECT_EQ(base->GetRegionCount(), 2);
  EXPECT_EQ(base->IsRegionDeleted(80101100), 1);
  EXPECT_EQ(base->IsRegionDeleted(80102100), 0);
  EXPECT_EQ(base->IsRegionDeleted(1), -1);
  EXPECT_EQ(base->GetRegionName(80101100, 1), "");  // only the region base answers
  const std::int32_t def = base->GetDefaultRegion();
  EXPECT_TRUE(def == 80101100 || def == 80102100) << def;
}

INSTANTIATE_TEST_SUITE_P(Modes, DmNdiTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
