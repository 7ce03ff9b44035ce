// ui_previews <folder>: pictures for people of the smaller windows, made by
// the very widgets the source shows, over the real main window with a virtual
// camera: the quick viewer at 75 % and 200 % after a right click on a cell,
// the adjustment dialog in the three languages next to the progress dialog,
// and the tooltip of a cell.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/picture_table.h"
#include "platform/progress.h"
#include "resources/language_state.h"
#include "simcam.h"
#include "ui/qt/adjustment_dialog.h"
#include "ui/rules/hover_registry.h"
#include "ui/qt/skinned_window.h"
#include "preview_camera.h"
#include "ui/qt/ui_services.h"
#include "ui/rules/shell_services.h"

namespace {

QFont CaptionFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(12);
  font.setBold(true);
  return font;
}

// The offscreen platform draws no window frames; a plain caption bar above the
// client area shows what the title says.
QImage WithCaption(const QImage& client, const QString& title) {
  const int caption = 24;
  QImage out(client.width() + 2, client.height() + caption + 2, QImage::Format_ARGB32);
  out.fill(QColor(90, 100, 120));
  QPainter p(&out);
  QLinearGradient bar(0, 0, 0, caption);
  bar.setColorAt(0, QColor(70, 150, 230));
  bar.setColorAt(1, QColor(30, 100, 190));
  p.fillRect(QRect(1, 1, client.width(), caption), bar);
  p.setPen(Qt::white);
  p.setFont(CaptionFont());
  p.drawText(QRect(8, 1, client.width() - 30, caption), Qt::AlignVCenter, title);
  p.drawText(QRect(client.width() - 22, 1, 20, caption), Qt::AlignCenter, QStringLiteral("×"));
  p.drawImage(1, caption + 1, client);
  return out;
}

QImage Sheet(const std::vector<QImage>& parts) {
  int width = 20, height = 0;
  for (const QImage& part : parts) {
    width += part.width() + 20;
    height = std::max(height, part.height());
  }
  QImage sheet(width, height + 40, QImage::Format_ARGB32);
  sheet.fill(QColor(44, 52, 66));
  QPainter p(&sheet);
  int x = 20;
  for (const QImage& part : parts) {
    p.drawImage(x, 20, part);
    x += part.width() + 20;
  }
  return sheet;
}

// The main window through its shape, on a dark desk with room around it.
QImage WindowPicture(SkinnedWindow& window, int margin) {
  const QRegion shape = window.mask();
  const QRect box = shape.boundingRect();
  QImage out(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  out.fill(QColor(44, 52, 66));
  QPainter painter(&out);
  // render() puts the region's own top-left corner at the offset given.
  window.render(&painter, QPoint(margin, margin), shape);
  return out;
}

void Press(QWidget* widget, Qt::MouseButton button) {
  const QPoint at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  QApplication::processEvents();
}

bool ViewerPreviews(SkinnedWindow& window, const QString& folder) {
  auto* viewer = window.findChild<QWidget*>("IMGVIEWWNDCLASS");
  if (viewer == nullptr) return false;
  Press(window.control(110), Qt::RightButton);  // the 320 x 240 photo
  if (!viewer->isVisible()) return false;
  Press(viewer, Qt::LeftButton);
  bool ok = WithCaption(viewer->grab().toImage(), viewer->windowTitle()).save(folder + "/viewer-75.png");
  for (int i = 0; i < 5; ++i) Press(viewer, Qt::RightButton);
  ok = WithCaption(viewer->grab().toImage(), viewer->windowTitle()).save(folder + "/viewer-200.png") && ok;
  viewer->close();
  return ok;
}

bool ToolTipPreview(SkinnedWindow& window, const QString& folder) {
  QWidget* cell = window.control(110);
  const QPoint rest(50, 36);
  QHelpEvent help(QEvent::ToolTip, rest, cell->mapToGlobal(rest));
  QApplication::sendEvent(cell, &help);
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  }
  if (tip == nullptr) return false;
  const int margin = 30;
  const QImage shot = WindowPicture(window, margin);
  const QPoint at = tip->pos() - window.pos() - window.mask().boundingRect().topLeft() + QPoint(margin, margin);
  const QImage label = tip->grab().toImage();
  QImage out(std::max(shot.width(), at.x() + label.width() + margin),
             std::max(shot.height(), at.y() + label.height() + margin), QImage::Format_ARGB32_Premultiplied);
  out.fill(QColor(44, 52, 66));
  QPainter painter(&out);
  painter.drawImage(0, 0, shot);
  painter.drawImage(at, label);
  painter.end();
  QToolTip::hideText();
  return out.save(folder + "/tooltip-cell.png");
}

QImage AdjustmentDialogPicture(SkinnedWindow& window, int language_offset) {
  language_state.language_offset = language_offset;
  QImage picture;
  QTimer::singleShot(0, [&picture] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    picture = WithCaption(dialog->grab().toImage(), dialog->windowTitle());
    dialog->close();
  });
  RunAdjustmentDialog(&window);
  return picture;
}

QImage ProgressDialogPicture(SkinnedWindow& window) {
  OpenProgressDialog(QtWindowRef(&window));
  ProgressBegin(5);
  ProgressStep();
  ProgressStep();
  QImage picture;
  if (auto* dialog = static_cast<QWidget*>(ProgressDialogWindow().native())) picture = dialog->grab().toImage();
  CloseProgressDialog();
  return picture;
}

bool DialogPreviews(SkinnedWindow& window, const QString& folder, const PreviewScratch& scratch) {
  // An installation that offers the resolution increase, so that every
  // control of the dialog is in the picture.
  scratch.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"PH_ZOOM4X\"=dword:00000001\n");
  const struct {
    int offset;
    const char* file;
  } languages[] = {{0, "adjustment-dialog.png"},
                   {2000, "adjustment-dialog-zh_TW.png"},
                   {3000, "adjustment-dialog-zh_CN.png"}};
  std::vector<QImage> parts;
  bool ok = true;
  for (const auto& language : languages) {
    const QImage picture = AdjustmentDialogPicture(window, language.offset);
    ok = !picture.isNull() && picture.save(folder + "/" + language.file) && ok;
    parts.push_back(picture);
  }
  language_state.language_offset = 0;
  const QImage progress = ProgressDialogPicture(window);
  ok = !progress.isNull() && ok;
  parts.push_back(progress);
  std::remove(scratch.File("registry.reg").c_str());
  return Sheet(parts).save(folder + "/dialog-preview.png") && ok;
}

// The offscreen platform says it cannot raise or shape a window; the pictures
// do not need either, so the build log need not repeat it.
void QuietAboutOffscreen(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("does not support")) return;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "ui_previews: ", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  qInstallMessageHandler(QuietAboutOffscreen);
  QApplication app(argc, argv);
  InstallShellServices(QtUiServices());
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);

  // A private camera folder and store, and no waiting on the camera.
  PreviewScratch scratch("ui_previews");
  if (!scratch.made()) return 1;

  SimCamConfig config;
  config.pictures = {MakePhoto(320, 240, 71)};
  for (SimPicture& frame : MakeClip(160, 120, 3, 72)) config.pictures.push_back(frame);
  for (int i = 0; i < 5; ++i) config.pictures.push_back(MakePhoto(320, 240, 73 + i));
  SimCamServer camera(config);
  if (!scratch.Serve(camera)) return 1;
  auto window = std::make_unique<SkinnedWindow>(nullptr, false, 0);
  window->show();
  window->SendCommand(Command::kDownload);
  bool ok = picture_table.item_count > 0;
  ok = ViewerPreviews(*window, folder) && ok;
  ok = ToolTipPreview(*window, folder) && ok;
  ok = DialogPreviews(*window, folder, scratch) && ok;
  window->Release();
  window.release()->Destroy();
  camera.Stop();
  if (!ok) std::fprintf(stderr, "ui_previews: some pictures could not be made\n");
  return ok ? 0 : 1;
}
