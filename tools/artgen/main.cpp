// snapsrc_artgen write <folder>    paints every picture into <folder> (the committed art)
// snapsrc_artgen preview <folder>  writes the contact sheet and dialog previews from the embedded art
// snapsrc_artgen icons <folder>    paints snapgrab's icon into <folder>/hicolor/<n>x<n>/apps/
// snapsrc_artgen windows <folder>  writes the Windows forms of the pictures in <folder> into <folder>/win32/
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <cstring>

#include "artgen.h"
#include "resources/artwork_table.h"

namespace {

QImage Paint(const ArtworkEntry& entry) {
  switch (entry.id) {
    case kSkinBitmap: return PaintSkin();
    case kPatternBitmap: return PaintPattern();
    case kDialogButtonStrip: return PaintDialogButtons();
    case kHandCursor: return PaintHandCursor();
    case kProgressIcon: return PaintProgressIcon();
    case kClipMarker: return PaintClipMarker();
    default: return PaintButtonStrip(entry.id);
  }
}

bool WriteArt(const QString& folder) {
  QDir().mkpath(folder);
  bool ok = true;
  for (const ArtworkEntry& entry : kArtwork) {
    const QImage image = Paint(entry);
    const QString file = folder + "/" + QString::fromUtf8(entry.file.data(), qsizetype(entry.file.size()));
    if (image.width() != entry.width || image.height() != entry.height) {
      std::fprintf(stderr, "%d painted at the wrong size\n", entry.id);
      ok = false;
      continue;
    }
    QImageWriter writer(file);
    if (!writer.write(image)) {
      std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
      ok = false;
    }
  }
  return ok;
}

// The sizes a desktop looks for in the hicolor theme.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteIcons(const QString& folder) {
  bool ok = true;
  for (int size : kIconSizes) {
    const QString apps = QString("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    QDir().mkpath(apps);
    QImageWriter writer(apps + "/snapgrab.png");
    if (!writer.write(PaintAppIcon(size))) {
      std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(writer.fileName()), qPrintable(writer.errorString()));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool known = argc == 3 && (std::strcmp(argv[1], "write") == 0 || std::strcmp(argv[1], "preview") == 0 ||
                                   std::strcmp(argv[1], "icons") == 0 || std::strcmp(argv[1], "windows") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: %s write|preview|icons|windows <folder>\n", argv[0]);
    return 2;
  }
  // Painting text needs a GUI application, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const bool ok = std::strcmp(argv[1], "write") == 0     ? WriteArt(folder)
                  : std::strcmp(argv[1], "icons") == 0   ? WriteIcons(folder)
                  : std::strcmp(argv[1], "windows") == 0 ? QDir().mkpath(folder + "/win32") && WriteWindowsArt(folder)
                                                         : WritePreviews(folder);
  return ok ? 0 : 1;
}
