/*
 * Installs the UI services, then registers TellSourceError to report the source's errors.
 */
#include "ui/rules/shell_services.h"

#include "twain/source_error.h"
#include "ui/rules/camera_messages.h"

void InstallShellServices(const UiServices& services) {
  InstallUiServices(services);
  InstallSourceErrorTeller(TellSourceError);
}
