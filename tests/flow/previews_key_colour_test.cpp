// The pictures the `previews` target writes for people (the contact sheet,
// the windows, the dialogs, the viewer, a tip), made afresh by the same
// programs: none shows the skin's key colour, which a person never sees.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <chrono>
#include <string>

#include "flow/child_process.h"
#include "resources/artwork_table.h"
#include "support/temp_dir.h"

namespace {

int KeyColourPixels(const QImage& picture) {
  // Converting to ARGB32 lets each scanline be read as QRgb values; a pixel with the key's RGB but
  // alpha below 255 does not count.
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgba(kSkinKeyRed, kSkinKeyGreen, kSkinKeyBlue, 255);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += row[x] == key;
  }
  return count;
}

TEST(PreviewPictures, NoneShowsTheSkinsKeyColour) {
  const TempDir dir;
  const std::string out = dir.File("art-preview");
  const std::string runtime = dir.File("runtime");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(runtime)));
  // The runtime directory is made owner-only before any maker runs with it.
  QFile::setPermissions(QString::fromStdString(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::map<std::string, std::string> environment = {
      {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  struct Maker {
    std::string program;
    std::vector<std::string> arguments;
  };
  const Maker makers[] = {{SNAPSRC_ARTGEN, {"preview", out}},
                          {SNAPSRC_WINDOW_PREVIEWS, {out}},
                          {SNAPSRC_UI_PREVIEWS, {out}}};
  for (const Maker& maker : makers) {
    // Every maker writes to the same log, and since ChildProcess appends to it, a failure message
    // also shows what the earlier makers printed.
    ChildProcess run(maker.program, maker.arguments, environment, dir.File("output.log"));
    ASSERT_EQ(run.Wait(std::chrono::seconds(120)), 0) << maker.program << ": " << run.Output();
  }
  const QStringList pictures = QDir(QString::fromStdString(out)).entryList({"*.png"}, QDir::Files);
  // Fewer than 17 pictures across the three makers means one of them stopped writing some, even if
  // it exited with 0.
  EXPECT_GE(pictures.size(), 17) << pictures.join(' ').toStdString();
  for (const QString& name : pictures) {
    const QImage picture(QString::fromStdString(out) + "/" + name);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_EQ(KeyColourPixels(picture), 0) << name.toStdString();
  }
}

}  // namespace
