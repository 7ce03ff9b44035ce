// plugwatch.exe: starts the camera's launcher each time the camera is plugged
// in; "plugwatch exit" stops the running copy.
#include <windows.h>

#include "monitor/usb_devices.h"
#include "monitor/win32/plugwatch_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_text, int) {
  return RunPlugwatch(command_text != nullptr ? command_text : "", FindUsbDevice);
}
