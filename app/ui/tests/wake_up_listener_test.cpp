#include "app/ui/wake_up_listener.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpSocket>
#include <string>

#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

// Two programs of one computer: each takes the first port above 32021 that
// is free, so the second gets a later one (32022 and 32023 on a quiet
// computer).
TEST(WakeUpListener, TwoProgramsTakeTheFirstFreePortsAboveTheBase) {
  TWakeUpListener first;
  TWakeUpListener second;
  const int a = first.Listen(QHostAddress(QHostAddress::LocalHost));
  const int b = second.Listen(QHostAddress(QHostAddress::LocalHost));
  EXPECT_GE(a, kListenerBasePort + 1);
  EXPECT_GT(b, a);
  EXPECT_EQ(first.Port(), a);
  second.Close();
  EXPECT_EQ(second.Port(), 0);
}

struct TLineCase {
  const char* name;
  const char* line;
  int wakes;
};

void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.name; }

class WakeUpLine : public ::testing::TestWithParam<TLineCase> {};

// Exactly "GETMESSAGE" wakes the window; another case, a longer line or
// nothing within the time-out does not.
TEST_P(WakeUpLine, OnlyTheExactWordWakes) {
  const TLineCase& c = GetParam();
  TWakeUpListener listener;
  const int port = listener.Listen(QHostAddress(QHostAddress::LocalHost));
  ASSERT_GT(port, 0);
  QSignalSpy woken(&listener, &TWakeUpListener::WakeUp);
  QTcpSocket caller;
  caller.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
  ASSERT_TRUE(ui_test::WaitFor([&] { return caller.state() == QAbstractSocket::ConnectedState; }));
  caller.write(c.line);
  caller.flush();
  // The listener closes every caller: after its line, or after the time-out.
  EXPECT_TRUE(ui_test::WaitFor([&] { return caller.state() == QAbstractSocket::UnconnectedState; }, 6000));
  EXPECT_EQ(woken.count(), c.wakes);
}

const TLineCase kLines[] = {
    {"Exact", "GETMESSAGE\n", 1},
    {"ExactWithCrLf", "GETMESSAGE\r\n", 1},
    {"LowerCase", "getmessage\n", 0},
    {"Longer", "GETMESSAGE NOW\n", 0},
    {"Silent", "", 0},
    {"NoLineEnd", "GETMESSAGE", 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, WakeUpLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<TLineCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orven
