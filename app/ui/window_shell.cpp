#include "app/ui/window_shell.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "app/cli_texts.h"
#include "app/interface_language.h"
#include "app/ui/fm_assist.h"
#include "app/window/assist_window.h"

namespace orven {

namespace {

bool OnMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs the call on the main thread and waits for it.
template <class Call>
void OnMain(Call call) {
  if (OnMainThread())
    call();
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::BlockingQueuedConnection);
}

}  // namespace

TWindowShell::TWindowShell(QWidget* main_window) : main_(main_window) {}
TWindowShell::~TWindowShell() = default;

void TWindowShell::ShowProgress(const std::string& status, int parts) {
  if (!progress_) {
    progress_ = std::make_unique<QDialog>(main_.data(), Qt::Tool | Qt::WindowTitleHint);
    progress_->setObjectName("fmShowProgress");
    auto* layout = new QVBoxLayout(progress_.get());
    lbStatus = new QLabel(progress_.get());
    lbStatus->setObjectName("lbStatus");
    pgMain = new QProgressBar(progress_.get());
    pgMain->setObjectName("pgMain");
    layout->addWidget(lbStatus);
    layout->addWidget(pgMain);
    progress_->resize(420, 90);
  }
  progress_->setWindowTitle(QString::fromStdString(MessageCaption()));
  lbStatus->setText(QString::fromStdString(status));
  pgMain->setRange(0, std::max(parts, 1));
  pgMain->setValue(0);
  // Shown without taking the focus from the window that works.
  progress_->setAttribute(Qt::WA_ShowWithoutActivating);
  progress_->show();
  QCoreApplication::processEvents();
}

void TWindowShell::AdvanceProgress() {
  if (progress_) pgMain->setValue(std::min(pgMain->value() + 1, pgMain->maximum()));
}

void TWindowShell::SetProgress(int position) {
  if (progress_) pgMain->setValue(std::clamp(position, 0, pgMain->maximum()));
}

void TWindowShell::HideProgress(bool /*force*/) {
  progress_.reset();
  lbStatus = nullptr;
  pgMain = nullptr;
  QCoreApplication::processEvents();
}

void TWindowShell::ProcessMessages() { QCoreApplication::processEvents(); }

void TWindowShell::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_depth_;
  } else if (busy_depth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_depth_;
  }
}

void TWindowShell::ShowMessage(const std::string& text) {
  ShowMessageBox(text, MessageCaption(), kMbIconError);
}

void TWindowShell::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  OnMain([&] { ShowAssistMessage(text, caption, flags); });
}

std::string TWindowShell::MessageCaption() const { return ProgramNameAndVersion(); }

int TWindowShell::InterfaceLanguage() const { return orven::InterfaceLanguage(); }

std::string TWindowShell::TranslateUiText(std::string_view text) const {
  return orven::TranslateUiText(text);
}

QDialog* TWindowShell::ProgressWindow() const { return progress_.get(); }
int TWindowShell::ProgressValue() const { return pgMain != nullptr ? pgMain->value() : -1; }
std::string TWindowShell::ProgressStatus() const {
  return lbStatus != nullptr ? lbStatus->text().toStdString() : std::string();
}

}  // namespace orven
