#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/dict/spec_object_list.h"
#include "core/dict/used_files_collection.h"

namespace orven {
namespace {

// Counts destructions, so the tests see which list frees its items.
struct Root {
  explicit Root(int* freed = nullptr) : freed_(freed) {}
  virtual ~Root() {
    if (freed_) ++*freed_;
  }
  int* freed_;
};
struct Part : Root {
  using Root::Root;
  int order = 0;
};
struct SpecialPart : Part {
  using Part::Part;
};
struct Unrelated : Root {
  using Root::Root;
};

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no exception";
}

TEST(SpecObjectList, AcceptsTheItemClassAndItsDescendants) {
  auto list = TSpecObjectList<Root>::Of<Part>(true);
  EXPECT_EQ(list.Add(std::make_unique<Part>()), 0);
  EXPECT_EQ(list.Add(std::make_unique<SpecialPart>()), 1);
  EXPECT_EQ(MessageOf([&] { list.Add(std::make_unique<Unrelated>()); }),
            "Попытка добавить в список объект неизвестного класса");
  EXPECT_EQ(MessageOf([&] { list.Add(static_cast<Root*>(nullptr)); }), "Элемент списка не может быть пустым");
  EXPECT_EQ(list.Count(), 2);
}

TEST(SpecObjectList, IndexOutsideTheItemsThrows) {
  auto list = TSpecObjectList<Root>::Of<Part>(true);
  list.Add(std::make_unique<Part>());
  for (int bad : {-1, 1, 5}) {
    EXPECT_EQ(MessageOf([&] { list.Items(bad); }), "Индекс вне границ списка") << bad;
    EXPECT_EQ(MessageOf([&] { list.Delete(bad); }), "Индекс вне границ списка") << bad;
  }
  EXPECT_NE(list.Items(0), nullptr);
}

TEST(SpecObjectList, OwningListFreesAndOtherListDoesNot) {
  int freed = 0;
  {
    auto owning = TSpecObjectList<Root>::Of<Part>(true);
    for (int i = 0; i < 3; ++i) owning.Add(std::make_unique<Part>(&freed));
    owning.Delete(1);
    EXPECT_EQ(freed, 1);
    owning.Clear();
    EXPECT_EQ(freed, 3);
    owning.Add(std::make_unique<Part>(&freed));
  }
  EXPECT_EQ(freed, 4);  // the destructor clears

  freed = 0;
  Part kept(&freed);
  {
    auto borrowing = TSpecObjectList<Root>::Of<Part>(false);
    borrowing.Add(&kept);
    borrowing.Delete(0);
    borrowing.Add(&kept);
    EXPECT_THROW(borrowing.Add(std::make_unique<Part>()), std::logic_error);
  }
  EXPECT_EQ(freed, 0);
}

TEST(SpecObjectList, SortUsesTheComparison) {
  auto list = TSpecObjectList<Root>::Of<Part>(true);
  for (int v : {3, 1, 2}) {
    auto p = std::make_unique<Part>();
    p->order = v;
    list.Add(std::move(p));
  }
  list.Sort([](const Root& a, const Root& b) {
    return static_cast<const Part&>(a).order - static_cast<const Part&>(b).order;
  });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<Part*>(list[i])->order, i + 1);
}

TEST(UsedFiles, NewestFirstAndTouchByExactPath) {
  _UsedFilesCollection files;
  files.AddOrTouch("a", "/p/a", 1, 100);
  files.AddOrTouch("c", "/p/c", 1, 300);
  files.AddOrTouch("b", "/p/b", 2, 200);  // lands between the other two
  ASSERT_EQ(files.Count(), 3);
  EXPECT_EQ(files[0].Path, "/p/c");
  EXPECT_EQ(files[1].Path, "/p/b");
  EXPECT_EQ(files[2].Path, "/p/a");

  _UsedFilesData& touched = files.AddOrTouch("A", "/p/a", 9, 400);
  EXPECT_EQ(files.Count(), 3);
  EXPECT_EQ(touched.FileName, "a");  // only the time changes
  EXPECT_EQ(touched.Kind, 1);
  EXPECT_EQ(files[0].Path, "/p/a");

  files.AddOrTouch("A2", "/P/A", 1, 50);  // another path: case counts
  EXPECT_EQ(files.Count(), 4);
  EXPECT_EQ(files[3].Path, "/P/A");
  ASSERT_NE(files.FindByPath("/p/b"), nullptr);
  EXPECT_EQ(files.FindByPath("/p/b")->Kind, 2);
  EXPECT_EQ(files.FindByPath("/p/x"), nullptr);
}

}  // namespace
}  // namespace orven
