#pragma once
// The program's one message window: every message, question and
// confirmation goes through ShowAssistMessage. The decisions are
// TAssistWindow's (app/window/assist_window.h); this dialog draws them,
// arms Enter one second after it is shown, and opens only web and mail
// links.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "app/window/assist_window.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;
class QWidget;

namespace orven {

class TfmAssist : public QDialog {
  Q_OBJECT

 public:
  // `check_caption` with a value shows the check box (initially `checked`).
  TfmAssist(const TAssistRequest& request, int language, std::optional<std::string> check_caption,
            bool checked, QWidget* parent = nullptr);

  const TAssistWindow& Logic() const { return logic_; }
  QPushButton* Btn(int index) const { return buttons_.at(static_cast<std::size_t>(index - 1)); }
  QTextBrowser* Info() const { return pnInfo; }
  QCheckBox* Check() const { return chCust; }
  bool CheckState() const;

  // Opens an allowed link (default: the desktop's browser or mail program);
  // tests replace it.
  std::function<void(const QUrl&)> OpenLink;

  // Closing without a button (Esc, the close box) gives 2.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PrepareWindow(const TAssistRequest& request);
  void ShowDefault();
  void BtnClick(int index);
  void Timer1Timer();
  void pnInfoHotSpotClick(const QUrl& url);
  // Enter, Esc and the arrows, whichever control has the focus.
  bool FormKeyUp(int key);

  TAssistWindow logic_;
  QTextBrowser* pnInfo = nullptr;
  QLabel* Image2 = nullptr;
  QWidget* Panel7 = nullptr;
  QCheckBox* chCust = nullptr;
  std::array<QPushButton*, 3> buttons_{};
  QTimer Timer1;
};

// Shows the message modally and returns the pressed button's result (1 to
// 7; 2 when closed without one). With `check_state`, the check box shows
// its value and the final state is written back, whatever closed the
// window.
int ShowAssistMessage(const std::string& text, const std::string& caption, int flags,
                      const std::string& first_caption = {}, const std::string& cancel_caption = {},
                      bool* check_state = nullptr, const std::string& check_caption = {},
                      const std::string& no_caption = {});

}  // namespace orven
