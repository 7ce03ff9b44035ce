/*
 * Builds the skinned main window from the main window template and turns its input into
 * MainWindowCommands. The constructor loads the artwork, cuts the window to the skin's region,
 * creates the hover tracker and then the controls, whose callbacks become commands. A command runs
 * at once through SendCommand, or is queued as a CommandEvent through PostCommand and run later by
 * event(). The commands reach back through the MainWindowShell methods to enable controls, set
 * counters and repaint cells. Destroy and ReleaseNow share destroy_pending_: a window destroyed
 * while a command runs is deleted once that command has unwound.
 */
#include "ui/qt/skinned_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QToolTip>

#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "ui/qt/dib_image.h"
#include "ui/qt/hover_tracker.h"
#include "ui/qt/picture_button.h"
#include "ui/qt/adjustment_dialog.h"
#include "ui/qt/quick_viewer.h"
#include "ui/qt/artwork/artwork.h"
#include "ui/qt/thumbnail_cell.h"
#include "ui/rules/tooltip_text.h"

namespace {

// Registered on first use: nothing of Qt runs while the library loads.
QEvent::Type CommandEventType() {
  // registerEventType returns a new id on each call; the static keeps one id, so PostCommand and
  // the check in event() agree.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A command the window posted to itself, delivered by the event loop.
class CommandEvent final : public QEvent {
 public:
  CommandEvent(Command command, int control) : QEvent(CommandEventType()), command_(command), control_(control) {}
  Command command() const { return command_; }
  int control() const { return control_; }

 private:
  Command command_;
  int control_;
};

QColor ToQColor(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// The labels' text: blue on the pattern, in the template's size; the second
// family carries the Chinese texts.
QFont LabelFont() {
  QFont font(QStringList{"DejaVu Sans", "WenQuanYi Micro Hei"});
  font.setPixelSize(kDialogFontPixels);
  return font;
}

QRegion ShapeRegion(const std::vector<RegionRect>& rects) {
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  // RegionRect holds right and bottom edges while QRect takes a width and height: a run from left
  // 10 to right 25 becomes width 15.
  for (const RegionRect& r : rects) qrects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // The runs are one-row bands, sorted and never touching: exactly what
  // setRects takes without sorting them again.
  QRegion region;
  region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  return region;
}

void DrawCellFrame(QPainter& painter, const QRect& cell, Rgb colour) {
  const QColor c = ToQColor(colour);
  const int w = cell.width();
  const int h = cell.height();
  const int t = kCellFrameWidth;
  // Four bands of kCellFrameWidth along the cell's edges, in the cell's own coordinates, so the
  // frame lies inside the cell; the corners are filled twice in the same colour.
  painter.fillRect(0, 0, w, t, c);
  painter.fillRect(0, h - t, w, t, c);
  painter.fillRect(0, 0, t, h, c);
  painter.fillRect(w - t, 0, t, h, c);
}

}  // namespace

SkinnedWindow::SkinnedWindow(QWidget* parent, bool launcher_mode, int language_offset)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      language_offset_(language_offset),
      commands_(*this, launcher_mode) {
  setObjectName("snapsrc-main");
  holdings_.Take();
  viewer_ = CreateQuickViewer(this);

  hand_ = LoadHandCursor();
  clip_marker_ = LoadArtwork(kClipMarker).convertToFormat(QImage::Format_RGB32);
  const QImage skin = LoadArtwork(kSkinBitmap);
  shape_ = SkinShape();
  pattern_ = LoadArtwork(kPatternBitmap).convertToFormat(QImage::Format_RGB32);
  skin_ = QPixmap::fromImage(skin.convertToFormat(QImage::Format_RGB32));

  // The window takes the skin bitmap's size, and the mask limits it to the shape region, both for
  // drawing and for clicks.
  setFixedSize(skin.width(), skin.height());
  setMask(ShapeRegion(shape_));
  // Made before BuildControls, which hands it to every picture button and tracks controls with it.
  // It posts kViewPicture with the id of the matching entry in controls_; a widget with no entry
  // posts nothing.
  hover_ = new HoverTracker(this, hand_, [this](QWidget* control) {
    for (const auto& [widget, id] : controls_) {
      if (widget == control) PostCommand(Command::kViewPicture, id);
    }
  });
  BuildControls();
  commands_.ShowState();

  // Centred on the primary screen's available area; with no screen, the window stays where Qt
  // placed it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  // Posted rather than sent, so the download runs from the event loop after the constructor has
  // returned.
  if (browse().launcher_mode) PostCommand(Command::kDownload);
}

void SkinnedWindow::BuildControls() {
  const DialogTemplate& dialog = *FindDialogTemplate(kMainWindowTemplate, nullptr);
  QPalette label_colours = palette();
  label_colours.setBrush(QPalette::Window, QBrush(pattern_));
  label_colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
  // In the order of the window's start: cells, then buttons, then labels.
  for (const DialogControl& c : dialog.controls) {
    QWidget* widget = nullptr;
    const std::string_view text = ControlText(c, language_offset_);
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A widget is made only when both the kind and the id match; any other entry is skipped below
    // and never enters controls_.
    if (c.kind == ControlKind::kCell && IsCellId(c.id)) {
      const int cell = CellIndex(c.id);
      auto* view = new ThumbnailCell(
          this, cell, [this](int i, QPainter& painter) { PaintCell(i, painter); },
          [this](int i) { SendCommand(CellCommand(i)); });
      view->setObjectName(qtext);
      cells_[static_cast<std::size_t>(cell)] = view;
      widget = view;
    } else if (c.kind == ControlKind::kPictureButton && IsPictureButtonId(c.id)) {
      auto* button = new PictureButton(this, c.id, LoadArtwork(c.bitmap), *hover_);
      const int id = c.id;
      // The id is copied into the lambda, so each button sends its own control's command.
      connect(button, &QAbstractButton::clicked, this, [this, id] { SendCommand(ControlCommand(id)); });
      buttons_[static_cast<std::size_t>(PictureButtonIndex(c.id))] = button;
      widget = button;
    } else if (c.kind == ControlKind::kLabel) {
      auto* label = new QLabel(qtext, this);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setAutoFillBackground(true);
      label->setPalette(label_colours);
      label->setFont(LabelFont());
      widget = label;
    }
    if (widget == nullptr) continue;
    // Named after its id (cells keep their template names), so that a script
    // or an accessibility tool finds a control without knowing the layout.
    if (widget->objectName().isEmpty()) widget->setObjectName(QString::number(c.id));
    widget->setGeometry(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
    widget->setEnabled(c.enabled);
    if (c.hover_tracked) hover_->Track(widget);
    widget->installEventFilter(this);  // tooltips
    // controls_ keeps the table's order, and control() returns the first entry that has a given
    // id.
    controls_.push_back({widget, c.id});
  }
}

SkinnedWindow::~SkinnedWindow() {
  // A host widget that owned the window may take it down without a release:
  // the store must not outlive it.
  if (!commands_.Released()) ReleaseResources();
}

// A linear search over controls_; it returns null for an id that has no widget, including skipped
// template entries.
QWidget* SkinnedWindow::control(int id) const {
  for (const auto& [widget, control_id] : controls_) {
    if (control_id == id) return widget;
  }
  return nullptr;
}

void SkinnedWindow::EnableControl(MainControlId id, bool enabled) {
  if (QWidget* widget = control(id)) widget->setEnabled(enabled);
}

void SkinnedWindow::ShowCounter(MainControlId id, const std::string& text) {
  // qobject_cast gives null for anything that is not a label, so a counter aimed at a button or a
  // cell changes nothing.
  if (auto* label = qobject_cast<QLabel*>(control(id))) label->setText(QString::fromStdString(text));
}

void SkinnedWindow::RedrawCells() {
  for (ThumbnailCell* cell : cells_) {
    // update only schedules a paint; RedrawCellNow uses repaint, which paints at once.
    if (cell != nullptr) cell->update();
  }
}

void SkinnedWindow::RedrawCellNow(int cell) {
  // A cell index outside 0..kCellCount-1, or a slot with no widget, is ignored.
  if (cell >= 0 && cell < kCellCount && cells_[static_cast<std::size_t>(cell)] != nullptr) {
    cells_[static_cast<std::size_t>(cell)]->repaint();
  }
}

// The :: qualifier calls the free function rather than this member, which would call itself.
void SkinnedWindow::RunAdjustmentDialog() { ::RunAdjustmentDialog(this); }

void SkinnedWindow::ViewItem(int item) { ViewItemInViewer(viewer_, item); }

void SkinnedWindow::PaintCell(int cell, QPainter& painter) {
  const QRect area = cells_[static_cast<std::size_t>(cell)]->rect();
  const MainWindowCommands::CellPaint paint = commands_.PaintOfCell(cell);
  if (paint.empty) {
    painter.fillRect(area, ToQColor(kEmptyCellFill));
  } else {
    // Behind a picture that could not be made: the controls' background.
    painter.fillRect(area, QBrush(pattern_));
    const QImage thumbnail = DibToImage(paint.thumbnail);
    // The cell's rectangle is used as the source rectangle, so only the top-left part of a larger
    // thumbnail, the size of the cell, is drawn.
    if (!thumbnail.isNull()) painter.drawImage(QPoint(0, 0), thumbnail, area);
    if (paint.clip_marker) painter.drawImage(QPoint(1, 1), clip_marker_);
  }
  // The frame is drawn last, so it lies over the thumbnail and the marker.
  DrawCellFrame(painter, area, paint.frame);
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, skin_);
}

bool SkinnedWindow::event(QEvent* event) {
  if (event->type() == CommandEventType()) {
    // The static_cast holds because only CommandEvent carries this registered type.
    const auto* command = static_cast<CommandEvent*>(event);
    SendCommand(command->command(), command->control());
    return true;
  }
  return QWidget::event(event);
}

void SkinnedWindow::PostCommand(Command command, int control) {
  // postEvent takes the event over and deletes it after delivery.
  QCoreApplication::postEvent(this, new CommandEvent(command, control));
}

// Only ToolTip events on listed controls are handled; returning true keeps the control's own
// tooltip away. The text depends on page_start, so a cell's tip follows the page, and empty text
// hides any tip already showing.
bool SkinnedWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  for (const auto& [widget, id] : controls_) {
    if (widget != watched) continue;
    const std::string text = ToolTipText(id, browse().page_start);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), widget);
    }
    return true;
  }
  return false;
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Outside the skin's shape the window is not there.
  if (event->button() != Qt::LeftButton || !mask().contains(at)) return QWidget::mousePressEvent(event);
  // BeginDrag decides whether a drag starts; the press is accepted only then.
  if (BeginDrag(drag_, at.x(), at.y())) event->accept();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.dragging) return QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  // The target comes from the window's current position and the pointer's position inside the
  // window.
  const WindowPosition to = DragTarget(drag_, {x(), y()}, at.x(), at.y());
  move(to.left, to.top);
  event->accept();
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  EndDrag(drag_);
  event->accept();
}

void SkinnedWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
  // Escape and a close request both send kCancel.
  SendCommand(Command::kCancel);
}

// The window never closes itself: a close request asks the host.
void SkinnedWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  SendCommand(Command::kCancel);
}

void SkinnedWindow::Destroy() {
  // Hidden first, so a window that waits for a command to unwind is already gone from the screen.
  hide();
  Release();
  // Still not released means a command is running; the window must outlive that command's stack.
  if (!commands_.Released()) {
    destroy_pending_ = true;  // the command that runs deletes it when it unwinds
    return;
  }
  delete this;
}

void SkinnedWindow::ReleaseNow() {
  ReleaseResources();
  // Destroyed while the command ran: the command has unwound, the window goes.
  if (destroy_pending_) deleteLater();
}

void SkinnedWindow::ReleaseResources() {
  holdings_.LetGo();
  QToolTip::hideText();
  ReleaseQuickViewer(viewer_);
  // Cleared so that a second call, from ReleaseNow and then the destructor, passes null, which the
  // viewer's release ignores.
  viewer_ = nullptr;
  // Untracked in the order the rule gives, while the controls still exist.
  for (MainControlId id : ReleaseUntrackOrder()) hover_->Untrack(control(id));
  commands_.thumbnails().Clear();
}

// The dynamic_cast turns any widget that is not a SkinnedWindow into null.
SkinnedWindow* AsSkinnedWindow(WindowRef window) { return dynamic_cast<SkinnedWindow*>(TrustedWidget(window)); }

const HoverRegistry& SkinnedWindow::hover_registry() const { return hover_->registry(); }
