/*
 * Sends one DG_CONTROL / DAT_NULL message from origin to destination through the data source
 * manager, loading its library just for the call and freeing it after.
 */
#include "platform/dsm_link.h"

#include <windows.h>

#include <cstdlib>

namespace {

// 64-bit Windows has no TWAIN_32.DLL; its DSM is TWAINDSM.DLL.
constexpr const char* kDsmName = sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL";

}  // namespace

void SendDsmNotification(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT16 msg) {
  const char* name = std::getenv("SNAPSRC_DSM");
  // An unset or empty SNAPSRC_DSM falls back to the DSM name for this build's pointer size.
  if (name == nullptr || *name == '\0') name = kDsmName;
  HMODULE library = LoadLibraryA(name);
  if (library == nullptr) return;
  if (auto entry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(library, "DSM_Entry")))) {
    entry(origin, destination, DG_CONTROL, DAT_NULL, msg, nullptr);
  }
  FreeLibrary(library);
}
