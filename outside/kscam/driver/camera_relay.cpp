// The driver double's far side: the camera behind it, a program that speaks
// the camera wire (abi/camera_wire.h) on a loopback TCP port. A block read's
// data goes into the caller's buffer, which the kernel side has mapped here.
#include "ks_answer.h"

#include <winsock2.h>

#include <cstring>

#include "ks_request.h"

namespace {

// Far above the camera's longest answer: a camera that says nothing for this
// long is taken as gone, rather than holding the caller's request for ever.
constexpr DWORD kReplyTimeoutMs = 10000;

SOCKET SocketOf(const CameraRelay* relay) { return static_cast<SOCKET>(relay->socket); }

bool SendAll(SOCKET s, const void* data, uint32_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const int sent = send(s, bytes, static_cast<int>(length), 0);
    if (sent <= 0) return false;
    bytes += sent;
    length -= static_cast<uint32_t>(sent);
  }
  return true;
}

bool ReceiveAll(SOCKET s, void* data, uint32_t length) {
  char* bytes = static_cast<char*>(data);
  while (length > 0) {
    const int got = recv(s, bytes, static_cast<int>(length), 0);
    if (got <= 0) return false;
    bytes += got;
    length -= static_cast<uint32_t>(got);
  }
  return true;
}

// Reads and drops what the buffer has no room for, to stay in step.
bool Discard(SOCKET s, uint32_t length) {
  char scrap[512];
  while (length > 0) {
    const uint32_t part = length < sizeof scrap ? length : sizeof scrap;
    if (!ReceiveAll(s, scrap, part)) return false;
    length -= part;
  }
  return true;
}

}  // namespace

int ConnectCameraRelay(CameraRelay* relay, uint32_t port) {
  std::memset(relay, 0, sizeof *relay);
  relay->socket = INVALID_SOCKET;
  if (port == 0 || port > 65535) return 0;
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return 0;
  }
  const DWORD timeout = kReplyTimeoutMs;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  // Every request waits for its reply: nothing may sit in a send buffer.
  const BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    WSACleanup();
    return 0;
  }
  relay->socket = s;
  return 1;
}

void DisconnectCameraRelay(CameraRelay* relay) {
  if (SocketOf(relay) == INVALID_SOCKET) return;
  closesocket(SocketOf(relay));
  WSACleanup();
  relay->socket = INVALID_SOCKET;
}

namespace {

enum class RelayResult { kAnswered, kRefused, kGone };

// One property request, carried to the camera and back. A block read's data
// goes into the caller's buffer, whose address in the caller the reply
// carries instead of the camera's token; handing that address back gives the
// camera its token again.
RelayResult RelayRequest(CameraRelay* relay, CameraPropertyRequest& request) {
  CameraPropertyRequest sent = request;
  if (request.id == CAMPROP_BLOCK_FREE) {
    // Only the buffer handed out can be handed back.
    if (!relay->block_held || request.payload[3] != relay->caller_address) return RelayResult::kRefused;
    sent.payload[3] = relay->camera_token;
    relay->block_held = false;
  }
  const CameraWireHeader header{CAMWIRE_MAGIC, CAMWIRE_PROPERTY, 0, sizeof sent};
  if (!SendAll(SocketOf(relay), &header, sizeof header) || !SendAll(SocketOf(relay), &sent, sizeof sent)) {
    return RelayResult::kGone;
  }
  CameraWireHeader reply_header;
  CameraPropertyRequest reply;
  if (!ReceiveAll(SocketOf(relay), &reply_header, sizeof reply_header) || reply_header.magic != CAMWIRE_MAGIC ||
      reply_header.kind != CAMWIRE_PROPERTY || reply_header.length < sizeof reply ||
      reply_header.length > sizeof reply + CAMWIRE_MAX_BLOCK_BYTES ||
      !ReceiveAll(SocketOf(relay), &reply, sizeof reply)) {
    return RelayResult::kGone;
  }
  const uint32_t data_length = reply_header.length - static_cast<uint32_t>(sizeof reply);
  const bool ok = reply_header.result == CAMWIRE_OK;
  const bool block = ok && request.id == CAMPROP_BLOCK_GET;
  uint32_t kept = 0;
  if (block && relay->view != nullptr) {
    kept = data_length < relay->view_size ? data_length : relay->view_size;
    if (!ReceiveAll(SocketOf(relay), relay->view, kept)) return RelayResult::kGone;
  }
  if (!Discard(SocketOf(relay), data_length - kept)) return RelayResult::kGone;
  if (!ok) return RelayResult::kRefused;
  if (block) {
    // Without the caller's buffer there is nowhere to put the data.
    if (relay->view == nullptr) return RelayResult::kRefused;
    relay->camera_token = reply.payload[3];
    relay->block_held = true;
    // The count the caller may read at the address: no more than arrived.
    if (reply.payload[2] > kept) reply.payload[2] = kept;
    reply.payload[3] = relay->caller_address;
  }
  request = reply;
  return RelayResult::kAnswered;
}

}  // namespace

KsAnswer AnswerKsRequest(CameraRelay* relay, uint32_t control_code, uint32_t input_length, uint32_t output_length,
                         const void* input, void* output) {
  CameraPropertyRequest request;
  const bool whole = input != nullptr && input_length == sizeof request;
  if (whole) memcpy(&request, input, sizeof request);
  switch (CheckKsRequest(control_code, input_length, output_length, whole ? &request : nullptr)) {
    case KsRequestCheck::kOk: break;
    case KsRequestCheck::kNotAProperty: return KS_ANSWER_NOT_A_PROPERTY;
    case KsRequestCheck::kInputSize: return KS_ANSWER_INPUT_SIZE;
    case KsRequestCheck::kOutputTooSmall: return KS_ANSWER_OUTPUT_TOO_SMALL;
    case KsRequestCheck::kUnknownProperty: return KS_ANSWER_UNKNOWN_PROPERTY;
  }
  switch (RelayRequest(relay, request)) {
    case RelayResult::kAnswered: memcpy(output, &request, sizeof request); return KS_ANSWER_REPLIED;
    case RelayResult::kRefused: return KS_ANSWER_REFUSED;
    case RelayResult::kGone: return KS_ANSWER_GONE;
  }
  return KS_ANSWER_GONE;
}
