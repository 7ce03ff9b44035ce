// The Windows forms of the committed pictures, converted from the committed
// files themselves (never painted again), so the two cannot differ.
#include <QFile>
#include <QImage>
#include <cstdio>

#include "artgen.h"
#include "resources/artwork_table.h"
#include "windows_art_files.h"
#include "windows_forms.h"

namespace {

// Format_ARGB32 is straight (not premultiplied) 0xAARRGGBB, the form ArgbPicture and the builders
// expect, whatever format the file was loaded in.
ArgbPicture ToArgb(const QImage& image) {
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  ArgbPicture picture;
  picture.width = straight.width();
  picture.height = straight.height();
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    // Only width words of each scan line are copied, so any stride beyond the row is skipped.
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

// The icon at every side Windows asks for, halving the committed picture.
std::vector<ArgbPicture> IconSizes(const ArgbPicture& picture) {
  std::vector<ArgbPicture> sizes;
  for (int side : kIconSides) {
    ArgbPicture sized = picture;
    while (sized.width > side) sized = HalveArgbPicture(sized);
    // Only sides reachable by halving work: a 48-pixel picture gives 24 for side 32. The empty
    // result makes BuildIconFile return empty, and the file is reported as unwritable.
    if (sized.width != side) return {};
    sizes.push_back(sized);
  }
  return sizes;
}

std::vector<uint8_t> WindowsForm(const ArtworkEntry& entry, const ArgbPicture& picture) {
  switch (WindowsArtKindOf(entry)) {
    // The cursor always takes the hand cursor's hot spot, so any other cursor entry would need its
    // own.
    case WindowsArtKind::kCursor: return BuildCursorFile(picture, kHandCursorHotX, kHandCursorHotY);
    case WindowsArtKind::kIcon: return BuildIconFile(IconSizes(picture));
    case WindowsArtKind::kBitmap: break;
  }
  // Bitmaps keep the alpha byte only for alpha-format entries; the rest are written at 24 bits.
  return BuildBmpFile(picture, entry.format == ArtworkFormat::kAlpha);
}

}  // namespace

// Goes on after a failure so every file is tried, and returns false if any one could not be
// written.
bool WriteWindowsArt(const QString& art_folder) {
  bool ok = true;
  // The launcher's and the installer's icon: the desktop's camera at the
  // sides Windows shows it (menus, the taskbar, Apps & features).
  std::vector<ArgbPicture> app_icon;
  // The app icon is painted at each side rather than halved from one picture.
  for (int side : kAppIconSides) app_icon.push_back(ToArgb(PaintAppIcon(side)));
  const std::vector<uint8_t> icon = BuildIconFile(app_icon);
  QFile icon_file(art_folder + "/" + kAppIconFile);
  // An empty result short-circuits before opening, so an existing file is not truncated.
  if (icon.empty() || !icon_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      icon_file.write(reinterpret_cast<const char*>(icon.data()), qint64(icon.size())) != qint64(icon.size())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(icon_file.fileName()));
    ok = false;
  }
  for (const ArtworkEntry& entry : kArtwork) {
    if (ServedAsIs(entry)) continue;
    const QString source = art_folder + "/" + QString::fromUtf8(entry.file.data(), qsizetype(entry.file.size()));
    const QImage image(source);
    // A missing or unreadable source gives a null image, and so empty bytes, reported by the same
    // message.
    const std::vector<uint8_t> bytes = image.isNull() ? std::vector<uint8_t>() : WindowsForm(entry, ToArgb(image));
    const QString target = art_folder + "/" + QString::fromStdString(WindowsArtFile(entry));
    QFile file(target);
    if (bytes.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
      std::fprintf(stderr, "cannot write the Windows form of %d to %s\n", entry.id, qPrintable(target));
      ok = false;
    }
  }
  return ok;
}
