/*
 * Forwards each main-window call from the TWAIN core to the window port of the installed UI
 * services, so the core never meets a toolkit. Each function is a single delegation and keeps no
 * state of its own.
 */
#include "platform/main_window_port.h"

#include "platform/ui_services.h"

WindowRef CreateMainWindow(void* instance, WindowRef parent) {
  return InstalledUiServices().main_window.Create(instance, parent);
}

void ReleaseMainWindow() { InstalledUiServices().main_window.Release(); }

void ShowMainWindow(WindowRef window) { InstalledUiServices().main_window.Show(window); }

void DestroyMainWindow(WindowRef window) { InstalledUiServices().main_window.Destroy(window); }

bool MainWindowThreadOk() { return InstalledUiServices().main_window.ThreadOk(); }

void SendMainWindowCancel() { InstalledUiServices().main_window.SendCancel(); }

bool OfferMainWindowEvent(void* host_event) { return InstalledUiServices().main_window.OfferEvent(host_event); }
