#include "ui/resources/language.h"  // SHIM
