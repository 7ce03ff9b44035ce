/*
 * Checks that free UI functions such as ShowMessageBox and OpenProgressDialog forward to whichever
 * bundle of six seams is installed. RecordingShell implements every seam and logs each call,
 * marking those handed the owner window; the first test installs it through ScopedUiServices and
 * compares the log with the order of calls made. The second installs the non-interactive bundle
 * and checks its answers, and the third replaces one seam and checks the others stay and
 * everything returns afterwards. SetUp clears SNAPSRC_UNATTENDED so no answer comes from the
 * unattended log.
 */
#include "platform/ui_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/scoped_ui_services.h"

namespace {

// Only its address is used, as a distinct non-null native handle.
int owner_window;
// A window of the shell's, as the layers below pass it on.
const WindowRef kOwner = WindowRef::FromNative(&owner_window);

// Behind every window-side seam at once: the calls that reached the shell.
class RecordingShell final : public MessageBoxUi,
                             public ProgressUi,
                             public SaveDialogUi,
                             public WaitCursorUi,
                             public BeepSound,
                             public MainWindowPort {
 public:
  // Logs the caption and answers Yes whatever the buttons, which the first test expects back.
  MessageAnswer Ask(WindowRef owner, std::string_view caption, std::string_view, MessageButtons,
                    MessageIcon) override {
    Note("box " + std::string(caption), owner);
    return MessageAnswer::Yes;
  }
  void Open(WindowRef owner) override { Note("progress open", owner); }
  void Close() override { Note("progress close"); }
  void Begin(int total) override { Note("progress begin " + std::to_string(total)); }
  void Step() override { Note("progress step"); }
  // A handle made from the address of calls, distinct from kOwner, so the test can see
  // ProgressDialogWindow pass it through.
  WindowRef Window() override { return WindowRef::FromNative(&calls); }
  bool Pump() override {
    Note("pump");
    return true;
  }
  // The save dialog's Ask: fills in a fixed choice and reports it accepted.
  bool Ask(WindowRef owner, SaveDialogChoice* choice) override {
    Note("save dialog", owner);
    choice->path = "/chosen/photo.bmp";
    choice->filter_index = kSaveFilterBmp;
    return true;
  }
  bool Show() override {
    Note("wait cursor");
    return true;
  }
  void Restore() override { Note("cursor back"); }
  void Play() override { Note("beep"); }
  // Hands back the parent, so CreateMainWindow's result shows the owner arrived and came back.
  WindowRef Create(void*, WindowRef parent) override {
    Note("window create", parent);
    return parent;
  }
  void Release() override { Note("window release"); }
  void Show(WindowRef window) override { Note("window show", window); }
  void Destroy(WindowRef window) override { Note("window destroy", window); }
  // False where the non-interactive bundle says true, so the answer shows which bundle was asked.
  bool ThreadOk() override { return false; }
  void SendCancel() override { Note("cancel"); }
  bool OfferEvent(void*) override { return true; }

  std::vector<std::string> calls;

 private:
  // Calls without a window pass nullptr and get no mark; only kOwner adds " (owner)".
  void Note(std::string what, WindowRef window = nullptr) {
    if (window == kOwner) what += " (owner)";
    calls.push_back(std::move(what));
  }
};

// A shell that forgets a seam does not compile: it cannot install a bundle
// without, say, its progress dialog and run on without one.
template <typename Bundle>
concept BuildsFromAllSix = requires(MessageBoxUi& m, ProgressUi& p, SaveDialogUi& s, WaitCursorUi& w, BeepSound& b,
                                    MainWindowPort& port) {
  // Compiles only if a bundle can be built with all six seams given by designated initializers.
  Bundle{.message_boxes = m, .progress = p, .save_dialog = s, .wait_cursor = w, .beep = b, .main_window = port};
};
template <typename Bundle>
concept BuildsWithoutProgress = requires(MessageBoxUi& m, SaveDialogUi& s, WaitCursorUi& w, BeepSound& b,
                                         MainWindowPort& port) {
  Bundle{.message_boxes = m, .save_dialog = s, .wait_cursor = w, .beep = b, .main_window = port};
};
static_assert(BuildsFromAllSix<UiServices>);
// Leaving out the progress seam must not compile, so every seam has to be given.
static_assert(!BuildsWithoutProgress<UiServices>);

class UiServicesTest : public ::testing::Test {
 protected:
  // The boxes and the save dialog answer from the unattended log when one is set.
  void SetUp() override { env_.Unset("SNAPSRC_UNATTENDED"); }
  ScopedEnvironment env_;
};

TEST_F(UiServicesTest, EveryCallReachesTheBundleTheShellInstalled) {
  RecordingShell shell;
  const ScopedUiServices services({.message_boxes = &shell,
                                   .progress = &shell,
                                   .save_dialog = &shell,
                                   .wait_cursor = &shell,
                                   .beep = &shell,
                                   .main_window = &shell});
  EXPECT_EQ(ShowMessageBox(kOwner, "Title", "text", MessageButtons::YesNo), MessageAnswer::Yes);
  OpenProgressDialog(kOwner);
  ProgressBegin(3);
  ProgressStep();
  // ProgressDialogWindow returns the shell's Window handle unchanged.
  EXPECT_EQ(ProgressDialogWindow(), WindowRef::FromNative(&shell.calls));
  EXPECT_TRUE(PumpMessages());
  CloseProgressDialog();
  SaveDialogChoice choice;
  EXPECT_TRUE(ShowSaveDialog(kOwner, &choice));
  EXPECT_EQ(choice.path, "/chosen/photo.bmp");
  // ResetSaveDialogState adds no entry, so it calls none of the shell's logged methods; the
  // BusyCursor below shows the wait cursor on construction and restores it at the closing brace,
  // giving two entries in that order.
  ResetSaveDialogState();
  { const BusyCursor busy; }
  Beep();
  EXPECT_EQ(CreateMainWindow(nullptr, kOwner), kOwner);
  ShowMainWindow(kOwner);
  ReleaseMainWindow();
  DestroyMainWindow(kOwner);
  EXPECT_FALSE(MainWindowThreadOk());
  SendMainWindowCancel();
  EXPECT_TRUE(OfferMainWindowEvent(nullptr));
  // Window, ThreadOk and OfferEvent log nothing, so the list holds the fifteen calls that do, in
  // the order made.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{
                             "box Title (owner)", "progress open (owner)", "progress begin 3", "progress step",
                             "pump", "progress close", "save dialog (owner)", "wait cursor", "cursor back", "beep",
                             "window create (owner)", "window show (owner)", "window release",
                             "window destroy (owner)", "cancel"}));
}

// What a program without windows gets: every question takes the answer that
// destroys nothing, and there is no window to make, pump or wait on.
TEST_F(UiServicesTest, WithoutAShellEveryCallTakesTheSafeAnswer) {
  const UiServices none = NonInteractiveUiServices();
  // Each seam comes from the non-interactive bundle, installed by address.
  const ScopedUiServices services({.message_boxes = &none.message_boxes,
                                   .progress = &none.progress,
                                   .save_dialog = &none.save_dialog,
                                   .wait_cursor = &none.wait_cursor,
                                   .beep = &none.beep,
                                   .main_window = &none.main_window});
  EXPECT_EQ(ShowMessageBox(kOwner, "", "text", MessageButtons::Ok), MessageAnswer::Ok);
  // A yes-or-no question is answered No and a plain box Ok.
  EXPECT_EQ(ShowMessageBox(kOwner, "", "replace?", MessageButtons::YesNo), MessageAnswer::No);
  SaveDialogChoice choice;
  EXPECT_FALSE(ShowSaveDialog(kOwner, &choice));
  OpenProgressDialog(kOwner);
  EXPECT_EQ(ProgressDialogWindow(), nullptr);
  EXPECT_FALSE(PumpMessages());
  CloseProgressDialog();
  EXPECT_EQ(CreateMainWindow(nullptr, kOwner), nullptr);
  // True here, unlike the recording shell.
  EXPECT_TRUE(MainWindowThreadOk());
  EXPECT_FALSE(OfferMainWindowEvent(&owner_window));
  Beep();
  { const BusyCursor busy; }
}

// A test's fakes replace only what it names, and what was there comes back.
TEST_F(UiServicesTest, ScopedServicesReplaceWhatTheyNameAndPutEverythingBack) {
  const UiServices before = InstalledUiServices();
  RecordingShell shell;
  {
    // Only beep is named; the seams left out stay as installed.
    const ScopedUiServices services({.beep = &shell});
    const UiServices now = InstalledUiServices();
    EXPECT_EQ(&now.beep, static_cast<BeepSound*>(&shell));
    EXPECT_EQ(&now.progress, &before.progress);
    EXPECT_EQ(&now.main_window, &before.main_window);
    Beep();
  }
  // The one beep reached the shell while it was installed.
  EXPECT_EQ(shell.calls, std::vector<std::string>{"beep"});
  const UiServices after = InstalledUiServices();
  // After the scope ends, every seam is the same object as before.
  EXPECT_EQ(&after.message_boxes, &before.message_boxes);
  EXPECT_EQ(&after.progress, &before.progress);
  EXPECT_EQ(&after.save_dialog, &before.save_dialog);
  EXPECT_EQ(&after.wait_cursor, &before.wait_cursor);
  EXPECT_EQ(&after.beep, &before.beep);
  EXPECT_EQ(&after.main_window, &before.main_window);
}

}  // namespace
