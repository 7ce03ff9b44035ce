#include "platform/main_window_port.h"

#include "platform/ui_services.h"

void* CreateMainWindow(void* instance, void* parent) {
  return InstalledUiServices().main_window.Create(instance, parent);
}

void ReleaseMainWindow() { InstalledUiServices().main_window.Release(); }

void ShowMainWindow(void* window) { InstalledUiServices().main_window.Show(window); }

void DestroyMainWindow(void* window) { InstalledUiServices().main_window.Destroy(window); }

bool MainWindowThreadOk() { return InstalledUiServices().main_window.ThreadOk(); }

void SendMainWindowCancel() { InstalledUiServices().main_window.SendCancel(); }

bool OfferMainWindowEvent(void* host_event) { return InstalledUiServices().main_window.OfferEvent(host_event); }
