// The source's dialogs made from their templates by the dialog manager, then
// put at their table's pixels: the same places on every system and in every
// language, whatever the fonts' base units make of the dialog units.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "resources/dialog_templates.h"
#include "resources/strings.h"
#include "ui/win32/dialog_layout.h"
#include "ui/win32/resource_art.h"

namespace {

// Answers TRUE only to WM_INITDIALOG, so the dialog manager sets the default focus; every other
// message goes unhandled.
INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The control's screen rectangle mapped into the dialog's client coordinates; the RECT is passed
// as two POINTs so both corners are converted.
RECT ClientPlace(HWND dialog, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST(DialogLayout, PixelTemplatesLandOnTheirTablesPixelsInEveryLanguage) {
  InitCommonControls();
  for (const DialogTemplate& table : kDialogTemplates) {
    for (int offset : {kLanguageEnglish, kLanguageTraditionalChinese, kLanguageSimplifiedChinese}) {
      // Every table is tried at the first offset; any other offset is tried only for tables made
      // per language.
      if (offset != 0 && !table.per_language) continue;
      SCOPED_TRACE(table.id + offset);
      HWND dialog = CreateDialogParamW(SourceModule(), MAKEINTRESOURCEW(table.id + offset), nullptr, QuietDialog, 0);
      ASSERT_NE(dialog, nullptr);
      // Taken before placing so a table in dialog units can be checked to have left the size
      // unchanged.
      RECT before;
      GetClientRect(dialog, &before);
      ASSERT_TRUE(PlaceDialogControls(dialog, table));
      RECT client;
      GetClientRect(dialog, &client);
      if (table.dialog_units) {
        // Following its font, the dialog keeps what the dialog manager made.
        EXPECT_TRUE(EqualRect(&client, &before));
        DestroyWindow(dialog);
        continue;
      }
      // The client rectangle starts at 0,0, so right and bottom are the client's width and height
      // in pixels.
      EXPECT_EQ(client.right, table.width);
      EXPECT_EQ(client.bottom, table.height);
      int i = 0;
      // Children are walked in window order and matched to the table's controls by index; the
      // count is checked afterwards, so a missing or extra control fails.
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT), ++i) {
        const ControlRect& want = table.controls[static_cast<std::size_t>(i)].rect;
        const RECT got = ClientPlace(dialog, child);
        EXPECT_EQ(got.left, want.left) << i;
        EXPECT_EQ(got.top, want.top) << i;
        EXPECT_EQ(got.right - got.left, want.width) << i;
        EXPECT_EQ(got.bottom - got.top, want.height) << i;
      }
      EXPECT_EQ(i, static_cast<int>(table.controls.size()));
      DestroyWindow(dialog);
    }
  }
}

TEST(DialogLayout, ADialogThatIsNotTheTablesIsLeftAlone) {
  HWND dialog = CreateDialogParamW(SourceModule(), MAKEINTRESOURCEW(kAdjustDialogTemplate), nullptr, QuietDialog, 0);
  ASSERT_NE(dialog, nullptr);
  RECT before;
  GetWindowRect(dialog, &before);
  // A template that does not match the dialog makes placing fail and leaves the window's rectangle
  // as it was; a null dialog fails too.
  EXPECT_FALSE(PlaceDialogControls(dialog, *FindDialogTemplate(kMainWindowTemplate, nullptr)));
  RECT after;
  GetWindowRect(dialog, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_FALSE(PlaceDialogControls(nullptr, *FindDialogTemplate(kMainWindowTemplate, nullptr)));
  DestroyWindow(dialog);
}

}  // namespace
