#pragma once
// Support of the widget tests: the shared main() runs them on Qt's
// offscreen platform (set here when the environment does not say, since
// gtest's test discovery runs the binary without the test environment), and
// SaveScreenshot keeps a picture of a window for review.

#include <filesystem>
#include <string_view>

class QWidget;

namespace orven::ui_test {

// test-artifacts/ of the build folder (made on first use).
std::filesystem::path ArtifactsFolder();

// Grabs the widget as it is drawn now and writes it as
// test-artifacts/<name>.png; returns the file. Throws std::runtime_error
// when the picture is empty or cannot be written, so a test that takes a
// screenshot also proves that the window drew something.
std::filesystem::path SaveScreenshot(QWidget& widget, std::string_view name);

// Lets the event loop run until the condition holds or the time is up;
// returns the condition's last value.
template <class Condition>
bool WaitFor(Condition condition, int timeout_ms = 5000);

void ProcessEventsFor(int milliseconds);

}  // namespace orven::ui_test

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace orven::ui_test {

template <class Condition>
bool WaitFor(Condition condition, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace orven::ui_test
