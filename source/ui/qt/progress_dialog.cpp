// The progress dialog as a Qt window: a thin shell over progress_layout, which
// holds its counting and its template.
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "resources/language_state.h"
#include "resources/strings.h"
#include "ui/qt/progress_dialog.h"
#include "ui/rules/progress_layout.h"
#include "ui/qt/artwork/artwork.h"

namespace {

// The icon at no more than `side` pixels, made smaller here as a QIcon would
// make it, not through one: the copies a QIcon scales stay in Qt's pixmap
// cache after it is gone, and a dialog is made for every save and transfer.
QPixmap ProgressIconPixmap(int side) {
  const QImage image = LoadArtwork(kProgressIcon);
  if (image.width() <= side && image.height() <= side) return QPixmap::fromImage(image);
  return QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A modeless dialog without a caption. Nothing in it answers the user: Escape
// and the window manager's close leave it up, as the opener owns its life.
class ProgressWindow final : public QWidget {
 public:
  explicit ProgressWindow(QWidget* owner)
      : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QString ControlName(int number) { return QString::number(number); }
QString ControlName(ProgressControlId id) { return ControlName(ControlNumber(id)); }

QRect ToQRect(const ControlRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// The widget for one control of the template; null for a kind the dialog
// does not have.
QWidget* MakeControl(const DialogControl& control, QWidget* dialog, DialogBaseUnits units) {
  const QRect box = ToQRect(DialogToPixels(control.rect, units));
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kEtchedFrame: {
      auto* frame = new QFrame(dialog);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);  // Qt's etched line
      widget = frame;
      break;
    }
    case ControlKind::kIcon: {
      auto* icon = new QLabel(dialog);
      int side = std::min(box.width(), box.height());
      icon->setPixmap(ProgressIconPixmap(side));
      icon->setAlignment(Qt::AlignCenter);
      widget = icon;
      break;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(dialog);
      label->setAlignment(control.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(dialog);
      bar->setTextVisible(false);
      bar->setRange(0, 1);
      bar->setValue(0);
      widget = bar;
      break;
    }
    default:
      return nullptr;
  }
  widget->setObjectName(ControlName(control.id));
  widget->setGeometry(box);
  return widget;
}

QWidget* BuildProgressDialog(QWidget* owner) {
  auto* dialog = new ProgressWindow(owner);
  dialog->setObjectName(QStringLiteral("progress-dialog-%1").arg(kProgressDialogTemplate));

  // The template's font; where it is missing, its nearest sans serif stands in,
  // and the layout follows whatever font that turned out to be.
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  dialog->setFont(font);
  QFontMetrics metrics(dialog->font());
  DialogBaseUnits units = BaseUnitsFromFont(
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
      metrics.height());

  QRect size = ToQRect(DialogToPixels(ProgressDialogSize(), units));
  dialog->setFixedSize(size.size());

  // The thin modal frame round the whole dialog.
  auto* border = new QFrame(dialog);
  border->setFrameStyle(QFrame::Panel | QFrame::Raised);
  border->setLineWidth(1);
  border->setGeometry(0, 0, size.width(), size.height());

  const DialogTemplate& dialog_template = ProgressTemplate();
  for (const DialogControl& control : dialog_template.controls) MakeControl(control, dialog, units);

  std::string text = ResourceText(StringId::kPleaseWait, language_state.language_offset, kPleaseWaitChars);
  if (text.empty()) text = ControlText(*FindDialogControl(dialog_template, ControlNumber(ProgressControlId::kText)), 0);
  if (auto* label = dialog->findChild<QLabel*>(ControlName(ProgressControlId::kText))) {
    label->setText(QString::fromStdString(text));
  }
  dialog->hide();  // the opener shows it
  return dialog;
}

void ShowCounter(QWidget* progress_dialog, const ProgressState& progress_state) {
  if (progress_dialog == nullptr) return;
  if (auto* counter = progress_dialog->findChild<QLabel*>(ControlName(ProgressControlId::kCounter))) {
    counter->setText(QString::fromStdString(ProgressCounterText(progress_state)));
  }
  if (auto* bar = progress_dialog->findChild<QProgressBar*>(ControlName(ProgressControlId::kBar))) {
    // Qt shows a range of 0..0 as "busy"; an empty count is an empty bar.
    bar->setRange(0, std::max(ProgressBarMaximum(progress_state), 1));
    bar->setValue(ProgressBarPosition(progress_state));
  }
}

}  // namespace

namespace {

class QtProgressUi final : public ProgressUi {
 public:
  void Open(WindowRef owner) override {
    if (!OnQtThread()) return;
    Close();
    QWidget* owner_widget = TrustedWidget(owner);
    QWidget* dialog = BuildProgressDialog(owner_widget);
    progress_dialog_ = dialog;

    QScreen* screen = owner_widget != nullptr ? owner_widget->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      QRect area = screen->geometry();
      ControlRect at = CentredOnScreen(area.width(), area.height(), dialog->width(), dialog->height());
      dialog->move(area.x() + at.left, area.y() + at.top);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  }

  void Close() override {
    if (!OnQtThread() || progress_dialog_.isNull()) return;
    // Deleted at once, so a dialog opened next is the only one there is.
    delete progress_dialog_.data();
    progress_dialog_ = nullptr;
  }

  void Begin(int total) override {
    CountBegin(count_, total);
    if (OnQtThread()) ShowCounter(progress_dialog_, count_);
  }

  void Step() override {
    CountStep(count_);
    if (OnQtThread()) ShowCounter(progress_dialog_, count_);
  }

  WindowRef Window() override { return QtWindowRef(OnQtThread() ? progress_dialog_.data() : nullptr); }

  bool Pump() override {
    if (!OnQtThread()) return false;
    ProcessPendingEvents();
    return true;
  }

  const ProgressState& count() const { return count_; }
  void Forget() { count_ = {}; }

 private:
  QPointer<QWidget> progress_dialog_;
  ProgressState count_;
};

QtProgressUi& TheQtProgress() {
  static QtProgressUi progress;
  return progress;
}

}  // namespace

ProgressUi* QtProgress() { return &TheQtProgress(); }

const ProgressState& QtProgressCount() { return TheQtProgress().count(); }

void ForgetQtProgressCount() { TheQtProgress().Forget(); }
