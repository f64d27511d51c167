#include "app/ui/window_shell.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QStyle>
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

void TWindowShell::MakeProgressWindow() {
  if (progress_) return;
  // No parent: the main window is disabled while the progress shows, and a
  // child window would be disabled (greyed) with it.
  progress_ = std::make_unique<QDialog>(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  progress_->setObjectName("fmShowProgress");
  auto* outer = new QHBoxLayout(progress_.get());
  StImage = new QLabel(progress_.get());
  StImage->setObjectName("StImage");
  StImage->setFixedSize(51, 51);
  StImage->setAlignment(Qt::AlignCenter);
  outer->addWidget(StImage, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout();
  lbStatus = new QLabel(progress_.get());
  lbStatus->setObjectName("lbStatus");
  pgMain = new QProgressBar(progress_.get());
  pgMain->setObjectName("pgMain");
  pgMain->setRange(0, 0);
  lbStatusAll = new QLabel(progress_.get());
  lbStatusAll->setObjectName("lbStatusAll");
  pbAll = new QProgressBar(progress_.get());
  pbAll->setObjectName("pbAll");
  pbAll->setRange(0, 0);
  layout->addWidget(lbStatus);
  layout->addWidget(pgMain);
  layout->addWidget(lbStatusAll);
  layout->addWidget(pbAll);
  outer->addLayout(layout, 1);
  // The overall part shows only in a run of several parts.
  lbStatusAll->hide();
  pbAll->hide();
  progress_->resize(416, 71);
  progress_->setWindowTitle(QString::fromStdString(MessageCaption()));
}

bool TWindowShell::ProgressBlocked() const {
  if (suppressed_) return true;
  // A question on the screen keeps its place; the progress waits.
  const QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal != progress_.get();
}

void TWindowShell::ShowProgress(const std::string& status, int parts) {
  if (ProgressBlocked()) return;
  MakeProgressWindow();
  if (OverallTotal() == 0) progress_->setWindowTitle(QString::fromStdString(MessageCaption()));
  lbStatus->setText(QString::fromStdString(status));
  pgMain->setRange(0, std::max(parts, 1));
  pgMain->setValue(0);
  // Shown without taking the focus from the window that works.
  progress_->setAttribute(Qt::WA_ShowWithoutActivating);
  progress_->show();
  QCoreApplication::processEvents();
}

void TWindowShell::ShowProgressEx(int mode, const std::string& status, int /*reserved*/, int main_total,
                                  const std::string& caption, int overall_total) {
  if (ProgressBlocked()) return;
  MakeProgressWindow();
  if (overall_total != 0) {
    progress_->resize(progress_->width(), 163);
    progress_->setWindowTitle(QString::fromStdString(caption));
    lbStatusAll->setText(QString::fromStdString(caption));
    lbStatusAll->show();
    pbAll->setRange(0, std::max(overall_total, 1));
    pbAll->setValue(0);
    pbAll->show();
    overall_total_ = overall_total;
  } else if (OverallTotal() == 0) {
    progress_->setWindowTitle(QString::fromStdString(status));
  }
  lbStatus->setText(QString::fromStdString(status));
  pgMain->setRange(0, std::max(main_total, 1));
  pgMain->setValue(0);
  SetPicture(mode);
  if (!main_.isNull()) main_->setEnabled(false);
  progress_->setAttribute(Qt::WA_ShowWithoutActivating);
  progress_->show();
  QCoreApplication::processEvents();
}

void TWindowShell::ShowOverallProgress(int position, const std::string& status) {
  if (!progress_ || OverallTotal() == 0 || ProgressBlocked()) return;
  pbAll->setValue(std::clamp(position, 0, pbAll->maximum()));
  if (!status.empty()) lbStatusAll->setText(QString::fromStdString(status));
  QCoreApplication::processEvents();
}

void TWindowShell::SetPicture(int index) {
  if (!progress_) return;
  QStyle::StandardPixmap picture{};
  switch (index) {
    case 0:
      picture = QStyle::SP_BrowserReload;
      break;
    case 1:
      picture = QStyle::SP_DialogSaveButton;
      break;
    case 2:
      picture = QStyle::SP_DialogOpenButton;
      break;
    case 6:
      picture = QStyle::SP_FileDialogContentsView;
      break;
    case 7:
      picture = QStyle::SP_DriveNetIcon;
      break;
    default:
      StImage->clear();
      return;
  }
  StImage->setPixmap(progress_->style()->standardIcon(picture).pixmap(24, 24));
}

void TWindowShell::AdvanceProgress() {
  if (progress_) pgMain->setValue(std::min(pgMain->value() + 1, pgMain->maximum()));
}

void TWindowShell::SetProgress(int position) {
  if (progress_) pgMain->setValue(std::clamp(position, 0, pgMain->maximum()));
}

void TWindowShell::HideProgress(bool force) {
  // An overall run keeps its window across the hides of its parts.
  if (progress_ && (force || OverallTotal() == 0)) {
    progress_.reset();
    StImage = nullptr;
    lbStatus = nullptr;
    pgMain = nullptr;
    lbStatusAll = nullptr;
    pbAll = nullptr;
    overall_total_ = 0;
    QCoreApplication::processEvents();
  }
  if (!main_.isNull()) main_->setEnabled(true);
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
int TWindowShell::OverallTotal() const { return overall_total_; }
bool TWindowShell::HasPicture() const { return StImage != nullptr && !StImage->pixmap().isNull(); }
int TWindowShell::ProgressValue() const { return pgMain != nullptr ? pgMain->value() : -1; }
std::string TWindowShell::ProgressStatus() const {
  return lbStatus != nullptr ? lbStatus->text().toStdString() : std::string();
}

}  // namespace orven
