// The image adjustment dialog as a Qt dialog built from template 103: a thin
// shell over adjustment_rules, which holds what its controls do.
#include "ui/qt/adjustment_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <map>

#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "resources/language_state.h"
#include "ui/qt/hover_tracker.h"
#include "ui/qt/artwork/artwork.h"
#include "ui/rules/adjustment_rules.h"

namespace {

// A Windows check box or radio button takes a click anywhere in its control
// rectangle; Qt's only on the mark and the text.
template <typename Button>
class WholeRectButton final : public Button {
 public:
  WholeRectButton(const QString& text, QWidget* parent) : Button(text, parent) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(kDialogFontPixels);
  return font;
}

// Buttons 1 and 108: one frame of the three-frame strip 402 with the text in
// white on it; a disabled button draws nothing. They light up through the
// dialog's own hover registry, as the main window's buttons through the
// window's.
class StripButton final : public QAbstractButton {
 public:
  StripButton(QWidget* parent, const QImage& strip, const HoverTracker& hover)
      : QAbstractButton(parent), strip_(strip), hover_(hover) {
    setFocusPolicy(Qt::TabFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const int left = StripFrameLeft(strip_.width(), isDown(), !isEnabled(), hover_.Hovered(this));
    if (left < 0) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), strip_, QRect(left, 0, strip_.width() / 3, strip_.height()));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  }

 private:
  QImage strip_;
  const HoverTracker& hover_;
};

class AdjustmentDialog final : public QDialog {
 public:
  AdjustmentDialog(QWidget* owner, const DialogTemplate& layout, int language_offset)
      : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("adjustment-dialog"));
    setWindowTitle(Text(DialogTitle(layout, language_offset)));
    setFont(DialogFont());
    setFixedSize(layout.width, layout.height);
    Colour();
    const QImage strip = LoadArtwork(kDialogButtonStrip);
    // Command 2 has no control of its own, so only 1 and 108 are tracked.
    hover_ = new HoverTracker(this, LoadHandCursor(), nullptr);
    for (const DialogControl& control : layout.controls) Build(control, language_offset, strip);
    for (AdjustControlId id : {AdjustControlId::kOkButton, AdjustControlId::kDefaultButton}) {
      if (QWidget* button = Control<QWidget>(id)) hover_->Track(button);
    }
    Refresh();
    CentreOnScreen();
  }

  ~AdjustmentDialog() override { Untrack(); }

  void done(int result) override {
    Untrack();
    QDialog::done(result);
  }

  // Escape and the close box.
  void reject() override { Run(Command::kCancel); }

 protected:
  // Enter is OK, as in any dialog whose OK button has id 1.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      Run(Command::kOk);
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  // Blue text on the skin's pattern; the controls keep the pattern behind them.
  void Colour() {
    QPalette palette = this->palette();
    const QBrush pattern(LoadArtwork(kPatternBitmap));
    const QColor blue(0, 0, 255);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setBrush(group, QPalette::Window, pattern);
      palette.setColor(group, QPalette::WindowText, blue);
      palette.setColor(group, QPalette::ButtonText, blue);
      palette.setColor(group, QPalette::Text, blue);
    }
    setPalette(palette);
    setAutoFillBackground(true);
  }

  void Build(const DialogControl& control, int language_offset, const QImage& strip) {
    const QString text = Text(ControlText(control, language_offset));
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::kGroupBox:
        widget = new QGroupBox(text, this);
        break;
      case ControlKind::kLabel: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment((control.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        widget = label;
        break;
      }
      case ControlKind::kSlider: {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(kAdjustmentMinimum, kAdjustmentMaximum);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        const int id = control.id;
        // valueChanged also follows the thumb while it is dragged.
        connect(slider, &QSlider::valueChanged, this, [this, id](int position) { SliderMoved(id, position); });
        widget = slider;
        break;
      }
      case ControlKind::kCheckBox:
      case ControlKind::kRadioButton: {
        QAbstractButton* button = control.kind == ControlKind::kCheckBox
                                      ? static_cast<QAbstractButton*>(new WholeRectButton<QCheckBox>(text, this))
                                      : new WholeRectButton<QRadioButton>(text, this);
        const int id = control.id;
        // Only the user's clicks are commands; Refresh sets marks quietly.
        connect(button, &QAbstractButton::clicked, this, [this, id] { Run(ControlCommand(id)); });
        widget = button;
        break;
      }
      case ControlKind::kStripButton: {
        auto* button = new StripButton(this, strip, *hover_);
        button->setText(text);
        const int id = control.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { Run(ControlCommand(id)); });
        widget = button;
        break;
      }
      default:
        return;
    }
    widget->setGeometry(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
    // The buttons are one frame of the strip large, where the template puts them.
    if (control.kind == ControlKind::kStripButton) widget->resize(strip.width() / 3, strip.height());
    widget->setEnabled(control.enabled);
    if (control.id > 0) {
      widget->setObjectName(QString::number(control.id));
      controls_[control.id] = widget;
    }
  }

  template <typename T>
  T* Control(AdjustControlId id) const {
    const auto found = controls_.find(ControlNumber(id));
    return found == controls_.end() ? nullptr : dynamic_cast<T*>(found->second);
  }

  void Refresh() {
    Show(RefreshAdjustments(state_));
  }

  void Show(const AdjustmentControls& shown) {
    for (const SliderShown& s : SlidersShown(shown)) {
      if (auto* slider = Control<QSlider>(s.slider)) {
        const QSignalBlocker quiet(slider);
        slider->setValue(s.value);
      }
      if (auto* label = Control<QLabel>(s.label)) label->setText(QString::number(s.value));
    }
    if (auto* box = Control<QCheckBox>(AdjustControlId::kIncreaseResolutionBox)) {
      box->setChecked(shown.check_box_marked);
      box->setVisible(shown.check_box_shown);
    }
    if (auto* high = Control<QRadioButton>(AdjustControlId::kHighQualityRadio)) high->setChecked(shown.high_quality);
    if (auto* normal = Control<QRadioButton>(AdjustControlId::kNormalQualityRadio)) normal->setChecked(!shown.high_quality);
  }

  void SliderMoved(int slider, int position) {
    for (const SliderShown& s : SlidersShown(MoveAdjustment(state_, slider, position))) {
      if (ControlNumber(s.slider) != slider) continue;
      if (auto* text = Control<QLabel>(s.label)) text->setText(QString::number(s.value));
    }
  }

  void Run(Command command) {
    switch (RunAdjustmentCommand(state_, command)) {
      case AdjustmentAfter::kStay:
        break;
      case AdjustmentAfter::kRefresh:
        Refresh();
        break;
      case AdjustmentAfter::kClose:
        // Whichever way it closes, the dialog ends with result 1.
        done(static_cast<int>(Command::kOk));
        break;
    }
  }

  void CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }

  // 108, then 1: the reverse of tracking.
  void Untrack() {
    if (hover_ == nullptr) return;
    for (AdjustControlId id : {AdjustControlId::kDefaultButton, AdjustControlId::kOkButton}) {
      if (QWidget* button = Control<QWidget>(id)) hover_->Untrack(button);
    }
    hover_ = nullptr;
  }

  AdjustmentDialogState state_;
  std::map<int, QWidget*> controls_;
  HoverTracker* hover_ = nullptr;  // a child of the dialog
};

}  // namespace

void RunAdjustmentDialog(QWidget* main_window) {
  if (!EnsureQtApplication()) return;
  int language_offset = 0;
  const DialogTemplate* layout =
      FindDialogTemplate(kAdjustDialogTemplate + language_state.language_offset, &language_offset);
  if (layout == nullptr) return;
  AdjustmentDialog dialog(main_window, *layout, language_offset);
  dialog.exec();
}
