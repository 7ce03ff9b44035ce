#include "ui/resources/strings.h"  // SHIM
