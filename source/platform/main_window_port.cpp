#include "platform/main_window_port.h"

namespace {

MainWindowPort* main_window_port = nullptr;

}  // namespace

void InstallMainWindowPort(MainWindowPort* port) { main_window_port = port; }

void* CreateMainWindow(void* instance, void* parent) {
  return main_window_port != nullptr ? main_window_port->Create(instance, parent) : nullptr;
}

void ReleaseMainWindow() {
  if (main_window_port != nullptr) main_window_port->Release();
}

void ShowMainWindow(void* window) {
  if (main_window_port != nullptr) main_window_port->Show(window);
}

void DestroyMainWindow(void* window) {
  if (main_window_port != nullptr) main_window_port->Destroy(window);
}

// Without a window there is nothing a thread could touch wrongly.
bool MainWindowThreadOk() { return main_window_port == nullptr || main_window_port->ThreadOk(); }

void SendMainWindowCancel() {
  if (main_window_port != nullptr) main_window_port->SendCancel();
}

bool OfferMainWindowEvent(void* host_event) {
  return main_window_port != nullptr && main_window_port->OfferEvent(host_event);
}
