// Pictures for people: a contact sheet of every embedded picture and the
// dialogs laid out from their templates. They are built from the embedded
// resources, so they show exactly what ships. The main window itself is
// rendered by window_previews, from the real window.
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <vector>

#include "artgen.h"
#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "resources/skin_region.h"
#include "ui/qt/artwork/artwork.h"

namespace {

QFont UiFont(int pixels, bool bold = false) {
  // The second family is a fallback for the Chinese labels that the contact sheet draws.
  QFont font(QStringList{"DejaVu Sans", "WenQuanYi Micro Hei"});
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void Checkerboard(QPainter& p, const QRect& area) {
  for (int y = area.top(); y < area.bottom(); y += 8) {
    for (int x = area.left(); x < area.right(); x += 8) {
      // The shade alternates with the parity of the 8 px square's column plus row, counted from
      // the area's top-left. Each square is clipped to the area.
      const bool dark = (((x - area.left()) / 8) + ((y - area.top()) / 8)) % 2;
      p.fillRect(QRect(x, y, 8, 8).intersected(area), dark ? QColor(200, 204, 210) : QColor(232, 235, 240));
    }
  }
}

// A made-up snapshot, the kind a child takes: sky, ground, and something in it.
QImage SampleThumbnail(int kind) {
  QImage t(80, 60, QImage::Format_RGB32);
  QPainter p(&t);
  p.setRenderHint(QPainter::Antialiasing);
  struct Scene {
    QColor sky_top, sky_bottom, ground, thing;
  } scenes[] = {
      {QColor(90, 170, 255), QColor(200, 235, 255), QColor(90, 190, 80), QColor(255, 220, 60)},
      {QColor(255, 120, 60), QColor(255, 210, 120), QColor(70, 50, 90), QColor(255, 245, 180)},
      {QColor(60, 140, 230), QColor(160, 220, 255), QColor(240, 215, 150), QColor(40, 120, 200)},
      {QColor(10, 20, 70), QColor(50, 60, 130), QColor(30, 50, 40), QColor(250, 250, 210)},
      {QColor(170, 200, 230), QColor(235, 245, 255), QColor(250, 252, 255), QColor(230, 80, 70)},
      {QColor(120, 200, 255), QColor(220, 245, 255), QColor(120, 200, 90), QColor(240, 90, 150)},
  };
  // Scenes repeat every six kinds. The sun's x is 16 + (kind * 11) % 48, so kind 4 gives 16 + 44 =
  // 60. Kind 3 takes the dark scene with a moon at (60, 14) and seven stars at x 8 + 9i, y 6 +
  // (7i) % 17; i = 3 gives (35, 10).
  const Scene& s = scenes[kind % 6];
  QLinearGradient sky(0, 0, 0, 40);
  sky.setColorAt(0, s.sky_top);
  sky.setColorAt(1, s.sky_bottom);
  // The sky gradient fills the whole thumbnail, so the image needs no fill of its own.
  p.fillRect(t.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(s.thing);
  if (kind % 6 == 3) {
    p.drawEllipse(QPointF(60, 14), 7, 7);
    p.setBrush(QColor(255, 255, 255));
    for (int i = 0; i < 7; ++i) p.drawEllipse(QPointF(8 + i * 9, 6 + (i * 7) % 17), 0.8, 0.8);
  } else {
    p.drawEllipse(QPointF(16 + (kind * 11) % 48, 14), 7, 7);
  }
  QPainterPath hill;
  hill.moveTo(0, 44);
  // The hill's control points shift with kind % 4 and kind % 5; kind 3 gives y 37 and 47.
  hill.cubicTo(20, 34 + kind % 4, 50, 50 - kind % 5, 80, 38);
  hill.lineTo(80, 60);
  hill.lineTo(0, 60);
  hill.closeSubpath();
  p.setBrush(s.ground);
  p.drawPath(hill);
  // kind % 3 picks a house, a balloon or a tree. Kind 3 is therefore the dark scene with a house
  // and kind 4 the pale scene with a balloon, the pair used to test the clip marker.
  if (kind % 3 == 0) {
    // A house.
    p.setBrush(QColor(250, 240, 220));
    p.drawRect(QRectF(44, 32, 16, 12));
    p.setBrush(QColor(200, 60, 50));
    QPainterPath roof;
    roof.moveTo(42, 33);
    roof.lineTo(52, 24);
    roof.lineTo(62, 33);
    roof.closeSubpath();
    p.drawPath(roof);
  } else if (kind % 3 == 1) {
    // A balloon.
    p.setBrush(QColor(240, 70, 110));
    p.drawEllipse(QPointF(30, 24), 6, 7.5);
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.drawLine(QPointF(30, 31.5), QPointF(31, 44));
  } else {
    // A tree.
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(24, 34, 4, 12));
    p.setBrush(QColor(40, 150, 70));
    p.drawEllipse(QPointF(26, 30), 9, 8);
  }
  return t;
}

// The skin as the window shows it: its key colour lies outside the window's
// shape, so it shows as the transparency it stands for, never as colour.
QImage KeyedOut(const QImage& skin) {
  // Converting to ARGB32 gives every pixel full alpha, so an exact 32-bit compare with qRgb(key)
  // matches. Each matching pixel becomes fully transparent.
  QImage shown = skin.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(kSkinKeyRed, kSkinKeyGreen, kSkinKeyBlue);
  for (int y = 0; y < shown.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      if (row[x] == key) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return shown;
}

QImage ContactSheet() {
  const int width = 1180;
  QImage sheet(width, 1600, QImage::Format_ARGB32);
  sheet.fill(QColor(250, 250, 252));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QColor(30, 40, 60));
  p.setFont(UiFont(20, true));
  p.drawText(QPoint(20, 34), "snapsrc artwork - every embedded picture at 1x (and enlarged 2x)");

  int x = 20, y = 60, row_height = 0;
  // Places items in rows. An item that would cross the 20 px right margin wraps to x 20, one row
  // lower by the tallest item so far plus 16. Each call returns the item's top-left and moves x
  // past it plus a 24 px gap.
  auto place = [&](int w, int h) {
    if (x + w > width - 20) {
      x = 20;
      y += row_height + 16;
      row_height = 0;
    }
    const QPoint at(x, y);
    x += w + 24;
    row_height = std::max(row_height, h);
    return at;
  };

  for (const ArtworkEntry& e : kArtwork) {
    const QImage image = LoadArtwork(e.id);
    // The skin is shown at its true size; every other picture is enlarged 2x.
    const int scale = e.id == kSkinBitmap ? 1 : 2;
    const QString caption = QString("%1  %2  %3x%4  %5 frame(s)  %6")
                                .arg(e.id)
                                .arg(QString::fromUtf8(e.file.data(), qsizetype(e.file.size())))
                                .arg(image.width())
                                .arg(image.height())
                                .arg(e.frames)
                                .arg(image.format() == QImage::Format_Indexed8
                                         ? QString("8-bit, %1 colours").arg(image.colorCount())
                                         : image.hasAlphaChannel() ? QString("32-bit + alpha") : QString("24-bit"));
    // A cell is as wide as the larger of the scaled image and its caption. Its height adds 22 px
    // for the caption line above the image.
    const int w = std::max(image.width() * scale, QFontMetrics(UiFont(12)).horizontalAdvance(caption));
    const int h = image.height() * scale + 22;
    const QPoint at = place(w, h);
    p.setPen(QColor(30, 40, 60));
    p.setFont(UiFont(12));
    p.drawText(at + QPoint(0, 12), caption);
    const QRect target(at + QPoint(0, 20), image.size() * scale);
    Checkerboard(p, target);
    p.save();
    // Turning off smoothing keeps hard pixel edges in the 2x enlargement.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, e.id == kSkinBitmap ? KeyedOut(image) : image);
    p.restore();
    if (e.frames > 1) {
      p.setPen(QPen(QColor(255, 0, 160, 120), 1, Qt::DashLine));
      for (int f = 1; f < e.frames; ++f) {
        // Dashed frame separators go at f * width / frames. A 216 px strip shown at 432 px with 3
        // frames gets lines at 144 and 288.
        const int fx = target.left() + f * target.width() / e.frames;
        p.drawLine(fx, target.top(), fx, target.bottom());
      }
    }
    if (e.id == kHandCursor) {
      p.setPen(QPen(QColor(255, 0, 160), 1));
      // At 2x, source pixel (hx, hy) covers 2hx..2hx+1, so adding (1, 1) after scaling rings the
      // centre of the enlarged hot-spot pixel.
      const QPoint hot = target.topLeft() + QPoint(kHandCursorHotX, kHandCursorHotY) * scale + QPoint(1, 1);
      p.drawEllipse(hot, 3, 3);
    }
    if (e.id == kDialogButtonStrip) {
      // The label the dialog draws on it, in each language.
      const char* labels[] = {"OK", "確定", "默认值"};
      p.setPen(Qt::white);
      p.setFont(UiFont(12 * scale));
      for (int f = 0; f < 3; ++f) {
        // Each frame is a third of the strip's width, and each gets the label in one language.
        const QRect frame(target.left() + f * target.width() / 3, target.top(), target.width() / 3, target.height());
        p.drawText(frame, Qt::AlignCenter, QString::fromUtf8(labels[f]));
      }
    }
    if (e.id == kPatternBitmap) {
      // Blue text on the pattern, as the labels show it.
      p.setPen(QColor(0, 0, 255));
      p.setFont(UiFont(12 * scale));
      p.drawText(target.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Pages:\n頁數: 01/02"));
    }
    if (e.id == kClipMarker) {
      const QImage thumb = SampleThumbnail(3);
      // The marker is shown 40 by 40 at a 2 px inset on a dark and on a light 160 by 120
      // thumbnail. x then moves past both thumbnails, and row_height grows to 140, so place
      // continues to their right.
      const QPoint over(target.right() + 12, target.top());
      p.drawImage(QRect(over, QSize(160, 120)), thumb);
      p.drawImage(QRect(over + QPoint(2, 2), QSize(40, 40)), image);
      const QImage light = SampleThumbnail(4);
      const QPoint over2(over.x() + 170, over.y());
      p.drawImage(QRect(over2, QSize(160, 120)), light);
      p.drawImage(QRect(over2 + QPoint(2, 2), QSize(40, 40)), image);
      x = over2.x() + 184;
      row_height = std::max(row_height, 20 + 120);
    }
  }
  p.end();
  // The 1600 px canvas is cropped to the last row's bottom plus 20, never taller than the canvas.
  return sheet.copy(0, 0, width, std::min(sheet.height(), y + row_height + 20));
}

}  // namespace

// The result of creating the folder is ignored. The return value reports only whether the PNG was
// saved.
bool WritePreviews(const QString& folder) {
  QDir().mkpath(folder);
  bool ok = ContactSheet().save(folder + "/contact-sheet.png");
  return ok;
}
