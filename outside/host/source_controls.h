// The controls of the source's window that a person clicks, by the ids the
// window gives them. Where they are is read from the window itself when the
// script runs, never taken from the source's headers: the host shares only
// the public ABI with the source, and reading the live window also proves
// that what is clicked is what is drawn.
#pragma once

inline constexpr int kFirstCellId = 110;  // 110..118, the nine cells of a page
inline constexpr int kCellCount = 9;
inline constexpr int kDownloadId = 120;
inline constexpr int kPreviousPageId = 121;
inline constexpr int kNextPageId = 122;
inline constexpr int kTransferId = 123;
inline constexpr int kCloseId = 124;
inline constexpr int kSelectAllId = 125;
inline constexpr int kEditImageId = 126;
inline constexpr int kSaveId = 127;
inline constexpr int kPageCounterId = 129;
inline constexpr int kSelectionCounterId = 131;
