#include "image_folder.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raw_format.h"

namespace {

// The middle of `image` in the photo's shape, scaled to the photo: what
// scaling to cover the photo and cutting out its middle gives, without first
// making an image many times the photo's size (for a picture one pixel high
// that would be gigabytes). Null when there is no memory for the photo.
QImage FillPhoto(const QImage& image, int width, int height) {
  const int64_t w = image.width();
  const int64_t h = image.height();
  int64_t cut_w = w;
  int64_t cut_h = h;
  if (w * height > h * width) {
    cut_w = std::max<int64_t>(1, h * width / height);
  } else {
    cut_h = std::max<int64_t>(1, w * height / width);
  }
  const QImage middle = image.copy(static_cast<int>((w - cut_w) / 2), static_cast<int>((h - cut_h) / 2),
                                   static_cast<int>(cut_w), static_cast<int>(cut_h));
  const QImage photo = middle.convertToFormat(QImage::Format_RGB888)
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (photo.width() != width || photo.height() != height) return {};
  return photo;
}

}  // namespace

int LoadImageFolder(const std::string& folder, int width, int height, std::vector<SimPicture>& pictures,
                    std::vector<std::string>* skipped) {
  QDir dir(QString::fromStdString(folder));
  if (!dir.exists()) return 0;
  RawFrameParams params;
  params.width = width;
  params.height = height;
  const int picture_height = RawPictureHeight(params);
  int added = 0;
  const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : files) {
    QImageReader reader(dir.filePath(name));
    reader.setAutoTransform(true);
    const QImage read = reader.read();
    // Not an image Qt reads, or no memory for a photo of this size.
    const QImage image = read.isNull() ? QImage() : FillPhoto(read, width, picture_height);
    if (image.isNull()) {
      if (skipped != nullptr) skipped->push_back(name.toStdString());
      continue;
    }
    SimPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<std::size_t>(width) * picture_height * 3);
    for (int y = 0; y < picture_height; ++y) {
      std::memcpy(&p.rgb[static_cast<std::size_t>(y) * width * 3], image.constScanLine(y),
                  static_cast<std::size_t>(width) * 3);
    }
    pictures.push_back(std::move(p));
    ++added;
  }
  return added;
}
