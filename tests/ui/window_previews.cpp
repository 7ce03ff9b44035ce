// window_previews <folder>: pictures of the real main window for people to
// look at, written by the build. The window runs as it does for a user, with
// a virtual camera of twelve pictures (a clip among them), and is rendered
// through its mask, so the pictures show its true shape.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/picture_table.h"
#include "camera/camera_process_state.h"
#include "resources/language_state.h"
#include "simcam.h"
#include "ui/qt/ui_process_state.h"
#include "ui/rules/hover_registry.h"
#include "ui/qt/skinned_window.h"
#include "preview_camera.h"

namespace {

bool Write(SkinnedWindow& window, const QString& folder, const QString& name) {
  const QRegion shape = window.mask();
  const QRect box = shape.boundingRect();
  QImage out(box.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  // render() puts the region's own top-left corner at the offset given.
  window.render(&painter, QPoint(), shape);
  painter.end();
  const QString path = folder + "/" + name;
  if (!out.save(path)) {
    std::fprintf(stderr, "window_previews: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

void Hover(QWidget* control) {
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(control, &enter);
}

bool Language(const QString& folder, int offset, const QString& suffix) {
  ResetCameraProcessState();
  ResetUiProcessState();
  language_state.language_offset = offset;
  auto window = std::make_unique<SkinnedWindow>(nullptr, false, offset);
  window->show();
  bool ok = Write(*window, folder, "window-fresh-" + suffix + ".png");
  window->SendCommand(Command::kDownload);
  // Some pictures left out, and the pointer resting on the transfer button.
  window->SendCommand(CellCommand(2));
  window->SendCommand(CellCommand(4));
  window->SendCommand(CellCommand(6));
  Hover(window->control(123));
  ok = Write(*window, folder, "window-browsing-" + suffix + ".png") && ok;
  window->SendCommand(Command::kNextPage);
  ok = Write(*window, folder, "window-page2-" + suffix + ".png") && ok;
  window->Release();
  window.release()->Destroy();
  return ok;
}

// The offscreen platform says for every window that it cannot shape it; the
// pictures are cut with the mask itself, so the build log need not repeat it.
void QuietAboutShapes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("does not support")) return;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "window_previews: ", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  qInstallMessageHandler(QuietAboutShapes);
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);

  // A private camera folder and store, and no waiting on the camera.
  PreviewScratch scratch("window_previews");
  if (!scratch.made()) return 1;

  SimCamConfig config;
  config.pictures = MakeClip(160, 120, 3, 40);
  for (int i = 0; i < 11; ++i) config.pictures.push_back(MakePhoto(i % 3 == 0 ? 320 : 160, i % 3 == 0 ? 240 : 120, 50 + i));
  SimCamServer camera(config);
  if (!scratch.Serve(camera)) return 1;
  bool ok = Language(folder, 0, "en");
  ok = Language(folder, 2000, "zh_TW") && ok;
  ok = Language(folder, 3000, "zh_CN") && ok;
  camera.Stop();
  return ok ? 0 : 1;
}
