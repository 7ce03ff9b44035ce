// SNAPSRC.DS on Windows: the DLL a DSM loads. Its one export is DS_Entry.
#include <windows.h>

#include "twain/entry.h"
#include "twain/source_state.h"
#include "ui/rules/shell_services.h"
#include "ui/win32/ui_services.h"

// Process attach, the composition root: the windows a person sees replace the
// platform's stand-ins, and the identity is ready before the DSM's first
// call. A null instance fails the load.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  if (instance == nullptr) return FALSE;
  DisableThreadLibraryCalls(instance);
  InstallShellServices(Win32UiServices());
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
