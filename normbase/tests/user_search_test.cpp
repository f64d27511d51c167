#include "normbase/search/user_search.h"

#include <gtest/gtest.h>

#include "core/crypto/builtin_keys.h"
#include "db/tests/db_test_support.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "normbase/search/search_rows.h"
#include "normbase/search/user_search_base.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

// --- words and texts -----------------------------------------------------

struct WordsCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class SearchWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(SearchWordsTest, SplitsTheText) { EXPECT_EQ(SplitSearchWords(GetParam().text), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWordsTest,
    ::testing::Values(WordsCase{"Blanks", "   ", {}}, WordsCase{"OneLetterAlone", "к", {"К"}},
                      WordsCase{"OneLetterAmongOthers", "бетон к 5 бетон", {"БЕТОН", "5"}},
                      WordsCase{"Case", "Бетон Cable", {"БЕТОН", "CABLE"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WholeCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
  bool any;
  bool match;
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class WholeWordsTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeWordsTest, FindsWholeWordsOnly) {
  const WholeCase& c = GetParam();
  EXPECT_EQ(MatchesWholeWords(c.text, c.words, c.any), c.match);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeWordsTest,
                         ::testing::Values(WholeCase{"InsideAWord", "ккм-1 трубы", {"КМ"}, false, false},
                                           WholeCase{"BetweenBrackets", "труба (км) 5", {"КМ"}, false, true},
                                           WholeCase{"AtTheEnd", "труба км", {"КМ"}, false, true},
                                           WholeCase{
                                               "AllWordsOneMissing", "труба км", {"КМ", "Т"}, false, false},
                                           WholeCase{"AnyWordOneThere", "труба км", {"Т", "КМ"}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TIBRascenka& UserRate(TIBRascenka& r, const std::string& ru, const std::string& ua) {
  r.catalog_id = 450;
  r.SetCode("Е1-1");
  r.SetNameText(0, ru);
  r.SetNameText(1, ua);
  r.SetUnitText(0, "м");
  r.SetUnitText(1, "м");
  return r;
}

TEST(SearchRowsTest, TextsLeaveOutWhatRepeats) {
  EXPECT_EQ(NormalizeNameForSearch("Cable (PVC)"), "Саblе  РVС  ");
  TIBRascenka same;
  UserRate(same, "Бетон", "Бетон");
  EXPECT_EQ(BuildSearchBaseJson(same, TSearchText::kName), R"({"CDE":"Е1-1","NUA":"Бетон"})");
  EXPECT_EQ(BuildSearchBaseJson(same, TSearchText::kUnit), R"({"SUA":"м"})");
  EXPECT_EQ(BuildSearchBaseJson(same, TSearchText::kResources), "");
  TIBRascenka two;
  UserRate(two, "Бетон", "Бетон укр");
  TIBResurs cement;
  cement.code = "1-1";
  cement.name = "Цемент";
  TIBResurs labour;
  labour.code = "3";
  labour.name = "Труд";
  two.Items() = {cement, labour};
  EXPECT_EQ(BuildSearchBaseJson(two, TSearchText::kName),
            R"({"CDE":"Е1-1","NRU":"Бетон","NUA":"Бетон укр","WRU":"","WUA":""})");
  EXPECT_EQ(BuildSearchBaseJson(two, TSearchText::kResources),
            R"({"CNT":"1", "RES":[{"CDE":"1-1","NUA":"ЦЕМЕНТ"}]})");
  two.Items() = {labour};
  EXPECT_EQ(BuildSearchBaseJson(two, TSearchText::kResources), "");
}

// --- the search on a real base ---------------------------------------------

class UserSearchTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {450, 451, 452};
    {
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs);
      db_test::Exec(
          db, {"INSERT INTO PRICECATALOG (ID, NAME, TPBOOK, DELETED_ON) VALUES (45000000, 'Мой', 1, 0)",
               "INSERT INTO PRICECATALOG (ID, NAME, TPBOOK, DELETED_ON) VALUES (45100000, 'Чужой', 1, 0)",
               "INSERT INTO PRICECATALOG (ID, NAME, TPBOOK, DELETED_ON) VALUES (45200000, 'Третій', 1, 0)",
               "INSERT INTO PRICECATALOG_ACC (ID_CAT, ID_USER, CRIGHTS) VALUES (45100000, 'U1', '')"});
      FbTransaction tr(db);
      FbStatement st(tr, "INSERT INTO S0450 (OBOSNOV, RS, ID_BOOK) VALUES (:CODE, :RS, :BOOK)");
      FbStatement third(tr, "INSERT INTO S0452 (OBOSNOV, RS, ID_BOOK) VALUES (:CODE, :RS, :BOOK)");
      auto put = [&](const std::string& code, const std::string& name, int book, int catalog = 450) {
        FbStatement& into = catalog == 450 ? st : third;
        TIBRascenka r;
        r.catalog_id = catalog;
        r.SetCode(code);
        r.SetNameText(0, name);
        r.SetNameText(1, name);
        TMemoryStream s;
        r.SaveToStream(s, true);
        into.Param("CODE").SetString(code);
        into.Param("RS").SetBytes(s.View());
        into.Param("BOOK").SetInt32(book);
        into.Execute();
      };
      put("Е1-1", "Бетон 50% смеси", 1);
      put("Е1-2", "Бетон 500 марки", 1);
      put("Е1-3", "Раствор A_B", 2);
      put("Е1-4", "Раствор AXB O'Neil", 2);
      put("Щ1-1", "Щебінь гранітний", 1, 452);
      tr.Commit();
      db_test::Exec(db, {"INSERT INTO S0450 (OBOSNOV, RS, ID_BOOK) VALUES ('Е1-5', 'broken', 2)"});
      ASSERT_EQ(
          EnsureUserSearchBase(
              db, [this](FbDatabase& d, std::int32_t id) { FillCatalogSearchRows(d, id, unreadable_); }),
          kUserSearchBaseReady);
    }
    const FbConnectParams p = Params("user.fdb");
    base_.database_name = p.location;
    base_.user_name = p.user;
    base_.password = p.password;
    base_.kind = 30;
    base_.SetWritable(true);
    base_.Connect();
    base_.PriceCipher().Init(kNormBasePriceKey);
    base_.RateCipher().Init(kNormBaseRateKey);
  }

  std::vector<std::string> Codes(const std::string& text, std::int32_t catalog = -1) {
    TSearchParam p;
    p.text = text;
    p.catalog = catalog;
    std::vector<std::string> words;
    std::vector<std::string> codes;
    for (const TSearchResult& g : SearchRatesInBooks(base_, p, user_, 0, words))
      for (const TSearchItem& i : g.items) codes.push_back(g.catalog_name + ":" + i.code);
    return codes;
  }

  TRightsUser user_{.key = "U1", .name = "U1"};
  TdmNDI base_;
  std::vector<std::string> unreadable_;
};

TEST_P(UserSearchTest, RowsAreBuiltFromTheBodies) {
  EXPECT_EQ(unreadable_, std::vector<std::string>{"Е1-5"});
  EXPECT_EQ(Scalar(base_.Database(), "SELECT COUNT(*) FROM SEARCHBASE WHERE TPBASE = 450"), "4");
}

// Words are parameters: their LIKE wildcards and quotes match only
// themselves.
TEST_P(UserSearchTest, WordsMatchAsWritten) {
  EXPECT_EQ(Codes("50%"), std::vector<std::string>{"Мой:Е1-1"});
  EXPECT_EQ(Codes("бетон"), (std::vector<std::string>{"Мой:Е1-1", "Мой:Е1-2"}));
  EXPECT_EQ(Codes("A_B"), std::vector<std::string>{"Мой:Е1-3"});
  EXPECT_EQ(Codes("O'Neil"), std::vector<std::string>{"Мой:Е1-4"});
  EXPECT_EQ(Codes("') OR 1=1 --"), std::vector<std::string>{});
}

TEST_P(UserSearchTest, CatalogsTheUserMayNotReadAreNotSearched) {
  EXPECT_TRUE(Codes("бетон", 451).empty());
  db_test::Exec(base_.Database(), {"UPDATE PRICECATALOG SET DELETED_ON = 1 WHERE ID = 45000000"});
  EXPECT_TRUE(Codes("бетон").empty());
}

// The found rates of every catalog take their latest price, not only those
// of the catalog found last.
TEST_P(UserSearchTest, FoundRatesOfEveryCatalogArePriced) {
  const auto price = [this](const char* code, std::int32_t catalog, double date, const char* text) {
    TPriceItem row;
    row.code = code;
    row.catalog = catalog;
    row.region = catalog + 1;
    row.date = date;
    row.breakdown = text;
    row.Save(base_, false);
  };
  price("Е1-1", 45000000, 45000, "2#12.50#10.00#0.00#0.00#");
  price("Е1-1", 45000000, 45100, "2#15.00#11.00#0.00#0.00#");
  price("Е1-2", 45000000, 45100, "2#0.00#7.00#0.00#0.00#");
  price("Щ1-1", 45200000, 45200, "2#30.00#25.00#0.00#0.00#");
  TSearchParam p;
  p.text = "бетон щебінь";
  p.word_mode = TSearchParam::WordMode::kAnyWord;
  std::vector<std::string> words;
  const std::vector<TSearchResult> found = SearchRatesInBooks(base_, p, user_, 1, words);
  std::vector<std::string> priced;
  for (const TSearchResult& g : found)
    for (const TSearchItem& i : g.items)
      priced.push_back(i.code + "=" + std::to_string(i.price) + "@" + std::to_string(i.price_date));
  EXPECT_EQ(priced, (std::vector<std::string>{"Е1-1=15.000000@45100.000000", "Е1-2=7.000000@45100.000000",
                                              "Щ1-1=30.000000@45200.000000"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, UserSearchTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
