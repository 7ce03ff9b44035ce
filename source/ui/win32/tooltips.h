// The main window's tooltips: a common-controls tooltip window with every
// child control as a tool whose text is asked for when shown, and a message
// hook on the host's thread that relays the pointer messages of those
// controls to it (also those a long command's pump takes from the queue).
#pragma once

#include <windows.h>

#include <string>

// Makes the tooltip window owned by `main_window` and registers every child
// control of it; null when the common controls could not make one.
HWND CreateMainWindowTooltips(HWND main_window);

// Removes the relay and destroys the tooltip window.
void DestroyMainWindowTooltips(HWND main_window, HWND tooltips);

// Fills the tooltip's text request (TTN_GETDISPINFOW) of a tool of the main
// window with `text` (UTF-8, lines separated by "\n"); `storage` keeps the
// wide text alive while the tooltip shows it.
void AnswerTooltipText(NMHDR* request, const std::string& text, std::wstring* storage);
// The same for a TTN_GETDISPINFOA request, in the host's code page.
void AnswerTooltipTextAnsi(NMHDR* request, const std::string& text, std::string* storage);
