#include "ui/resources/skin_region.h"  // SHIM
