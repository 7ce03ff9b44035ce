/* What the two camera doubles agree on between themselves: the device the
 * driver creates, and the one request of their own with which the capture
 * filter tells the driver where the caller sees the block buffer. A real
 * camera's filter and driver have such a private arrangement too; the source
 * never sees it. Plain C: the driver is built without the C++ library. */
#ifndef KSCAM_LINK_H
#define KSCAM_LINK_H

#include <stdint.h>

/* \Device\KsCam0 with the link \DosDevices\KsCam0, opened as \\.\KsCam0. */
#define KSCAM_DEVICE_NAME L"\\Device\\KsCam0"
#define KSCAM_LINK_NAME L"\\DosDevices\\KsCam0"
#define KSCAM_USER_PATH L"\\\\.\\KsCam0"

/* The driver's service, and the value under its Parameters key that names
 * the loopback port of the camera behind it (read at every open, so a test
 * may put another camera there without restarting the driver). */
#define KSCAM_SERVICE_NAME L"kscam"
#define KSCAM_PORT_VALUE L"CameraPort"

/* CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS). */
#define KSCAM_IOCTL_ATTACH 0x00222000u

/* The block buffer: a section of this size, named by the filter, mapped in
 * the caller below 4 GB (the reply's address word is 32 bits wide). */
#define KSCAM_BLOCK_BUFFER_BYTES (4u << 20)
#define KSCAM_SECTION_NAME_CHARS 64

typedef struct KsCamAttach {
  uint16_t section_name[KSCAM_SECTION_NAME_CHARS]; /* NUL-terminated, UTF-16 */
  uint32_t caller_address; /* where the caller's view of the section begins */
  uint32_t size;           /* the section's size in bytes */
} KsCamAttach;

#endif
