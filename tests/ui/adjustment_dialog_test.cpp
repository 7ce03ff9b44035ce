// The adjustment dialog as the user meets it: built from its template, driven
// by keys and clicks, and its values reaching the next picture the host gets.
#include "twain/twain_process_state.h"
#include "ui/qt/adjustment_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/main_window_port.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "platform/qt/qt_host.h"
#include "support/test_host.h"
#include "twain/capability_table.h"
#include "twain/entry.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"
#include "camera/downloaded_fixture.h"
#include "ui/qt/hover_tracker.h"
#include "ui/qt/ui_process_state.h"
#include "ui/rules/progress_layout.h"

namespace {

// Runs `act` on the dialog once it is up, then the dialog is opened; whatever
// `act` leaves open is cancelled so that a failing test still returns.
void RunWith(QWidget* owner, std::function<void(QDialog&)> act) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ran = dialog != nullptr;
    if (dialog == nullptr) return;
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  RunAdjustmentDialog(owner);
  EXPECT_TRUE(ran) << "the dialog never came up";
}

template <typename T>
T& Find(QDialog& dialog, int id) {
  T* control = dialog.findChild<T*>(QString::number(id));
  // Nothing can be checked past a missing control, and no exception may
  // cross Qt's event loop.
  if (control == nullptr) {
    std::fprintf(stderr, "the dialog has no control %d of that kind\n", id);
    std::abort();
  }
  return *control;
}

// A click on the mark, where check boxes and radio buttons take it.
void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, button.height() / 2)); }

class AdjustmentDialogWindow : public DownloadedFixture {
 protected:
  void SetUp() override {
    DownloadedFixture::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    main_ = std::make_unique<QWidget>();
  }
  void TearDown() override {
    main_.reset();
    DownloadedFixture::TearDown();
  }
  void OfferResolution() {
    WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"PH_ZOOM4X\"=dword:00000001\n");
  }
  std::unique_ptr<QWidget> main_;
};

TEST_F(AdjustmentDialogWindow, KeysAndClicksTakeEffectAsTheCommandTableSays) {
  OfferResolution();
  RunWith(main_.get(), [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ImageProcess");
    EXPECT_EQ(d.size(), QSize(320, 236));
    EXPECT_TRUE(d.isModal());
    QSlider& brightness = Find<QSlider>(d, 101);
    QLabel& brightness_value = Find<QLabel>(d, 102);
    EXPECT_EQ(brightness_value.text(), "100");
    EXPECT_EQ(Find<QLabel>(d, 104).text(), "100");
    EXPECT_TRUE(Find<QRadioButton>(d, 107).isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, 105).isVisible());
    // OK and Default light up through the hover registry.
    QAbstractButton& ok = Find<QAbstractButton>(d, 1);
    const HoverRegistry& hover_registry = static_cast<HoverTracker*>(d.findChild<QObject*>("hover-tracker"))->registry();
    EXPECT_EQ(hover_registry.count, 2);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&ok, &enter);
    EXPECT_TRUE(IsHovered(hover_registry, &ok));

    // Effective at once, before OK.
    QTest::keyClick(&brightness, Qt::Key_End);
    EXPECT_EQ(brightness_value.text(), "200");
    EXPECT_EQ(image_adjustments.brightness, 200);
    QTest::keyClick(&brightness, Qt::Key_Home);
    QTest::keyClick(&brightness, Qt::Key_Right);
    QTest::keyClick(&brightness, Qt::Key_PageUp);
    EXPECT_EQ(brightness_value.text(), "2");
    QTest::keyClick(&Find<QSlider>(d, 103), Qt::Key_Left);
    EXPECT_EQ(Find<QLabel>(d, 104).text(), "99");
    EXPECT_EQ(image_adjustments.contrast, 99);

    Click(Find<QRadioButton>(d, 106));
    EXPECT_EQ(image_adjustments.quality, 125);
    Click(Find<QCheckBox>(d, 105));
    EXPECT_FALSE(image_adjustments.increase_resolution) << "pending until OK";

    // Default: the values and the check box as applied.
    QTest::mouseClick(&Find<QAbstractButton>(d, 108), Qt::LeftButton);
    EXPECT_EQ(brightness_value.text(), "100");
    EXPECT_EQ(brightness.value(), 100);
    EXPECT_TRUE(Find<QRadioButton>(d, 107).isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, 105).isChecked());
    EXPECT_EQ(image_adjustments.quality, 100);

    Click(Find<QCheckBox>(d, 105));
    QTest::mouseClick(&Find<QAbstractButton>(d, 1), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(hover_registry.count, 0) << "both buttons out of tracking at close";
  });
  EXPECT_TRUE(image_adjustments.increase_resolution);

  // Escape keeps the slider, drops the check box.
  RunWith(main_.get(), [](QDialog& d) {
    EXPECT_TRUE(Find<QCheckBox>(d, 105).isChecked());
    QTest::keyClick(&Find<QSlider>(d, 101), Qt::Key_End);
    Click(Find<QCheckBox>(d, 105));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 1);
  });
  EXPECT_EQ(image_adjustments.brightness, 200);
  EXPECT_TRUE(image_adjustments.increase_resolution);
}

// As on Windows, the whole control rectangle takes the click, beside the text too.
TEST_F(AdjustmentDialogWindow, RadioButtonsAndCheckBoxTakeClicksBesideTheirText) {
  OfferResolution();
  RunWith(main_.get(), [](QDialog& d) {
    for (int id : {106, 107, 105}) {
      QAbstractButton& button = Find<QAbstractButton>(d, id);
      const QPoint beside(button.width() - 2, button.height() / 2);
      ASSERT_GT(beside.x(), 22 + button.fontMetrics().horizontalAdvance(button.text())) << id << " is all text";
      QTest::mouseClick(&button, Qt::LeftButton, {}, beside);
      EXPECT_TRUE(button.isChecked()) << id;
      if (id != 105) {
        EXPECT_EQ(image_adjustments.quality, id == 106 ? 125 : 100) << id;
      }
    }
  });
}

TEST_F(AdjustmentDialogWindow, HidesTheCheckBoxWithoutTheOfferAndSpeaksTheLanguage) {
  language_state.language_offset = 3000;
  RunWith(main_.get(), [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("影像处理"));
    EXPECT_FALSE(Find<QCheckBox>(d, 105).isVisible());
    EXPECT_EQ(Find<QRadioButton>(d, 106).text(), QString::fromUtf8("优质模式"));
    EXPECT_EQ(Find<QAbstractButton>(d, 108).text(), QString::fromUtf8("默认值"));
    // Blue text; the buttons are one frame of the strip.
    EXPECT_EQ(Find<QLabel>(d, 102).palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(Find<QAbstractButton>(d, 1).size(), QSize(72, 36));
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_FALSE(image_adjustments.increase_resolution);
}

// The end-to-end path: a brightness set in the dialog reaches the picture the
// host receives next.
class AdjustedTransfer : public DownloadedFixture {
 protected:
  void SetUp() override {
    DownloadedFixture::SetUp();
    ResetTwainProcessState();
    ResetUiProcessState();
  }
  void TearDown() override {
    if (source_state.main_window != nullptr) {
      ReleaseMainWindow();
      DestroyMainWindow(source_state.main_window);
    }
    CloseProgressDialog();
    ResetTwainProcessState();
    DownloadedFixture::TearDown();
  }
  TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return SourceEntry(&host_.app, dg, dat, msg, data);
  }
  // The mean of every colour byte of the next picture the host fetches.
  double NextPictureMean() {
    EXPECT_EQ(StartTransferBatch(), 1);
    TW_HANDLE native = nullptr;
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &native), TWRC_XFERDONE);
    if (native == nullptr) return 0;
    const auto* bytes = static_cast<const uint8_t*>(native);
    const std::size_t size = BlockSize(native);
    double sum = 0;
    for (std::size_t i = 40; i < size; ++i) sum += bytes[i];
    FreeBlock(native);
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    return sum / static_cast<double>(size - 40);
  }
  TestHost host_;
};

TEST_F(AdjustedTransfer, BrightnessSetInTheDialogBrightensTheNextTransfer) {
  TW_IDENTITY self{};
  self.Id = 2;
  ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
  TW_USERINTERFACE ui{1, 0, nullptr};
  ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  // Into the store the window made, as its download button would.
  Download({MakePhoto(320, 240, 11)});
  const double before = NextPictureMean();

  RunWith(TrustedWidget(source_state.main_window), [](QDialog& d) {
    QSlider& brightness = Find<QSlider>(d, 101);
    for (int i = 0; i < 50; ++i) QTest::keyClick(&brightness, Qt::Key_Right);
    EXPECT_EQ(Find<QLabel>(d, 102).text(), "150");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(image_adjustments.brightness, 150);
  const double after = NextPictureMean();
  EXPECT_GT(after, before + 10) << before << " -> " << after;
}

}  // namespace
