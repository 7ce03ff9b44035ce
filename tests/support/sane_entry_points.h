// The backend's entry points as a frontend's loader finds them by name. The
// backend exports them without a header of its own; tests and the fuzz target
// that call them in-process declare them from here.
#pragma once

#include <sane/sane.h>

extern "C" {
SANE_Status sane_snapsrc_init(SANE_Int* version_code, SANE_Auth_Callback authorize);
void sane_snapsrc_exit(void);
SANE_Status sane_snapsrc_get_devices(const SANE_Device*** device_list, SANE_Bool local_only);
SANE_Status sane_snapsrc_open(SANE_String_Const name, SANE_Handle* handle);
void sane_snapsrc_close(SANE_Handle handle);
const SANE_Option_Descriptor* sane_snapsrc_get_option_descriptor(SANE_Handle handle, SANE_Int option);
SANE_Status sane_snapsrc_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                        SANE_Int* info);
SANE_Status sane_snapsrc_get_parameters(SANE_Handle handle, SANE_Parameters* params);
SANE_Status sane_snapsrc_start(SANE_Handle handle);
SANE_Status sane_snapsrc_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length);
void sane_snapsrc_cancel(SANE_Handle handle);
SANE_Status sane_snapsrc_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking);
SANE_Status sane_snapsrc_get_select_fd(SANE_Handle handle, SANE_Int* fd);
}
