// The Linux side of the test host: dlopen of the built source and DSM.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/test_host.h"
#include "support/test_host_platform.h"

const char kNullDevice[] = "/dev/null";

DSENTRYPROC LoadBuiltSource() {
  // The lambda runs once per process, so a load failure is reported once and later calls get a
  // null entry.
  static DSENTRYPROC entry = [] {
    void* library = dlopen(SNAPSRC_BIN_DIR "/SNAPSRC.DS", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      ADD_FAILURE() << "cannot load SNAPSRC.DS: " << dlerror();
      return DSENTRYPROC{};
    }
    // Null when the library lacks DS_Entry.
    return reinterpret_cast<DSENTRYPROC>(dlsym(library, "DS_Entry"));
  }();
  return entry;
}

void RegisterWithBuiltDsm(TW_IDENTITY* app, TW_CALLBACKPROC callback) {
  static DSMENTRYPROC dsm = [] {
    void* library = dlopen(SNAPSRC_BIN_DIR "/libtwaindsm.so.2", RTLD_NOW);
    return library ? reinterpret_cast<DSMENTRYPROC>(dlsym(library, "DSM_Entry")) : DSMENTRYPROC{};
  }();
  // In a void function this ends the registration early and fails the current test.
  ASSERT_NE(dsm, nullptr);
  // The test host talks to the source itself; the DSM only relays notifications.
  setenv("TWAINDSM_SOURCE", SNAPSRC_BIN_DIR "/SNAPSRC.DS", 1);
  // The DSM works on a copy, so whatever it writes into the identity leaves the host's app
  // untouched.
  TW_IDENTITY manager_app = *app;
  dsm(&manager_app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr);
  TW_CALLBACK registration{reinterpret_cast<TW_MEMREF>(callback), 0, 0};
  dsm(&manager_app, nullptr, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &registration);
}

void SetTestEnvironment(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

std::string ProbeLoadTimeProductName(const std::string& registry_path) {
  // The registry path reaches only the child process, set through the shell's variable prefix.
  std::string command = "SNAPSRC_REGISTRY='" + registry_path + "' " SNAPSRC_BIN_DIR "/identity_probe";
  FILE* pipe = popen(command.c_str(), "r");
  // A probe that cannot load the source prints nothing and yields "".
  if (pipe == nullptr) return "<probe failed>";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  // Drops the newline puts added: "<unterminated>\n" becomes "<unterminated>".
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
