/* Between the driver's kernel side (C, the kernel's headers and calls) and
 * its far side (C++, the camera wire over Winsock): one request in, one
 * answer out. Under Wine the device host that runs a driver is an ordinary
 * process, so the far side reaches the camera over loopback TCP; a real
 * camera's driver talks USB there. The far side imports nothing but Winsock:
 * Wine's loader takes a driver that imports the user-mode system libraries
 * for an ordinary DLL. */
#ifndef KSCAM_KS_ANSWER_H
#define KSCAM_KS_ANSWER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KSCAM_REQUEST_BYTES 40

/* One open of the device: the connection to the camera and the caller's
 * block buffer, which the kernel side maps. */
typedef struct CameraRelay {
  uintptr_t socket;        /* the connection to the camera */
  uint8_t* view;           /* the block buffer in this process; null until attached */
  uint32_t view_size;
  uint32_t caller_address; /* the same buffer where the caller sees it */
  uint32_t camera_token;   /* the camera's token for the block the caller holds */
  int block_held;
} CameraRelay;

/* Connects to the camera on the loopback port; non-zero when it answers. */
int ConnectCameraRelay(CameraRelay* relay, uint32_t port);
void DisconnectCameraRelay(CameraRelay* relay);

typedef enum KsAnswer {
  KS_ANSWER_REPLIED,           /* the reply is in `output`, 40 bytes */
  KS_ANSWER_NOT_A_PROPERTY,    /* another control code */
  KS_ANSWER_INPUT_SIZE,        /* the request is not the camera's 40 bytes */
  KS_ANSWER_OUTPUT_TOO_SMALL,  /* no room for the reply */
  KS_ANSWER_UNKNOWN_PROPERTY,  /* another set, an id the camera lacks, or get/set the wrong way round */
  KS_ANSWER_REFUSED,           /* the camera answered failure */
  KS_ANSWER_GONE               /* the camera no longer answers */
} KsAnswer;

/* One device control: checked as the camera's driver checks it, then carried
 * to the camera. `input` is read only when it is 40 bytes long. */
KsAnswer AnswerKsRequest(CameraRelay* relay, uint32_t control_code, uint32_t input_length,
                         uint32_t output_length, const void* input, void* output);

#ifdef __cplusplus
}
#endif

#endif
