// snapgrab's own window: the parent of the source's window, a line of status
// and a strip of thumbnails of the pictures received. Its objectName is the
// class name the source reads to recognise the launcher.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <string>

class QHBoxLayout;
class QLabel;

inline constexpr char kLauncherClassName[] = "SNAPGRABWNDCLASS";
inline constexpr char kAcquireClassName[] = "SNAPGRABAPPWNDCLASS";

class HostWindow : public QWidget {
 public:
  // `model` names the camera in the launcher's title.
  HostWindow(bool launcher, const std::string& model);

  void SetStatus(const QString& text);
  void AddThumbnail(const QImage& picture, const QString& caption);
  int thumbnail_count() const { return thumbnails_; }

 private:
  QLabel* status_;
  QHBoxLayout* strip_;
  int thumbnails_ = 0;
};
