#include "ui/resources/dialog_templates.h"  // SHIM
