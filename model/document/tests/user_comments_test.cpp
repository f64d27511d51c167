// User comments: the stream forms of a comment and of a list, visibility of
// personal comments, and the database operations through the comment store.

#include "model/document/user_comments.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"

namespace orven {
namespace {

std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& cp1251) { return I16(static_cast<std::int16_t>(cp1251.size())) + cp1251; }
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
const std::string kEnd = "\xFF\xFF";

UTItemOfComments Item(std::string user, std::string id, std::string key, std::string text, double date,
                      std::int32_t category, std::int32_t position) {
  UTItemOfComments item;
  item.IdUser = std::move(user);
  item.IdComment = std::move(id);
  item.IdGPosition = std::move(key);
  item.NameUs = std::move(text);
  item.DataUs = date;
  item.CategoryComment = category;
  item.IdPosition = position;
  return item;
}

template <class T>
std::string Bytes(const T& object) {
  TMemoryStream s;
  object.SaveToStream(s);
  return s.ToString();
}

TEST(UserCommentStream, ItemLayout) {
  const auto item = Item("Иван", "C-1", "*", "Да", 45000.5, 1000, -1);
  const std::string expected = Block(1, Str("\xC8\xE2\xE0\xED") + Str("C-1") + Str("*") + Str("\xC4\xE0") +
                                            F64(45000.5) + I32(1000) + I32(-1)) +
                               kEnd;
  EXPECT_EQ(Bytes(item), expected);
  UTItemOfComments back;
  TMemoryStream s(expected);
  back.LoadFromStream(s);
  EXPECT_EQ(back, item);
}

TEST(UserCommentStream, EmptyListIsCountZeroAndEndMark) {
  EXPECT_EQ(Bytes(UTListOfComments{}), Block(1, I32(0)) + kEnd);
}

TEST(UserCommentStream, ListLayoutAndRoundTrip) {
  UTListOfComments list;
  list.Items = {Item("a", "1", "*", "x", 1.0, 0, 3), Item("b", "2", "G", "y", 2.0, 1000, -1)};
  const std::string bytes = Bytes(list);
  EXPECT_EQ(bytes, Block(1, I32(2) + Bytes(list.Items[0]) + Bytes(list.Items[1])) + kEnd);
  UTListOfComments back;
  back.Items = {Item("old", "", "", "", 0, 0, 0)};
  TMemoryStream s(bytes);
  back.LoadFromStream(s);
  EXPECT_EQ(back, list);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(UserCommentStream, OtherTagsArePassedOverAtBothLevels) {
  const std::string itemRun = Block(5, "zz") + Bytes(Item("a", "1", "*", "x", 1.0, 0, 3));
  // The item run with a leading unknown block, and the list with one too.
  const std::string list = Block(9, "unknown") + Block(1, I32(1) + itemRun) + kEnd;
  UTListOfComments back;
  TMemoryStream s(list);
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items[0], Item("a", "1", "*", "x", 1.0, 0, 3));
}

TEST(UserCommentStream, ItemReaderResetsFirst) {
  auto item = Item("a", "1", "*", "x", 1.0, 7, 3);
  TMemoryStream s(kEnd);
  item.LoadFromStream(s);
  EXPECT_EQ(item.IdUser, "");
  EXPECT_EQ(item.CategoryComment, 0);
  EXPECT_EQ(item.IdPosition, 0);
}

TEST(UserCommentStream, DamagedStreamsAreReadErrors) {
  UTListOfComments one;
  one.Items = {Item("a", "1", "*", "x", 1.0, 0, 3)};
  const std::string good = Bytes(one);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count beyond the block", Block(1, I32(1000000) + kEnd) + kEnd},
      {"huge count", Block(1, I32(0x7FFFFFFF)) + kEnd},
      {"negative count", Block(1, I32(-1)) + kEnd},
      {"no end mark", Block(1, I32(0))},
      {"block longer than the stream", I16(1) + I32(1000) + I32(0)},
      {"item block cut short", Block(1, I32(1) + Block(1, Str("a")) + kEnd) + kEnd},
      {"count over the list limit", Block(
                                        1, I32(kMaxCommentsInList + 1) +
                                               [] {
                                                 std::string marks;
                                                 for (int i = 0; i <= kMaxCommentsInList; ++i)
                                                   marks += "\xFF\xFF";
                                                 return marks;
                                               }()) +
                                        kEnd},
  };
  for (const auto& c : cases) {
    UTListOfComments list;
    TMemoryStream s(c.bytes);
    EXPECT_THROW(list.LoadFromStream(s), EReadError) << c.what;
  }
  for (std::size_t n = 0; n < good.size(); ++n) {
    UTListOfComments list;
    TMemoryStream s(good.substr(0, n));
    EXPECT_THROW(list.LoadFromStream(s), EReadError) << n;
  }
}

TEST(UserComments, AddTrimsTheUserOnly) {
  UTListOfComments list;
  list.Add("  Иванов\t", "C", " key ", " text ", 3.5, 10, 4);
  EXPECT_EQ(list.Items[0], Item("Иванов", "C", " key ", " text ", 3.5, 10, 4));
}

TEST(UserComments, NewItemIsStampedWithNow) {
  const UTItemOfComments item;
  EXPECT_GT(item.DataUs, 40000.0);  // some day after 2009
  EXPECT_EQ(item.CategoryComment, 0);
  EXPECT_EQ(item.IdPosition, 0);
}

TEST(UserComments, HasCommentFor) {
  UTListOfComments list;
  list.Add("Петров", "1", "*", "public", 0, 0, 1);
  list.Add("Сидоров", "2", "*", "personal", 0, 1000, 2);
  list.Add("  іванов ", "3", "*", "personal", 0, 1000, 3);
  list.Add("x", "4", "*", "category 999", 0, 999, 4);
  const struct {
    std::int32_t position;
    const char* user;
    bool expected;
  } cases[] = {
      {1, "Кто-то", true},                            // visible to everybody
      {2, "Кто-то", false},                           // someone else's personal comment
      {2, " сидоров  ", true},                        // own, differing in case and blanks
      {3, "ІВАНОВ", true},                            // Ukrainian letters compare case-insensitively too
      {4, "", true},           {5, "Петров", false},  // no comment on the position
  };
  for (const auto& c : cases) EXPECT_EQ(list.HasCommentFor(c.position, c.user), c.expected) << c.position;
}

// A store over a vector of rows, as the database would keep them.
class FakeStore : public TCommentStore {
 public:
  struct Row {
    std::string project, document;
    UTItemOfComments item;
  };
  std::vector<Row> rows;
  bool failSelect = false;
  std::optional<std::int32_t> lastPosition;

  std::vector<UTItemOfComments> SelectComments(std::string_view documentId,
                                               std::optional<std::int32_t> positionId) override {
    if (failSelect) throw std::runtime_error("db");
    lastPosition = positionId;
    std::vector<UTItemOfComments> out;
    for (const auto& r : rows) {
      if (r.document == documentId && (!positionId || r.item.IdPosition == *positionId))
        out.push_back(r.item);
    }
    return out;
  }
  void ReplaceComments(std::string_view projectId, std::string_view documentId,
                       std::optional<std::int32_t> positionId,
                       const std::vector<UTItemOfComments>& items) override {
    lastPosition = positionId;
    std::erase_if(rows, [&](const Row& r) {
      return r.document == documentId && (!positionId || r.item.IdPosition == *positionId);
    });
    for (const auto& item : items) rows.push_back({std::string(projectId), std::string(documentId), item});
  }
};

TEST(UserCommentStore, LoadReplacesTheListAndTrimsAuthors) {
  FakeStore store;
  store.rows = {{"P", "D", Item(" Автор ", "1", "*", "a", 1, 0, -1)},
                {"P", "D", Item("B", "2", "K", "b", 2, 1000, 4)},
                {"P", "E", Item("C", "3", "*", "c", 3, 0, -1)}};
  UTListOfComments list;
  list.Add("old", "0", "*", "", 0, 0, 0);
  list.LoadFromStore(store, "D");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items[0].IdUser, "Автор");
  EXPECT_EQ(list.Items[1], store.rows[1].item);

  list.LoadForPosition(store, "ignored", "D", 4);
  EXPECT_EQ(store.lastPosition, 4);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items[0].IdComment, "2");

  store.failSelect = true;
  EXPECT_THROW(list.LoadFromStore(store, "D"), std::runtime_error);
  EXPECT_TRUE(list.Empty());
}

TEST(UserCommentStore, SaveGivesNewIdsEverySave) {
  FakeStore store;
  store.rows = {{"P", "D", Item("gone", "1", "*", "a", 1, 0, -1)},
                {"P", "E", Item("other", "2", "*", "b", 2, 0, 1)}};
  UTListOfComments list;
  list.Add("A", "same", "*", "x", 1, 0, -1);
  list.Add("B", "same", "*", "y", 2, 0, 7);
  list.SaveToStore(store, "P", "D");
  const std::string first = list.Items[0].IdComment;
  EXPECT_NE(first, "same");
  EXPECT_NE(first, list.Items[1].IdComment);
  EXPECT_EQ(first.size(), 36u);
  ASSERT_EQ(store.rows.size(), 3u);
  EXPECT_EQ(store.rows[0].item.IdUser, "other");
  EXPECT_EQ(store.rows[1].project, "P");
  EXPECT_EQ(store.rows[1].item, list.Items[0]);
  EXPECT_EQ(store.rows[2].item.IdPosition, 7);  // a document save keeps each position

  list.SaveToStore(store, "P", "D");
  EXPECT_NE(list.Items[0].IdComment, first);
  EXPECT_EQ(store.rows.size(), 3u);
}

TEST(UserCommentStore, SaveForPositionStampsThePosition) {
  FakeStore store;
  store.rows = {{"P", "D", Item("keep", "1", "*", "a", 1, 0, 3)},
                {"P", "D", Item("gone", "2", "*", "b", 2, 0, 9)}};
  UTListOfComments list;
  list.Add("A", "", "*", "pasted", 1, 0, 4);  // carried from the copied item
  list.SaveForPosition(store, "P", "D", 9);
  EXPECT_EQ(store.lastPosition, 9);
  EXPECT_EQ(list.Items[0].IdPosition, 9);
  ASSERT_EQ(store.rows.size(), 2u);
  EXPECT_EQ(store.rows[0].item.IdUser, "keep");
  EXPECT_EQ(store.rows[1].item.NameUs, "pasted");
}

}  // namespace
}  // namespace orven
