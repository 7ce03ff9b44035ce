#include "ui/progress.h" // SHIM
