// snapsrc_ui_preview <folder>: pictures for people of the real windows, made
// by the very widgets the source shows: the quick viewer at 75 % and 200 %,
// the adjustment dialog in the three languages next to the progress dialog,
// and a tooltip over a cell.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "camera/decoding.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "resources/language_state.h"
#include "resources/strings.h"
#include "ui/adjustment_dialog.h"
#include "ui/quick_viewer.h"
#include "ui/ui_services.h"

namespace {

// Qt tries the listed families in order, so characters the first lacks can still come from the
// second.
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
  // One pixel of border on every side: a 300×200 client becomes 302×226, with the caption bar at
  // (1,1) and the client drawn at (1,25).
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

// Lays the parts out left to right with 20-pixel gaps and margins: parts 300 and 200 wide, the
// taller 250 high, give a 560×290 sheet, each part top-aligned at y 20.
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

// A made-up photo the size the camera takes them: a sky, a hill, a house.
void* SamplePhoto() {
  QImage photo(320, 240, QImage::Format_RGB888);
  QPainter p(&photo);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 160);
  sky.setColorAt(0, QColor(90, 170, 255));
  sky.setColorAt(1, QColor(210, 238, 255));
  p.fillRect(photo.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QPointF(250, 50), 26, 26);
  QPainterPath hill;
  hill.moveTo(0, 170);
  hill.cubicTo(80, 130, 200, 200, 320, 150);
  hill.lineTo(320, 240);
  hill.lineTo(0, 240);
  hill.closeSubpath();
  p.setBrush(QColor(90, 190, 80));
  p.drawPath(hill);
  p.setBrush(QColor(250, 240, 220));
  p.drawRect(QRectF(150, 120, 60, 46));
  p.setBrush(QColor(200, 60, 50));
  p.drawPolygon(QPolygonF({QPointF(142, 124), QPointF(180, 88), QPointF(218, 124)}));
  p.setBrush(QColor(110, 170, 230));
  p.drawRect(QRectF(162, 132, 14, 14));
  p.end();

  // The decoder's format: a 40-byte header, then bottom-up blue-green-red rows.
  const int w = photo.width(), h = photo.height();
  // Header plus three bytes per pixel with no row padding, which fits because 320×3 = 960 is a
  // multiple of four: 40 + 320·240·3 = 230440 bytes.
  auto* block = static_cast<uint8_t*>(AllocBlock(40 + static_cast<std::size_t>(w) * h * 3));
  if (block == nullptr) return nullptr;
  const int32_t header[] = {40, w, h};
  std::memcpy(block, header, sizeof header);
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = photo.constScanLine(y);
    // Bottom-up: picture row 0 goes to the last stored row, at 40 + 239·960 bytes.
    uint8_t* out = block + 40 + static_cast<std::size_t>(h - 1 - y) * w * 3;
    for (int x = 0; x < w; ++x) {
      // Qt's RGB888 order is red, green, blue; the block wants blue first, so the outer bytes
      // swap.
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  return block;
}

bool ViewerPreviews(const QString& folder) {
  QWidget owner;
  QWidget* viewer = CreateQuickViewer(&owner);
  void* photo = SamplePhoto();
  if (viewer == nullptr || photo == nullptr) return false;
  ShowInViewer(viewer, photo);
  bool ok = true;
  // From 100 %: one left click to 75 %, then right clicks up to 200 %.
  const struct {
    int clicks;  // negative: left clicks
    const char* file;
  } shots[] = {{-1, "viewer-75.png"}, {5, "viewer-200.png"}};
  // The zoom carries over between shots, so the 200 % shot starts from where the 75 % shot left
  // the viewer.
  for (const auto& shot : shots) {
    for (int i = 0; i < std::abs(shot.clicks); ++i) {
      const QPoint at(4, 4);
      QMouseEvent press(QEvent::MouseButtonPress, at, viewer->mapToGlobal(at),
                        shot.clicks < 0 ? Qt::LeftButton : Qt::RightButton,
                        shot.clicks < 0 ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(viewer, &press);
    }
    // save runs before the && is tested, so every shot is written even after an earlier one
    // failed; ok only records the failure.
    ok = WithCaption(viewer->grab().toImage(), viewer->windowTitle()).save(folder + "/" + shot.file) && ok;
  }
  ReleaseQuickViewer(viewer);
  return ok;
}

QImage AdjustmentDialogPicture(int language_offset) {
  // Set first because RunAdjustmentDialog reads the language offset to pick its template.
  language_state.language_offset = language_offset;
  QImage picture;
  // A zero timer fires only once exec's modal loop is running; it grabs the dialog then shown and
  // closes it so RunAdjustmentDialog returns, leaving the picture null when no modal widget is
  // found.
  QTimer::singleShot(0, [&picture] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    picture = WithCaption(dialog->grab().toImage(), dialog->windowTitle());
    dialog->close();
  });
  QWidget owner;
  RunAdjustmentDialog(&owner);
  return picture;
}

QImage ProgressDialogPicture() {
  QWidget owner;
  OpenProgressDialog(&owner);
  // The grab comes after two of five steps, while the dialog is open; it is closed again whether
  // or not a window was found.
  ProgressBegin(5);
  ProgressStep();
  ProgressStep();
  QImage picture;
  if (auto* dialog = static_cast<QWidget*>(ProgressDialogWindow())) picture = dialog->grab().toImage();
  CloseProgressDialog();
  return picture;
}

bool DialogPreviews(const QString& folder) {
  // An installation that offers the resolution increase, so that every
  // control of the dialog is in the picture.
  QTemporaryDir settings;
  // The settings file lives in a temporary folder removed when this function returns, after every
  // dialog has been grabbed.
  QFile registry(settings.filePath(QStringLiteral("registry.reg")));
  if (!settings.isValid() || !registry.open(QIODevice::WriteOnly)) return false;
  registry.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"PH_ZOOM4X\"=dword:00000001\n");
  registry.close();
  qputenv("SNAPSRC_REGISTRY", registry.fileName().toLocal8Bit());

  const struct {
    int offset;
    const char* file;
  } languages[] = {{0, "adjustment-dialog.png"},
                   {2000, "adjustment-dialog-zh_TW.png"},
                   {3000, "adjustment-dialog-zh_CN.png"}};
  std::vector<QImage> parts;
  bool ok = true;
  for (const auto& language : languages) {
    const QImage picture = AdjustmentDialogPicture(language.offset);
    // A null picture counts as a failure yet still goes onto the sheet, keeping one slot per
    // language.
    ok = !picture.isNull() && picture.save(folder + "/" + language.file) && ok;
    parts.push_back(picture);
  }
  language_state.language_offset = 0;
  const QImage progress = ProgressDialogPicture();
  ok = !progress.isNull() && ok;
  parts.push_back(progress);
  // The sheet is saved even when a part failed; the result is false if any part or the sheet
  // failed.
  return Sheet(parts).save(folder + "/dialog-preview.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 for a wrong argument count, 1 when any picture failed, 0 when all were written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Widgets need an application, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform is chosen only when the caller set none, so another platform can still
  // be forced from outside.
  QApplication app(argc, argv);
  InstallUiServices();
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // mkpath makes missing parent folders too; its result is not checked, so a folder that cannot be
  // made shows up as failed saves.
  QDir().mkpath(folder);
  bool ok = ViewerPreviews(folder);
  ok = DialogPreviews(folder) && ok;
  return ok ? 0 : 1;
}
