#pragma once
// The shell of the windowed program: messages and questions in the message
// window, the shared progress window, the busy cursor, the interface
// language and T() through the term dictionary. A message from a job's
// worker thread is handed to the main thread and waited for.

#include <QPointer>
#include <memory>

#include "model/services/shell_services.h"

class QLabel;
class QProgressBar;
class QWidget;
class QDialog;

namespace orven {

// The shared progress window: a status line and its bar.
class TfmShowProgress;

class TWindowShell : public TShellServices {
 public:
  explicit TWindowShell(QWidget* main_window = nullptr);
  ~TWindowShell() override;
  void SetMainWindow(QWidget* main_window) { main_ = main_window; }

  bool HasMainWindow() const override { return !main_.isNull(); }
  void ShowProgress(const std::string& status, int parts) override;
  void AdvanceProgress() override;
  void SetProgress(int position) override;
  void HideProgress(bool force) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowMessage(const std::string& text) override;
  void ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
  std::string MessageCaption() const override;
  int InterfaceLanguage() const override;
  std::string TranslateUiText(std::string_view text) const override;

  // The progress window while it shows (tests look at it).
  QDialog* ProgressWindow() const;
  int ProgressValue() const;
  std::string ProgressStatus() const;

 private:
  QPointer<QWidget> main_;
  std::unique_ptr<QDialog> progress_;
  QLabel* lbStatus = nullptr;
  QProgressBar* pgMain = nullptr;
  int busy_depth_ = 0;
};

}  // namespace orven
