#include "users/ui/testing/widget_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace orven::ui_test {

std::filesystem::path ArtifactsFolder() {
  const std::filesystem::path folder = std::filesystem::path(ORVEN_TEST_ARTIFACTS_DIR);
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path SaveScreenshot(QWidget& widget, std::string_view name) {
  QCoreApplication::processEvents();
  const QPixmap picture = widget.grab();
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
    throw std::runtime_error("the window drew nothing: " + std::string(name));
  const std::filesystem::path file = ArtifactsFolder() / (std::string(name) + ".png");
  if (!picture.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("cannot write " + file.string());
  return file;
}

void ProcessEventsFor(int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace orven::ui_test
