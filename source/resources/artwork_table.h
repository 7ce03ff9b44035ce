#include "ui/resources/artwork_table.h"  // SHIM
