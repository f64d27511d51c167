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

  // The main window's form of the progress calls: with OverallTotal not 0 a
  // run of several parts begins (caption and overall line Caption, the
  // overall bar shown, 0 of OverallTotal); otherwise the caption follows
  // Status unless an overall run is under way. The main bar restarts at 0
  // of MainTotal, the picture follows Mode (SetPicture), the main window
  // is disabled and the window shows without taking the focus. Nothing
  // happens while a modal dialog is open or the progress is suppressed.
  // Reserved is not used.
  void ShowProgressEx(int mode, const std::string& status, int reserved, int main_total,
                      const std::string& caption, int overall_total) override;
  // The overall bar's position and line (an overall run only).
  void ShowOverallProgress(int position, const std::string& status) override;
  // A batch job (a report pack, a pass over a project) hides the progress
  // of the steps it runs: ShowProgress and ShowProgressEx do nothing.
  void SetProgressSuppressed(bool suppressed) { suppressed_ = suppressed; }
  // The picture beside the status: indexes 0, 1, 2, 6 and 7 have one,
  // every other index leaves it empty.
  void SetPicture(int index);

  // The progress window while it shows (tests look at it).
  QDialog* ProgressWindow() const;
  int OverallTotal() const;
  bool HasPicture() const;
  int ProgressValue() const;
  std::string ProgressStatus() const;

 private:
  QPointer<QWidget> main_;
  std::unique_ptr<QDialog> progress_;
  void MakeProgressWindow();
  bool ProgressBlocked() const;

  QLabel* StImage = nullptr;
  QLabel* lbStatus = nullptr;
  QProgressBar* pgMain = nullptr;
  QLabel* lbStatusAll = nullptr;
  QProgressBar* pbAll = nullptr;
  int busy_depth_ = 0;
  bool suppressed_ = false;
  int overall_total_ = 0;  // not 0: a run of several parts is under way
};

}  // namespace orven
