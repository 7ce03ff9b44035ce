// snapgrab: the camera's launcher and a TWAIN application (see host_options.h).
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "demo_person.h"
#include "dsm_choice.h"
#include "host_options.h"
#include "host_session.h"
#include "host_window.h"
#include "launcher_instance.h"

// fontconfig keeps its pattern cache for the life of the process; under
// LeakSanitizer that is a leak of the library, not of ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

constexpr char kPlatformNotes[] =
    "--dsm names the TWAIN DSM library; by default the system's libtwaindsm.so.2,\n"
    "else the one installed with snapgrab.\n"
    "\n"
    "A second launcher brings the running one's window to the front. Without a\n"
    "display only --demo runs (offscreen); QT_QPA_PLATFORM chooses another platform.\n";

std::string ProgramDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

// The demo answers the source's dialogs itself: no person is there to.
// The offscreen platform says, for every window, which window manager calls it
// ignores; that is no news to anyone watching a scripted run.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
  std::fprintf(stderr, "%s\n", text.constData());
}

void PrepareUnattendedAnswers(const HostOptions& options) {
  const std::filesystem::path out = std::filesystem::absolute(options.out_dir);
  std::filesystem::create_directories(out / "saved");
  setenv("SNAPSRC_UNATTENDED", (out / "message-boxes.log").c_str(), 0);
  setenv("SNAPSRC_SAVE_AS", ((out / "saved" / "photo").string() + ";jpg").c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  if (int exit_code = 0; !ParseOrAnswerCommandLine(argc, argv, kPlatformNotes, options, &exit_code)) return exit_code;
  std::string error;
  // One launcher per user: a second one only brings the first to the front.
  const bool single = options.mode == HostMode::kLauncher && !options.demo;
  const std::string launcher_socket = single ? LauncherSocketPath() : std::string();
  if (!launcher_socket.empty() && AskRunningLauncherToRaise(launcher_socket)) {
    std::printf("snapgrab: the camera's window is open already; it has been brought to the front\n");
    return 0;
  }
  switch (ChooseDisplay(options, std::getenv("QT_QPA_PLATFORM") != nullptr,
                        std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr)) {
    case DisplayChoice::kAsConfigured: break;
    case DisplayChoice::kOffscreen: setenv("QT_QPA_PLATFORM", "offscreen", 1); break;
    case DisplayChoice::kNoDisplay:
      std::fprintf(stderr,
                   "snapgrab: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"
                   "(QT_QPA_PLATFORM=offscreen runs it unseen; --demo does so by itself)\n");
      return 1;
  }
  if (options.demo) PrepareUnattendedAnswers(options);

  qInstallMessageHandler(QuietOffscreenNotes);
  QApplication app(argc, argv);
  QApplication::setApplicationName("snapgrab");
  QApplication::setApplicationVersion(SNAPSRC_VERSION);
  // Matches the desktop entry, whose icon a Wayland compositor then shows.
  QGuiApplication::setDesktopFileName("snapgrab");
  QApplication::setWindowIcon(QIcon::fromTheme("snapgrab"));
  // Qt's standard dialogs and buttons in the person's language.
  QTranslator qt_texts;
  if (qt_texts.load(QLocale::system(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }
  HostWindow window(options.mode == HostMode::kLauncher, options.model);
  window.show();

  LauncherInstance instance;
  std::unique_ptr<QSocketNotifier> raise_requests;
  if (!launcher_socket.empty()) {
    if (instance.Listen(launcher_socket, &error)) {
      raise_requests = std::make_unique<QSocketNotifier>(instance.fd(), QSocketNotifier::Read);
      QObject::connect(raise_requests.get(), &QSocketNotifier::activated, [&instance] {
        if (instance.TakeRaiseRequests() == 0) return;
        // The camera's window is the source's, a window of its own beside ours.
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (!top->isVisible()) continue;
          top->showNormal();
          top->raise();
          top->activateWindow();
        }
        std::printf("snapgrab: brought the camera's window to the front for another launcher\n");
        std::fflush(stdout);
      });
    } else {
      std::fprintf(stderr, "snapgrab: %s; a second launcher will open a second window\n", error.c_str());
    }
  }

  HostSession session(options, &window);
  const std::string dsm = ChooseDsmOnThisMachine(options.dsm_path, ProgramDir());
  if (dsm.empty()) {
    std::fprintf(stderr, "snapgrab: no TWAIN DSM found (libtwaindsm.so.2); name one with --dsm\n");
    return 1;
  }
  std::unique_ptr<DemoPerson> person;
  if (options.demo) person = std::make_unique<DemoPerson>(options, &window, &session);
  // The launcher ends with the source; an application stays to show what came.
  session.on_closed = [&] {
    if (options.mode == HostMode::kLauncher && !options.demo) QApplication::quit();
  };
  if (!session.Start(dsm, &error)) {
    std::fprintf(stderr, "snapgrab: %s\n", error.c_str());
    return 1;
  }
  if (person) person->Start();
  std::fflush(stdout);
  return QApplication::exec();
}
