// The pictures snapgrab receives and writes, checked against Qt's own image
// readers: bitmaps as a source hands them over (packed DIBs, BMP files),
// outside input that must be refused cleanly when its sizes lie, and the PNG
// files the Windows snapgrab writes without an image library.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "png_writer.h"
#include "rgb_picture.h"

namespace {

// A picture with a different colour in every pixel and channel.
RgbPicture Pattern(int width, int height) {
  // The bytes run row after row, three per pixel, and byte i holds i*7 + i/3 cut to eight bits:
  // bytes 0, 1, 2 and 3 hold 0, 7, 14 and 22, so neighbouring bytes differ and a swapped channel
  // or shifted row changes what the tests compare.
  RgbPicture picture{width, height, {}};
  picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
  return picture;
}

// Converts to RGB888 and copies only width * 3 bytes of each scanline, leaving out any padding at
// a row's end, so the result is packed exactly as Pattern packs it and compares with ==.
RgbPicture FromQImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  RgbPicture picture{rgb.width(), rgb.height(), {}};
  for (int y = 0; y < rgb.height(); ++y) {
    picture.rgb.insert(picture.rgb.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
  }
  return picture;
}

// A BMP file of the picture written by Qt, the independent writer.
std::vector<uint8_t> QtBmp(const RgbPicture& picture, QImage::Format format) {
  // The pattern's bytes are read as RGB888 with a stride of width * 3, then converted to the
  // format asked for, which decides the pixel layout Qt's BMP writer stores; the tests ask for two
  // formats so the reader meets more than one layout.
  const QImage image = QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                              QImage::Format_RGB888).convertToFormat(format);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT rather than ASSERT because this function returns a value; if saving fails the bytes
  // stay empty and the caller's read fails on them.
  EXPECT_TRUE(image.save(&buffer, "BMP"));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Stores the four bytes of value in the host's byte order at offset at; the caller keeps at + 4
// within the vector.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST(SnapgrabPictures, BmpFilesAndPackedDibsReadAsQtReadsThem) {
  // As RGB888, rows of 1, 3 and 13 pixels are 3, 9 and 39 bytes, none a multiple of four, so BMP
  // row padding is crossed; 640 pixels give 1920 bytes, which need none.
  for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {640, 480}, {13, 7}}) {
    const RgbPicture picture = Pattern(width, height);
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " format " + std::to_string(format));
      const std::vector<uint8_t> file = QtBmp(picture, format);
      RgbPicture read;
      std::string error;
      ASSERT_TRUE(RgbFromBmpFile(file, &read, &error)) << error;
      EXPECT_EQ(read.width, width);
      EXPECT_EQ(read.height, height);
      EXPECT_EQ(read.rgb, picture.rgb);
      // The same bitmap without its file header, as a native transfer's block.
      RgbPicture packed;
      // A packed DIB starts at the info header: the 14-byte file header, with its offset to the
      // pixels, is gone, so this reader finds the rows from the info header alone.
      ASSERT_TRUE(RgbFromPackedDib(file.data() + 14, file.size() - 14, &packed, &error)) << error;
      EXPECT_EQ(packed.rgb, picture.rgb);
    }
  }
  // A top-down bitmap (negative height) keeps its rows in order.
  std::vector<uint8_t> file = QtBmp(Pattern(3, 2), QImage::Format_RGB888);
  // Offset 22 is the height field: 14 bytes of file header, then the header's size and the width,
  // four bytes each.
  const int32_t top_down = -2;
  std::memcpy(file.data() + 22, &top_down, 4);
  RgbPicture flipped;
  std::string error;
  ASSERT_TRUE(RgbFromBmpFile(file, &flipped, &error)) << error;
  const RgbPicture pattern = Pattern(3, 2);
  // Qt stored the rows bottom-up, so its first stored row is the pattern's row 1, bytes 9 to 17;
  // read as top-down it becomes row 0, and its 9 bytes (3 pixels of 3) are compared.
  EXPECT_TRUE(std::equal(flipped.rgb.begin(), flipped.rgb.begin() + 9, pattern.rgb.begin() + 9));
}

// Which of the two readers a spoiled bitmap is handed to.
enum class Form { kFile, kPacked, kBoth };

TEST(SnapgrabPictures, BitmapsThatLieAboutTheirSizeAreRefused) {
  // 5 x 4 in RGB888: rows of 15 bytes, each padded to 16 in the file.
  const std::vector<uint8_t> good = QtBmp(Pattern(5, 4), QImage::Format_RGB888);
  // Offsets within the file; a packed DIB is the file without its first 14 bytes.
  const struct {
    const char* what;
    Form form;
    // Damages a copy of good in place; offsets 0 and 10 lie in the file header, which only the
    // file reader sees, hence kFile there.
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"cut inside the rows", Form::kBoth, [](std::vector<uint8_t>& f) { f.pop_back(); }},
      {"cut inside the header", Form::kBoth, [](std::vector<uint8_t>& f) { f.resize(30); }},
      {"not a BMP", Form::kFile, [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"pixels past the end", Form::kFile, [](std::vector<uint8_t>& f) { Put32(f, 10, static_cast<uint32_t>(f.size()) + 1); }},
      {"a header larger than the file", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 14, 0x10000); }},
      {"a header too small", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 14, 12); }},
      {"wider than any picture", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 18, 0x7FFFFFFF); }},
      {"a width below zero", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 18, 0xFFFFFFFF); }},
      {"the lowest height", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 22, 0x80000000); }},
      {"no rows", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 22, 0); }},
      {"two planes", Form::kBoth, [](std::vector<uint8_t>& f) { f[26] = 2; }},
      {"8 bits a pixel", Form::kBoth, [](std::vector<uint8_t>& f) { f[28] = 8; }},
      {"compressed", Form::kBoth, [](std::vector<uint8_t>& f) { Put32(f, 30, 1); }},
      {"a colour table past the end", Form::kPacked, [](std::vector<uint8_t>& f) { Put32(f, 46, 0x40000000); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = good;
    c.spoil(file);
    RgbPicture picture;
    std::string error;
    // kBoth cases go to both readers, and each must refuse with a reason in error.
    if (c.form != Form::kPacked) {
      EXPECT_FALSE(RgbFromBmpFile(file, &picture, &error)) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
    }
    if (c.form != Form::kFile) {
      // Cleared so the file reader's message cannot satisfy the packed reader's check.
      error.clear();
      // The packed reader gets the same spoiled bytes after the file header; the file cut to 30
      // bytes leaves it 16, too few for an info header.
      EXPECT_FALSE(RgbFromPackedDib(file.data() + 14, file.size() - 14, &picture, &error)) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
  RgbPicture picture;
  std::string error;
  // A null block with a non-zero length must be refused rather than read.
  EXPECT_FALSE(RgbFromPackedDib(nullptr, 100, &picture, &error));
}

TEST(SnapgrabPictures, PngFilesReadBackPixelForPixel) {
  // 150 x 150 holds more than one stored block of the image data.
  for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {150, 150}, {640, 480}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const RgbPicture picture = Pattern(width, height);
    const std::vector<uint8_t> png = EncodePng(picture);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(FromQImage(image).rgb, picture.rgb);

    std::vector<uint8_t> rgba;
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
      rgba.insert(rgba.end(), picture.rgb.begin() + i, picture.rgb.begin() + i + 3);
      rgba.push_back(static_cast<uint8_t>(i % 2 ? 0 : 255));
    }
    const std::vector<uint8_t> with_alpha = EncodePngRgba(width, height, rgba);
    QImage image_alpha;
    ASSERT_TRUE(image_alpha.loadFromData(with_alpha.data(), static_cast<int>(with_alpha.size()), "PNG"));
    const QImage read = image_alpha.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
      ASSERT_EQ(std::memcmp(read.constScanLine(y), rgba.data() + static_cast<std::size_t>(y) * width * 4, width * 4), 0)
          << "row " << y;
    }
  }
  EXPECT_TRUE(EncodePng(RgbPicture{}).empty());
  EXPECT_TRUE(EncodePng(RgbPicture{2, 2, std::vector<uint8_t>(11)}).empty());
}

}  // namespace
