// The owner-drawn picture buttons, drawn for WM_DRAWITEM by the main window
// (four-frame strips 410..417) and the adjustment dialog (three-frame strip
// 402, with the button's text on it). One frame of the strip, chosen by the
// rules from the item's state, blended over what the parent shows beneath.
#pragma once

#include <windows.h>

enum class StripButtonKind {
  kPicture,   // four frames (normal, hover, pressed, disabled); the text is never drawn
  kLabelled,  // three frames (normal, hover, pressed), nothing when disabled; the text centred in white
};

// Draws `item` (a button's WM_DRAWITEM) from `strip`, a 32-bit premultiplied
// bitmap from LoadArtBitmap; `hovered` comes from the window's hover
// registry. The parent paints the background first (WM_ERASEBKGND into the
// button's part of an off-screen copy), so round buttons sit on the skin or
// the pattern. True when the request was answered: also for a disabled
// labelled button, which shows nothing; false for a strip it cannot use.
bool DrawPictureButton(const DRAWITEMSTRUCT& item, HBITMAP strip, StripButtonKind kind, bool hovered);
