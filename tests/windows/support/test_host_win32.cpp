// The Windows side of the test host: the built SNAPSRC.DS loaded with
// LoadLibrary and kept loaded (as the Linux source stays loaded), and the
// built DSM beside it relaying the source's notifications.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/test_host_platform.h"

namespace {

constexpr const char* kDsmName = sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL";

template <typename Proc>
Proc LoadEntry(const std::string& path, const char* name) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    ADD_FAILURE() << "cannot load " << path << ": error " << GetLastError();
    return nullptr;
  }
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

const char kNullDevice[] = "NUL";

DSENTRYPROC LoadBuiltSource() {
  static DSENTRYPROC entry = LoadEntry<DSENTRYPROC>(SNAPSRC_BIN_DIR "/SNAPSRC.DS", "DS_Entry");
  return entry;
}

void RegisterWithBuiltDsm(TW_IDENTITY* app, TW_CALLBACKPROC callback) {
  const std::string dsm_path = std::string(SNAPSRC_BIN_DIR) + "/" + kDsmName;
  static DSMENTRYPROC dsm = LoadEntry<DSMENTRYPROC>(dsm_path, "DSM_Entry");
  ASSERT_NE(dsm, nullptr);
  // The source notifies the DSM it is given by path; the test host talks to
  // the source itself.
  _putenv_s("SNAPSRC_DSM", dsm_path.c_str());
  TW_IDENTITY manager_app = *app;
  dsm(&manager_app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr);
  TW_CALLBACK registration{reinterpret_cast<TW_MEMREF>(callback), 0, 0};
  dsm(&manager_app, nullptr, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &registration);
}

// An empty value removes the variable; _putenv_s changes the C runtime's copy
// and the process environment together, so the source's DLL sees it too.
void SetTestEnvironment(const char* name, const char* value) { _putenv_s(name, value != nullptr ? value : ""); }

