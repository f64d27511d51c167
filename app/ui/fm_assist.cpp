#include "app/ui/fm_assist.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "app/interface_language.h"

namespace orven {

namespace {

constexpr int kBottomHeight = 52;
constexpr int kCheckHeight = 26;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 100;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QStyle::StandardPixmap StockIcon(TAssistIcon icon) {
  switch (icon) {
    case TAssistIcon::Error:
      return QStyle::SP_MessageBoxCritical;
    case TAssistIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case TAssistIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

TfmAssist::TfmAssist(const TAssistRequest& request, int language, std::optional<std::string> check_caption,
                     bool checked, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      logic_(request, language) {
  setObjectName("fmAssist");
  OpenLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  setPalette(pal);

  auto* top = new QHBoxLayout;
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  top->addWidget(Image2);
  pnInfo = new QTextBrowser(this);
  pnInfo->setObjectName("pnInfo");
  pnInfo->setFrameShape(QFrame::NoFrame);
  pnInfo->setFont(QFont("Verdana", 9));
  pnInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnInfo->setOpenLinks(false);
  pnInfo->setOpenExternalLinks(false);
  pnInfo->document()->setDocumentMargin(10);
  connect(pnInfo, &QTextBrowser::anchorClicked, this, &TfmAssist::pnInfoHotSpotClick);
  top->addWidget(pnInfo, 1);

  Panel7 = new QWidget(this);
  Panel7->setFixedHeight(kCheckHeight);
  auto* check_row = new QHBoxLayout(Panel7);
  check_row->setContentsMargins(12, 0, 12, 0);
  chCust = new QCheckBox(Panel7);
  chCust->setObjectName("chCust");
  check_row->addWidget(chCust);
  Panel7->setVisible(check_caption.has_value());
  if (check_caption) {
    chCust->setText(Q(*check_caption));
    chCust->setChecked(checked);
  }

  auto* bottom = new QWidget(this);
  bottom->setObjectName("Panel1");
  bottom->setFixedHeight(kBottomHeight);
  auto* row = new QHBoxLayout(bottom);
  row->addStretch(1);
  static constexpr const char* kNames[3] = {"Btn1", "Btn2", "Btn3"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(bottom);
    b->setObjectName(kNames[i]);
    b->setFixedSize(i == 0 ? 161 : 120, 35);
    // The window decides what Enter does, not the button with the focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { BtnClick(i + 1); });
    row->addWidget(b);
    buttons_[static_cast<std::size_t>(i)] = b;
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top, 1);
  layout->addWidget(Panel7);
  layout->addWidget(bottom);

  Timer1.setInterval(1000);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, &TfmAssist::Timer1Timer);

  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  PrepareWindow(request);
}

void TfmAssist::PrepareWindow(const TAssistRequest& request) {
  setWindowTitle(Q(request.Caption));
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  if (logic_.Icon() != TAssistIcon::None) {
    Image2->setPixmap(style()->standardIcon(StockIcon(logic_.Icon()), nullptr, this).pixmap(icon_size));
    Image2->setFixedWidth(icon_size + 12);
    Image2->setContentsMargins(6, 10, 6, 0);
    Image2->show();
  } else {
    Image2->hide();
  }
  pnInfo->setHtml(Q(logic_.Html()));

  // A third of the screen (a quarter of a wide one) for a long text; the
  // window grows with its laid-out text, never below the minimum.
  const QScreen* screen = QApplication::primaryScreen();
  const int screen_width = screen != nullptr ? screen->geometry().width() : 1280;
  const int text_width = screen_width < 1900 ? screen_width / 3 : screen_width / 4;
  QTextDocument probe;
  probe.setDefaultFont(pnInfo->font());
  probe.setDocumentMargin(10);
  probe.setHtml(Q(logic_.Html()));
  probe.setTextWidth(text_width);
  const int content_width = static_cast<int>(std::ceil(std::min<qreal>(probe.idealWidth(), text_width))) + 20;
  const int width = std::max(content_width + icon_size + 12, kMinWidth);
  // The minimum width may leave the text more room than it was laid out in.
  probe.setTextWidth(std::max(text_width, width - icon_size - 12 - 20));
  const int content_height = static_cast<int>(std::ceil(probe.size().height()));
  const int extra = Panel7->isVisibleTo(this) ? kCheckHeight : 0;
  const int height = std::max(
      {content_height + kBottomHeight + 6 + extra, kMinHeight, kBottomHeight + icon_size + 6 + extra});
  setMinimumSize(kMinWidth, kMinHeight);
  resize(width, height);

  for (int i = 1; i <= 3; ++i) {
    const TAssistButton& b = logic_.Button(i);
    Btn(i)->setText(Q(b.Caption));
    Btn(i)->setVisible(b.Visible);
  }
  ShowDefault();
  if (logic_.IconField() != 0) QApplication::beep();
}

void TfmAssist::ShowDefault() {
  const int bold = logic_.BoldButton();
  for (int i = 1; i <= 3; ++i) {
    QFont f = Btn(i)->font();
    f.setBold(i == bold);
    Btn(i)->setFont(f);
  }
  if (bold != 0) Btn(bold)->setFocus();
}

bool TfmAssist::CheckState() const { return chCust->isChecked(); }

void TfmAssist::reject() { done(kIdCancel); }

void TfmAssist::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A message that pops up under typing fingers must not take their Enter.
  if (!logic_.EnterArmed()) Timer1.start();
  ShowDefault();
}

void TfmAssist::Timer1Timer() { logic_.ArmEnter(); }

void TfmAssist::BtnClick(int index) {
  const std::optional<int> result = logic_.Click(index);
  if (!result) return;
  for (QPushButton* b : buttons_) b->hide();
  done(*result);
}

bool TfmAssist::FormKeyUp(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (const std::optional<int> result = logic_.Enter()) BtnClick(logic_.BoldButton());
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Left:
      if (logic_.MoveDefaultLeft()) ShowDefault();
      return true;
    case Qt::Key_Right:
      if (logic_.MoveDefaultRight()) ShowDefault();
      return true;
    default:
      return false;
  }
}

bool TfmAssist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyUp(key->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfmAssist::pnInfoHotSpotClick(const QUrl& url) {
  const std::string target = url.toString().toStdString();
  if (IsAssistLinkAllowed(target) && OpenLink) OpenLink(url);
}

int ShowAssistMessage(const std::string& text, const std::string& caption, int flags,
                      const std::string& first_caption, const std::string& cancel_caption, bool* check_state,
                      const std::string& check_caption, const std::string& no_caption) {
  TAssistRequest request{text, caption, flags, first_caption, cancel_caption, no_caption};
  std::optional<std::string> check;
  if (check_state != nullptr) check = check_caption;
  TfmAssist window(request, InterfaceLanguage(), check, check_state != nullptr && *check_state,
                   QApplication::activeWindow());
  const int result = window.exec();
  if (check_state != nullptr) *check_state = window.CheckState();
  return result;
}

}  // namespace orven
