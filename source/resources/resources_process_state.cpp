/*
 * Resetting this library's process state means resetting the language state.
 */
#include "resources/resources_process_state.h"

#include "resources/language_state.h"

void ResetResourcesProcessState() { ResetLanguageState(); }
