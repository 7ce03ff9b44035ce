// SNAPSRC.DS on Windows: the DLL a DSM loads. Its one export is DS_Entry.
#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32/message_box_win32.h"
#include "twain/entry.h"
#include "twain/source_error.h"
#include "twain/source_state.h"
#include "ui/rules/camera_messages.h"

namespace {

Win32MessageBoxes message_boxes;

}  // namespace

// Process attach, the composition root: the system's message boxes, the TWAIN
// core's error box as the window layer words it, and the identity ready before
// the DSM's first call. A null instance fails the load.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  if (instance == nullptr) return FALSE;
  DisableThreadLibraryCalls(instance);
  InstallMessageBoxUi(&message_boxes);
  InstallSourceErrorTeller(TellSourceError);
  InitSourceAtLoad(instance);
  return TRUE;
}

extern "C" TW_UINT16 TW_CALLINGSTYLE DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                                             TW_MEMREF pData) {
  try {
    return SourceEntry(pOrigin, DG, DAT, MSG, pData);
  } catch (...) {
    // Nothing may unwind into the host.
    return TWRC_FAILURE;
  }
}
