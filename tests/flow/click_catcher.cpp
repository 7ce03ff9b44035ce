// A window that covers the screen and reports every mouse press on it, for
// the X server test: whatever the shaped window lets through lands here.
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Catcher : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->globalPosition().toPoint();
    std::printf("press %d %d\n", at.x(), at.y());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Catcher catcher;
  catcher.setWindowFlag(Qt::FramelessWindowHint);
  catcher.setGeometry(QGuiApplication::primaryScreen()->geometry());
  catcher.show();
  QTimer::singleShot(300, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
