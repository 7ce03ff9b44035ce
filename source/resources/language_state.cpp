/*
 * Holds the one language state; a reset restores offset 0, English.
 */
#include "resources/language_state.h"

LanguageState language_state;

void ResetLanguageState() { language_state = LanguageState{}; }
