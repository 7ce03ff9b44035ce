// SNAPSRC.DS: the library a DSM loads. Its one export is DS_Entry.
#include "platform/module_path.h"
#include "twain/entry.h"
#include "twain/source_state.h"
#include "ui/qt/ui_services.h"
#include "ui/rules/shell_services.h"

namespace {

// Process attach, the composition root: the windows a person sees replace the
// platform's stand-ins, and the identity is ready before the DSM's first call.
__attribute__((constructor)) void AttachSource() {
  // An exception here would unwind into the loader and end the host; a source
  // that could not attach stays unidentified instead.
  try {
    InstallShellServices(QtUiServices());
    InitSourceAtLoad(ModuleBase());
  } catch (...) {
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TW_UINT16 DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 DG,
                                                                      TW_UINT16 DAT, TW_UINT16 MSG,
                                                                      TW_MEMREF pData) {
  try {
    return SourceEntry(pOrigin, DG, DAT, MSG, pData);
  } catch (...) {
    // Nothing may unwind into the host.
    return TWRC_FAILURE;
  }
}
