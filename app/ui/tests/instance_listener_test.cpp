#include "app/ui/instance_listener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSignalSpy>
#include <future>

#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

std::filesystem::path TestSocket(const char* tag) {
  return std::filesystem::temp_directory_path() /
         ("orven-listener-" + std::to_string(::getpid()) + "-" + tag + ".sock");
}

TEST(InstanceListener, ASecondStartIsAnsweredAndTheWindowAsked) {
  TInstanceListener listener;
  const auto socket = TestSocket("show");
  ASSERT_TRUE(listener.Listen(socket));
  QSignalSpy shown(&listener, &TInstanceListener::ShowRequested);
  auto asked = std::async(std::launch::async, [&] { return AskRunningInstanceToShow(socket); });
  ASSERT_TRUE(ui_test::WaitFor(
      [&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(asked.get());
  EXPECT_EQ(shown.count(), 1);
}

TEST(InstanceListener, ASilentCallerIsDroppedAndAnOtherLineIgnored) {
  TInstanceListener listener;
  const auto socket = TestSocket("silent");
  ASSERT_TRUE(listener.Listen(socket));
  QSignalSpy shown(&listener, &TInstanceListener::ShowRequested);
  // A caller that connects and says nothing is cut off after the time-out.
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  auto closed = [&] {
    char c;
    return ::recv(silent, &c, 1, MSG_DONTWAIT) == 0;
  };
  EXPECT_TRUE(ui_test::WaitFor(closed, 5000));
  ::close(silent);
  // A line other than the request shows nothing.
  const int other = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(other, "GETMESSAGE\n", 11, MSG_NOSIGNAL), 11);
  auto closed_other = [&] {
    char c;
    return ::recv(other, &c, 1, MSG_DONTWAIT) == 0;
  };
  EXPECT_TRUE(ui_test::WaitFor(closed_other, 5000));
  ::close(other);
  EXPECT_EQ(shown.count(), 0);
}

}  // namespace
}  // namespace orven
