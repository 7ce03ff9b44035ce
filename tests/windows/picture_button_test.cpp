// The picture buttons drawn the way WM_DRAWITEM asks, into a memory surface,
// for every state: the frame the rules choose, blended over what the parent
// paints beneath, against the pictures' own pixels read from the art folder.
// The program carries the source's resources itself (snapsrc.rc), so the
// loaders read them exactly as they do inside SNAPSRC.DS.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/artwork_table.h"
#include "ui/win32/picture_button.h"
#include "ui/win32/resource_art.h"
#include "windows_art_files.h"

namespace {

// The parent paints stripes one pixel wide in sixteen colours with a pattern
// brush, so a background copied from the wrong place, or a pattern that
// starts at the button instead of the parent, shows.
constexpr int kStripes = 16, kParentWidth = 160, kButtonLeft = 50, kButtonTop = 7;

// Each of the sixteen stripe columns gets its own colour: red climbs by 16 a step, green falls by
// 9, and blue alternates with the column's parity. For example, column 3 is RGB(48, 228, 200), and
// column 50 (50 mod 16 = 2) is RGB(32, 237, 40).
COLORREF StripeColour(int x) { return RGB(16 * (x % kStripes), 255 - 9 * (x % kStripes), (x % kStripes) % 2 ? 200 : 40); }
// The colour the tests expect beneath parent column x, assuming the sixteen-pixel pattern repeats
// from the parent's left edge.
COLORREF ParentColourAt(int x) { return StripeColour(x); }

// Builds a 16 by 1, 32-bit DIB holding one pixel per stripe and makes a pattern brush from it, so
// one fill paints every column in its stripe colour.
HBRUSH StripeBrush() {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kStripes, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP stripes = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  for (int x = 0; x < kStripes; ++x) {
    const COLORREF c = StripeColour(x);
    // A 32-bit DIB pixel is stored as the bytes blue, green, red, unused, so red belongs in bits
    // 16 to 23. COLORREF keeps red in its low byte, so each channel is moved rather than the value
    // copied.
    static_cast<uint32_t*>(bits)[x] = static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  }
  HBRUSH brush = CreatePatternBrush(stripes);
  DeleteObject(stripes);
  return brush;
}

// Only the erase is handled: the stripes are the whole of what the parent paints, and everything
// else goes to the default procedure.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    HBRUSH brush = StripeBrush();
    // The fill covers the full 160 by 100 window that SetUp creates.
    const RECT area = {0, 0, kParentWidth, 100};
    FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
    DeleteObject(brush);
    // Returning nonzero reports the background as erased.
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A straight-alpha picture from the art folder, read field by field.
struct Straight {
  // Width and height stay 0 when ReadArt fails, which the test's width check catches.
  int width = 0, height = 0;
  // One 0xAARRGGBB value per pixel, row-major with the top row first.
  std::vector<uint32_t> argb;
  // Row-major lookup: index y times width plus x.
  uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Parses a 32-bit BMP file by hand. On any failure it returns an empty picture, so no partial
// result reaches the comparison.
Straight ReadArt(const ArtworkEntry& entry) {
  Straight picture;
  const std::string path = SNAPSRC_SOURCE_DIR "/source/resources/art/" + WindowsArtFile(entry);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  std::fseek(file, 0, SEEK_END);
  // ftell yields -1 on error; clamping it to 0 keeps that from becoming a huge unsigned size.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max(0L, std::ftell(file))));
  std::fseek(file, 0, SEEK_SET);
  const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!read) return picture;
  // Reads a little-endian 32-bit field at the given byte offset.
  const auto le = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  // 54 bytes are the 14-byte file header plus the 40-byte info header; bytes 28 and 29 hold the
  // bit count, which must be 32.
  if (bytes.size() < 54 || (bytes[28] | bytes[29] << 8) != 32) return picture;
  // Width sits at byte 18, height at 22 and the pixel data offset at 10. The height is taken as
  // positive, so the data is bottom-up.
  picture.width = le(18);
  picture.height = le(22);
  const std::size_t offset = static_cast<std::size_t>(le(10));
  // The data must hold 4 bytes per pixel past the offset; for example, 208 by 52 needs 43264
  // bytes.
  if (bytes.size() < offset + 4u * picture.width * picture.height) return {};
  picture.argb.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Rows are stored bottom-up.
      picture.argb[static_cast<std::size_t>(y) * picture.width + x] =
          static_cast<uint32_t>(le(offset + 4u * ((picture.height - 1 - y) * picture.width + x)));
    }
  }
  return picture;
}

// Every test gets a fresh, hidden popup parent that paints the stripes. From the second SetUp on,
// RegisterClassW fails because the class already exists, and its result is not checked, so
// CreateWindowW still finds the class.
class PictureButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = ParentProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"PictureButtonTestParent";
    RegisterClassW(&window_class);
    // The parent has the same 160 by 100 size that ParentProc fills, at the screen origin. It is
    // never shown.
    parent_ = CreateWindowW(L"PictureButtonTestParent", L"", WS_POPUP, 0, 0, kParentWidth, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  // Destroying the parent also destroys any child button still attached to it.
  void TearDown() override { DestroyWindow(parent_); }

  // Draws a button of `width` x `height` in `state` into a 32-bit surface
  // prefilled with a colour nothing draws, and returns its pixels.
  std::vector<uint32_t> Draw(HBITMAP strip, StripButtonKind kind, int width, int height, UINT state, bool hovered,
                             const wchar_t* text, bool* answered) {
    // The button sits at kButtonLeft, kButtonTop inside the striped parent, so what lies beneath
    // its column x is parent column 50 + x, as WorstMiss assumes.
    HWND button = CreateWindowW(L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kButtonLeft, kButtonTop, width,
                                height, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    BITMAPINFO info = {};
    // A negative height makes the DIB top-down, so pixels[y * width + x] is row y from the top,
    // the same layout as Straight.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    auto* pixels = static_cast<uint32_t*>(bits);
    // Any pixel still holding this fill was untouched by the draw, which the disabled labelled
    // case checks for every pixel.
    std::fill(pixels, pixels + width * height, 0x00123456u);
    // The fields in order are control type, control ID 1, item 0, whole-item action, the state
    // under test, the button, the memory DC and the full client rectangle, with no item data.
    DRAWITEMSTRUCT item = {ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, state, button, dc, RECT{0, 0, width, height}, 0};
    *answered = DrawPictureButton(item, strip, kind, hovered);
    // GDI may batch drawing calls, so they are flushed before the DIB's bits are read directly.
    GdiFlush();
    // The pixels are copied out before the surface is released below.
    std::vector<uint32_t> drawn(pixels, pixels + width * height);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);
    // Each call makes and destroys its own button, so the text of one draw never carries into the
    // next.
    DestroyWindow(button);
    return drawn;
  }

  HWND parent_ = nullptr;
};

// The frame over the parent's colour, as "over" composition defines it.
int WorstMiss(const std::vector<uint32_t>& drawn, const Straight& art, int frame, int width, int height) {
  // Returns the largest difference over every pixel and colour channel, where 0 is an exact match.
  int worst = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The frames of a strip lie side by side, so frame f of a button w wide starts at column f *
      // w; for example, frame 2 of a 52-wide button starts at column 104.
      const uint32_t src = art.At(frame * width + x, y);
      const int alpha = static_cast<int>(src >> 24);
      // Button column 0 lies over parent column 50, which is stripe 2.
      const COLORREF beneath = ParentColourAt(kButtonLeft + x);
      // The channels are listed blue, green, red so that entry c matches byte c of a DIB pixel.
      const int under[3] = {GetBValue(beneath), GetGValue(beneath), GetRValue(beneath)};
      for (int c = 0; c < 3; ++c) {
        const int colour = static_cast<int>(src >> (8 * c) & 0xFF);
        // Straight-alpha "over", rounded to nearest. For example, colour 200 at alpha 128 over 40
        // gives (25600 + 5080 + 127) / 255 = 120.
        const int want = (colour * alpha + under[c] * (255 - alpha) + 127) / 255;
        const int got = static_cast<int>(drawn[static_cast<std::size_t>(y) * width + x] >> (8 * c) & 0xFF);
        worst = std::max(worst, std::abs(got - want));
      }
    }
  }
  return worst;
}

// Each button strip is drawn in every case and compared with its frame as read from the art
// folder.
TEST_F(PictureButtons, EveryStateDrawsItsFrameOverTheParent) {
  const struct {
    UINT state;
    bool hovered;
    int four_frame;   // frame of a picture button
    int three_frame;  // frame of a labelled button; -1 draws nothing
  } cases[] = {
      {0, false, 0, 0},
      {0, true, 1, 1},
      {ODS_SELECTED, true, 2, 2},
      {ODS_DISABLED, true, 3, -1},  // disabled wins over hovered
      {ODS_SELECTED | ODS_DISABLED, false, 2, 2},  // pressed wins over everything
  };
  // The strips tested are the dialog strip and every entry numbered from kFirstButtonStrip up.
  for (const ArtworkEntry& entry : kArtwork) {
    if (entry.id != kDialogButtonStrip && entry.id < kFirstButtonStrip) continue;
    SCOPED_TRACE(entry.id);
    const Straight art = ReadArt(entry);
    // An empty or unreadable art file stops this strip here instead of failing inside WorstMiss.
    ASSERT_EQ(art.width, entry.width);
    HBITMAP strip = LoadArtBitmap(entry.id);
    ASSERT_NE(strip, nullptr);
    // Three-frame strips are labelled buttons; any other frame count is treated as a picture
    // button.
    const StripButtonKind kind = entry.frames == 3 ? StripButtonKind::kLabelled : StripButtonKind::kPicture;
    // One frame's width; for example, a 208-wide strip with 4 frames gives a 52-wide button.
    const int width = entry.width / entry.frames;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << c.state << (c.hovered ? " hovered" : ""));
      bool answered = false;
      // With no text, only the frame reaches the surface.
      const std::vector<uint32_t> drawn = Draw(strip, kind, width, entry.height, c.state, c.hovered, L"", &answered);
      EXPECT_TRUE(answered);
      const int frame = kind == StripButtonKind::kLabelled ? c.three_frame : c.four_frame;
      // A frame of -1 means the disabled labelled button must leave every pixel at the fill
      // colour.
      if (frame < 0) {
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0x00123456u), std::ptrdiff_t(drawn.size()));
        continue;
      }
      // A tolerance of 2 absorbs rounding differences between this premultiplied-free formula and
      // the drawing.
      EXPECT_LE(WorstMiss(drawn, art, frame, width, entry.height), 2);
    }
    // The test owns the strip it loaded, and releases it once all of its cases are done.
    DeleteObject(strip);
  }
}

TEST_F(PictureButtons, LabelledButtonsCarryTheirTextInWhiteAndPictureButtonsNone) {
  HBITMAP dialog_strip = LoadArtBitmap(kDialogButtonStrip);
  HBITMAP download = LoadArtBitmap(kFirstButtonStrip);
  ASSERT_NE(dialog_strip, nullptr);
  ASSERT_NE(download, nullptr);
  bool answered = false;
  // The same 72 by 36 labelled button is drawn without and then with text, so the pixels that
  // differ are the ones the text changed.
  const auto bare = Draw(dialog_strip, StripButtonKind::kLabelled, 72, 36, 0, false, L"", &answered);
  const auto labelled = Draw(dialog_strip, StripButtonKind::kLabelled, 72, 36, 0, false, L"OK", &answered);
  int whiter = 0, elsewhere = 0;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    if (bare[i] == labelled[i]) continue;
    // Converts the flat index back to a column and row of the 72-wide surface.
    const int x = static_cast<int>(i % 72), y = static_cast<int>(i / 72);
    // The central box is columns 19 to 53 and rows 7 to 29.
    const bool central = x > 18 && x < 54 && y > 6 && y < 30;
    const uint32_t p = labelled[i];
    // A changed central pixel counts as whiter when all three of its channels are at least 0xC0.
    if (central && (p & 0xFF) >= 0xC0 && (p >> 8 & 0xFF) >= 0xC0 && (p >> 16 & 0xFF) >= 0xC0) ++whiter;
    if (!central) ++elsewhere;
  }
  EXPECT_GT(whiter, 10);
  // Text must change nothing outside the central box.
  EXPECT_EQ(elsewhere, 0);
  // A picture button draws the same pixels whether or not it has text.
  EXPECT_EQ(Draw(download, StripButtonKind::kPicture, 52, 52, 0, false, L"Download", &answered),
            Draw(download, StripButtonKind::kPicture, 52, 52, 0, false, L"", &answered));
  // A strip that is no 32-bit picture is refused, not drawn.
  HBITMAP pattern = LoadArtBitmap(kPatternBitmap);
  // The 25 by 25 size only gives the draw a surface; the test checks only the answer.
  Draw(pattern, StripButtonKind::kPicture, 25, 25, 0, false, L"", &answered);
  EXPECT_FALSE(answered);
  DeleteObject(pattern);
  DeleteObject(download);
  DeleteObject(dialog_strip);
}

TEST(ResourceArt, LoadersReadTheModulesOwnResources) {
  // The loaders read from the module handle, which here is the test program itself.
  EXPECT_EQ(SourceModule(), GetModuleHandleW(nullptr));  // this program carries them here
  for (const ArtworkEntry& entry : kArtwork) {
    SCOPED_TRACE(entry.id);
    HBITMAP bitmap = LoadArtBitmap(entry.id);
    // These two entries are a cursor and an icon, so the bitmap loader gives nothing for them.
    if (entry.id == kHandCursor || entry.id == kProgressIcon) {
      EXPECT_EQ(bitmap, nullptr);
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section;
    // A full DIBSECTION back from GetObjectW shows the bitmap is a DIB section whose bits can be
    // read.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, entry.width);
    if (entry.format == ArtworkFormat::kAlpha) {
      // Premultiplied: no colour exceeds its alpha.
      const auto* pixel = static_cast<const uint8_t*>(section.dsBm.bmBits);
      int over = 0;
      // Each pixel is stored as blue, green, red, alpha. The count grows for any pixel with a
      // colour byte above its alpha, so row order does not matter.
      for (int i = 0; i < entry.width * entry.height; ++i, pixel += 4) {
        over += pixel[0] > pixel[3] || pixel[1] > pixel[3] || pixel[2] > pixel[3];
      }
      EXPECT_EQ(over, 0);
    }
    DeleteObject(bitmap);
  }
  // An id with no artwork yields no bitmap.
  EXPECT_EQ(LoadArtBitmap(999), nullptr);
  HCURSOR hand = LoadHandCursor();
  EXPECT_NE(hand, nullptr);
  EXPECT_EQ(LoadHandCursor(), hand);  // shared, one for the module
  // The icon is requested at 16 pixels and destroyed once the test has checked it exists.
  HICON icon = LoadArtIcon(16);
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
}

}  // namespace
