#include "ui/resources/language_state.h"  // SHIM
