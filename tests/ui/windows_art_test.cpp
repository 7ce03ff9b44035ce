// The Windows forms of the pictures (source/resources/art/win32/) against the
// committed pictures they were made from, pixel for pixel: the two builds
// show the same art, and a repaint that forgets the Windows forms fails here.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <vector>

#include "resources/artwork_table.h"
#include "windows_art_files.h"
#include "windows_forms.h"

namespace {

const QString kArt = SNAPSRC_SOURCE_DIR "/source/resources/art/";

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t Le(const QByteArray& bytes, int at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

QImage Committed(const ArtworkEntry& entry) {
  return QImage(kArt + QString::fromUtf8(entry.file.data(), qsizetype(entry.file.size())))
      .convertToFormat(QImage::Format_ARGB32);
}

// Every pixel as straight ARGB; the alpha byte is compared only when kept.
void ExpectSamePixels(const QImage& got, const QImage& want, bool alpha) {
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
      if ((alpha ? g : g | 0xFF000000u) != (alpha ? w : w | 0xFF000000u)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// A BI_RGB bitmap file read field by field, alpha byte included (readers of
// 32-bit BI_RGB bitmaps drop it).
QImage ReadBitmapWithAlpha(const QByteArray& file, int* bits) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return {};
  const int offset = int(Le(file, 10, 4)), width = int(Le(file, 18, 4)), height = int(Le(file, 22, 4));
  *bits = int(Le(file, 28, 2));
  if (Le(file, 30, 4) != 0 || (*bits != 24 && *bits != 32) || width <= 0 || height <= 0) return {};
  const int stride = (width * *bits + 31) / 32 * 4;
  if (file.size() < offset + qsizetype(stride) * height) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const int row = offset + (height - 1 - y) * stride;  // bottom-up
    for (int x = 0; x < width; ++x) {
      const int at = row + x * (*bits / 8);
      const uint32_t bgr = Le(file, at, 3);
      const uint32_t a = *bits == 32 ? static_cast<uint8_t>(file[at + 3]) : 0xFF;
      image.setPixel(x, y, a << 24 | bgr);
    }
  }
  return image;
}

// The icon reader hands its images over premultiplied; both sides are
// compared that way, so its rounding cannot count as a difference.
QImage Premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
}

std::vector<QImage> ReadIconImages(const QByteArray& file) {
  QBuffer buffer;
  buffer.setData(file);
  QImageReader reader(&buffer, "ico");
  std::vector<QImage> images;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
  }
  return images;
}


TEST(WindowsArt, BitmapsAreTheCommittedPicturesPixelForPixel) {
  for (const ArtworkEntry& entry : kArtwork) {
    if (WindowsArtKindOf(entry) != WindowsArtKind::kBitmap) continue;
    SCOPED_TRACE(entry.id);
    const QString path = kArt + QString::fromStdString(WindowsArtFile(entry));
    if (ServedAsIs(entry)) {
      // The skin serves as it is: an 8-bit bitmap whose key stays one colour.
      const QImage skin(path);
      EXPECT_EQ(skin.format(), QImage::Format_Indexed8);
      EXPECT_EQ(skin.pixel(0, 0), qRgb(kSkinKeyRed, kSkinKeyGreen, kSkinKeyBlue));
      continue;
    }
    const QByteArray file = ReadAll(path);
    int bits = 0;
    const QImage windows = ReadBitmapWithAlpha(file, &bits);
    ASSERT_FALSE(windows.isNull()) << path.toStdString();
    const bool alpha = entry.format == ArtworkFormat::kAlpha;
    EXPECT_EQ(bits, alpha ? 32 : 24);
    ExpectSamePixels(windows, Committed(entry), alpha);
    // An outside reader sees the same colours.
    ExpectSamePixels(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_ARGB32), Committed(entry), false);
  }
}

// The launcher's and the installer's icon is the desktop's camera: each of
// its images is the build's desktop icon of that side.
TEST(WindowsArt, TheAppIconIsTheDesktopsCamera) {
  const std::vector<QImage> images = ReadIconImages(ReadAll(kArt + kAppIconFile));
  ASSERT_EQ(images.size(), std::size(kAppIconSides));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int side = kAppIconSides[i];
    SCOPED_TRACE(side);
    const QImage desktop(QString(SNAPSRC_DESKTOP_ICONS "/%1x%1/apps/snapgrab.png").arg(side));
    ASSERT_FALSE(desktop.isNull());
    ExpectSamePixels(Premultiplied(images[i]), Premultiplied(desktop.convertToFormat(QImage::Format_ARGB32)), true);
  }
}

TEST(WindowsArt, CursorAndIconAreTheCommittedPictures) {
  const ArtworkEntry& hand = *FindArtwork(kHandCursor);
  const QByteArray cursor = ReadAll(kArt + QString::fromStdString(WindowsArtFile(hand)));
  ASSERT_GE(cursor.size(), 22);
  EXPECT_EQ(Le(cursor, 2, 2), 2u);  // a cursor, not an icon
  EXPECT_EQ(Le(cursor, 4, 2), 1u);
  EXPECT_EQ(Le(cursor, 10, 2), uint32_t(kHandCursorHotX));
  EXPECT_EQ(Le(cursor, 12, 2), uint32_t(kHandCursorHotY));
  // The icon reader takes the cursor's image too once the type says icon.
  QByteArray as_icon = cursor;
  as_icon[2] = 1;
  const std::vector<QImage> hand_images = ReadIconImages(as_icon);
  ASSERT_EQ(hand_images.size(), 1u);
  ExpectSamePixels(Premultiplied(hand_images[0]), Premultiplied(Committed(hand)), true);

  const ArtworkEntry& progress = *FindArtwork(kProgressIcon);
  const std::vector<QImage> icons = ReadIconImages(ReadAll(kArt + QString::fromStdString(WindowsArtFile(progress))));
  ASSERT_EQ(icons.size(), std::size(kIconSides));
  EXPECT_EQ(icons[0].size(), QSize(16, 16));
  ExpectSamePixels(Premultiplied(icons[1]), Premultiplied(Committed(progress)), true);
  // The small one is the large one reduced: colours within a step of a
  // smooth scaling, and see-through where the picture is.
  const QImage reduced = Committed(progress)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb a = icons[0].pixel(x, y), b = reduced.pixel(x, y);
      worst = std::max(worst, std::abs(qAlpha(a) - qAlpha(b)));
      if (qAlpha(b) >= 64) {
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
  }
  EXPECT_LE(worst, 8);
}

// Sizes the committed art does not have: rows that need padding, in every
// form, read back by outside readers.
TEST(WindowsArt, OddSizesKeepTheirRowsApart) {
  for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(5, 3), QSize(33, 7)}) {
    SCOPED_TRACE(size.width());
    ArgbPicture picture{size.width(), size.height(), {}};
    for (int i = 0; i < size.width() * size.height(); ++i) {
      // Distinct colours; every third pixel see-through, the rest partly or fully opaque.
      const uint32_t alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 0x80 : 0xFF;
      picture.pixels.push_back(alpha << 24 | static_cast<uint32_t>(i * 0x010305 + 0x102030) % 0x1000000);
    }
    QImage want(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) want.setPixel(x, y, picture.At(x, y));
    }
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(alpha);
      const std::vector<uint8_t> bytes = BuildBmpFile(picture, alpha);
      const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
      ExpectSamePixels(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_ARGB32), want, false);
      int bits = 0;
      ExpectSamePixels(ReadBitmapWithAlpha(file, &bits), want, alpha);
    }
    const std::vector<uint8_t> icon = BuildIconFile({picture});
    const std::vector<QImage> read = ReadIconImages(QByteArray(reinterpret_cast<const char*>(icon.data()), qsizetype(icon.size())));
    ASSERT_EQ(read.size(), 1u);
    ExpectSamePixels(Premultiplied(read[0]), Premultiplied(want), true);
  }
  // Nothing to write is no file at all.
  EXPECT_TRUE(BuildBmpFile(ArgbPicture{}, true).empty());
  EXPECT_TRUE(BuildIconFile({}).empty());
  EXPECT_TRUE(BuildCursorFile(ArgbPicture{2, 2, {0, 0, 0}}, 0, 0).empty());  // fewer pixels than its size
}

}  // namespace
