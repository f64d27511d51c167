// Services handed down through a slot and installed by scopes.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/util/service_slot.h"

namespace orven {
namespace {

class TGreeting {
 public:
  virtual ~TGreeting() = default;
  virtual std::string Text() const { return "default"; }
};

class TNamedGreeting : public TGreeting {
 public:
  explicit TNamedGreeting(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

TServiceSlot<TGreeting>& GreetingSlot() {
  static TServiceSlot<TGreeting> slot;
  return slot;
}
using TGreetingScope = TServiceScope<TGreeting, &GreetingSlot>;

TEST(ServiceSlot, ScopesNestAndGiveThePreviousServicesBack) {
  EXPECT_EQ(GreetingSlot().Get().Text(), "default");
  EXPECT_EQ(&GreetingSlot().Get(), &TServiceSlot<TGreeting>::Defaults());
  TNamedGreeting program("program");
  {
    TGreetingScope installed(program);
    EXPECT_EQ(GreetingSlot().Get().Text(), "program");
    {
      TNamedGreeting fake("fake");
      TGreetingScope test(fake);
      EXPECT_EQ(GreetingSlot().Get().Text(), "fake");
    }
    EXPECT_EQ(&GreetingSlot().Get(), &program);
  }
  EXPECT_EQ(&GreetingSlot().Get(), &TServiceSlot<TGreeting>::Defaults());
}

// Workers read while the main thread installs and removes services: every
// read sees one whole installed object, never a torn or freed one.
TEST(ServiceSlot, ReadersOnOtherThreadsSeeWholeServices) {
  TNamedGreeting a("a");
  TNamedGreeting b("b");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string text = GreetingSlot().Get().Text();
        if (text != "a" && text != "b" && text != "default") ++bad;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    TGreetingScope outer(a);
    TGreetingScope inner(b);
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(GreetingSlot().Get().Text(), "default");
}

}  // namespace
}  // namespace orven
