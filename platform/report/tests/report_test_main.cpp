// The report tests measure and draw text: they run inside a QGuiApplication
// on the offscreen platform (set here, since test discovery runs the
// program without the test environment).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/report/report_fonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  orven::report::RegisterReportFontSubstitutions();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
