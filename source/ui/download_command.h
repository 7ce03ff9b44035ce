#include "ui/busy_cursor.h" // SHIM
