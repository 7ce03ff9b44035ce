/* The camera's kernel-streaming driver, as a double: Wine's device host loads
 * it as a kernel driver service. It creates the camera's device and answers
 * IOCTL_KS_PROPERTY on the 40-byte buffer as the camera's driver does; what a
 * request means is decided beside it (ks_answer.h), and carried to the camera
 * behind it. Every open of the device is one connection to that camera, and
 * the block buffer the capture filter shares with it. */
#include <ntddk.h>

#include "../kscam_link.h"
#include "ks_answer.h"

#define KSCAM_POOL_TAG 0x6D61634B /* "Kcam" */

/* One open of the device. */
typedef struct FileContext {
  CameraRelay relay;
  HANDLE section; /* the caller's block buffer, mapped into relay.view */
} FileContext;

static PDEVICE_OBJECT camera_device;
static UNICODE_STRING parameters_key;
static WCHAR parameters_key_name[512];

/* What a kernel-streaming driver completes each answer with. */
static NTSTATUS AnswerStatus(KsAnswer answer) {
  switch (answer) {
    case KS_ANSWER_REPLIED: return STATUS_SUCCESS;
    case KS_ANSWER_NOT_A_PROPERTY: return STATUS_INVALID_DEVICE_REQUEST;
    case KS_ANSWER_INPUT_SIZE: return STATUS_INVALID_BUFFER_SIZE;
    case KS_ANSWER_OUTPUT_TOO_SMALL: return STATUS_BUFFER_TOO_SMALL;
    case KS_ANSWER_UNKNOWN_PROPERTY: return STATUS_NOT_FOUND;
    case KS_ANSWER_REFUSED: return STATUS_UNSUCCESSFUL;
    case KS_ANSWER_GONE: return STATUS_DEVICE_NOT_CONNECTED;
  }
  return STATUS_UNSUCCESSFUL;
}

static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static FileContext* ContextOf(PIO_STACK_LOCATION stack) {
  return stack->FileObject != NULL ? (FileContext*)stack->FileObject->FsContext : NULL;
}

/* The camera's loopback port from the service's Parameters key, read at
 * every open: a test may put another camera there while the driver runs. */
static ULONG CameraPort(void) {
  OBJECT_ATTRIBUTES attributes;
  HANDLE key;
  UNICODE_STRING value_name;
  UCHAR buffer[sizeof(KEY_VALUE_PARTIAL_INFORMATION) + sizeof(ULONG)];
  KEY_VALUE_PARTIAL_INFORMATION* value = (KEY_VALUE_PARTIAL_INFORMATION*)buffer;
  ULONG length = 0;
  ULONG port = 0;
  InitializeObjectAttributes(&attributes, &parameters_key, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
  if (!NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes))) return 0;
  RtlInitUnicodeString(&value_name, KSCAM_PORT_VALUE);
  if (NT_SUCCESS(ZwQueryValueKey(key, &value_name, KeyValuePartialInformation, value, sizeof buffer, &length)) &&
      value->Type == REG_DWORD && value->DataLength == sizeof(ULONG)) {
    RtlCopyMemory(&port, value->Data, sizeof port);
  }
  ZwClose(key);
  return port;
}

static void UnmapBlockBuffer(FileContext* context) {
  if (context->relay.view != NULL) ZwUnmapViewOfSection(ZwCurrentProcess(), context->relay.view);
  if (context->section != NULL) ZwClose(context->section);
  context->relay.view = NULL;
  context->relay.view_size = 0;
  context->relay.caller_address = 0;
  context->relay.block_held = 0;
  context->section = NULL;
}

/* Maps the section the capture filter named, where the caller sees it at
 * `caller_address`; block reads land there from now on. */
static NTSTATUS MapBlockBuffer(FileContext* context, const KsCamAttach* attach) {
  WCHAR name[32 + KSCAM_SECTION_NAME_CHARS] = L"\\BaseNamedObjects\\";
  UNICODE_STRING section_name;
  OBJECT_ATTRIBUTES attributes;
  PVOID view = NULL;
  SIZE_T view_size = attach->size;
  NTSTATUS status;
  size_t at = wcslen(name);
  int i;
  if (attach->caller_address == 0 || attach->size == 0) return STATUS_INVALID_PARAMETER;
  for (i = 0; i < KSCAM_SECTION_NAME_CHARS - 1 && attach->section_name[i] != 0; ++i) name[at++] = attach->section_name[i];
  name[at] = 0;
  UnmapBlockBuffer(context);
  RtlInitUnicodeString(&section_name, name);
  InitializeObjectAttributes(&attributes, &section_name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
  status = ZwOpenSection(&context->section, SECTION_MAP_READ | SECTION_MAP_WRITE, &attributes);
  if (!NT_SUCCESS(status)) {
    context->section = NULL;
    return status;
  }
  status = ZwMapViewOfSection(context->section, ZwCurrentProcess(), &view, 0, 0, NULL, &view_size, ViewUnmap, 0,
                              PAGE_READWRITE);
  if (!NT_SUCCESS(status)) {
    UnmapBlockBuffer(context);
    return status;
  }
  context->relay.view = (uint8_t*)view;
  context->relay.view_size = view_size < attach->size ? (uint32_t)view_size : attach->size;
  context->relay.caller_address = attach->caller_address;
  return STATUS_SUCCESS;
}

static NTSTATUS WINAPI DispatchCreate(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  FileContext* context = ExAllocatePoolWithTag(NonPagedPool, sizeof *context, KSCAM_POOL_TAG);
  (void)device;
  if (context == NULL) return Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
  RtlZeroMemory(context, sizeof *context);
  if (!ConnectCameraRelay(&context->relay, CameraPort())) {
    ExFreePoolWithTag(context, KSCAM_POOL_TAG);
    return Complete(irp, STATUS_DEVICE_NOT_CONNECTED, 0);
  }
  stack->FileObject->FsContext = context;
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI DispatchClose(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  FileContext* context = ContextOf(stack);
  (void)device;
  if (context != NULL) {
    DisconnectCameraRelay(&context->relay);
    UnmapBlockBuffer(context);
    ExFreePoolWithTag(context, KSCAM_POOL_TAG);
    stack->FileObject->FsContext = NULL;
  }
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI DispatchControl(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  FileContext* context = ContextOf(stack);
  ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
  ULONG input_length = stack->Parameters.DeviceIoControl.InputBufferLength;
  ULONG output_length = stack->Parameters.DeviceIoControl.OutputBufferLength;
  KsAnswer answer;
  (void)device;
  if (context == NULL) return Complete(irp, STATUS_INVALID_DEVICE_STATE, 0);
  if (code == KSCAM_IOCTL_ATTACH) {
    /* METHOD_BUFFERED: the filter's note lies in the system buffer. */
    const KsCamAttach* attach = (const KsCamAttach*)irp->AssociatedIrp.SystemBuffer;
    if (attach == NULL || input_length != sizeof *attach) return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    return Complete(irp, MapBlockBuffer(context, attach), 0);
  }
  /* METHOD_NEITHER: the request is read where the caller left it and the
   * reply written into the caller's output buffer. */
  if (irp->UserBuffer == NULL) output_length = 0;
  answer = AnswerKsRequest(&context->relay, code, input_length, output_length,
                           stack->Parameters.DeviceIoControl.Type3InputBuffer, irp->UserBuffer);
  return Complete(irp, AnswerStatus(answer), answer == KS_ANSWER_REPLIED ? KSCAM_REQUEST_BYTES : 0);
}

static void WINAPI Unload(PDRIVER_OBJECT driver) {
  UNICODE_STRING link;
  (void)driver;
  RtlInitUnicodeString(&link, KSCAM_LINK_NAME);
  IoDeleteSymbolicLink(&link);
  if (camera_device != NULL) IoDeleteDevice(camera_device);
  camera_device = NULL;
}

NTSTATUS WINAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registry_path) {
  UNICODE_STRING name;
  UNICODE_STRING link;
  NTSTATUS status;
  parameters_key.Buffer = parameters_key_name;
  parameters_key.Length = 0;
  parameters_key.MaximumLength = sizeof parameters_key_name;
  if (!NT_SUCCESS(RtlAppendUnicodeStringToString(&parameters_key, registry_path)) ||
      !NT_SUCCESS(RtlAppendUnicodeToString(&parameters_key, L"\\Parameters"))) {
    return STATUS_NAME_TOO_LONG;
  }
  RtlInitUnicodeString(&name, KSCAM_DEVICE_NAME);
  RtlInitUnicodeString(&link, KSCAM_LINK_NAME);
  status = IoCreateDevice(driver, 0, &name, FILE_DEVICE_KS, 0, FALSE, &camera_device);
  if (!NT_SUCCESS(status)) return status;
  status = IoCreateSymbolicLink(&link, &name);
  if (!NT_SUCCESS(status)) {
    IoDeleteDevice(camera_device);
    camera_device = NULL;
    return status;
  }
  driver->MajorFunction[IRP_MJ_CREATE] = DispatchCreate;
  driver->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchControl;
  driver->DriverUnload = Unload;
  return STATUS_SUCCESS;
}
