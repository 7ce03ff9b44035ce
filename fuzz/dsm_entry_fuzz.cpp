// Our DSM's DSM_Entry driven by any application and any source: triplets in
// any order and state, null and made-up identities, callbacks registered or
// not, notifications from the source (during its own calls too), and a source
// that cannot be loaded, has no entry point, or answers anything. The DSM must
// not crash, must leave nothing loaded after an open that failed, and must
// unload every source it loaded exactly once.
//
// The source is a stand-in loaded in-process (the DSM's loading seam), so an
// input costs no dlopen; where the DSM finds the file is dsm_discovery's.
//
// Input: six bytes a call. 0: the destination (none, the open source, one
// with a made-up id) and flags (no origin, no data, a null callback proc);
// 1: the data group; 2: the data argument type; 3: the message (the low bits
// pick from the triplets the DSM knows, the high ones take the byte as is);
// 4: the source's answer and its behaviour (load fails, no entry point, a
// notification from inside the call); 5: a made-up id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "abi/twain.h"
#include "default_flags.h"
#include "dsm_state.h"
#include "source_library.h"

extern "C" TW_UINT16 TW_CALLINGSTYLE DSM_Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT,
                                              TW_UINT16 MSG, TW_MEMREF pData);

namespace {

TW_UINT16 TW_CALLINGSTYLE StandInEntry(TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);

// What the stand-in source does, set per call from the input.
struct StandIn {
  int loaded = 0;
  int unloaded = 0;
  bool fail_load = false;
  bool no_entry = false;
  bool notify_inside = false;
  TW_UINT16 answer = TWRC_SUCCESS;
  int depth = 0;
};

StandIn stand_in;
char library_token;
int callbacks = 0;

TW_UINT16 TW_CALLINGSTYLE CountingCallback(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF) {
  ++callbacks;
  return TWRC_SUCCESS;
}

TW_UINT16 TW_CALLINGSTYLE StandInEntry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                       TW_MEMREF data) {
  if (dg == DG_CONTROL && dat == DAT_IDENTITY && msg == MSG_GET && data != nullptr) {
    auto* identity = static_cast<TW_IDENTITY*>(data);
    std::strcpy(identity->ProductName, "Stand-in");
  }
  // A source tells its application something while still inside a call, as
  // a transfer's end does.
  if (stand_in.notify_inside && stand_in.depth == 0) {
    ++stand_in.depth;
    TW_IDENTITY self{};
    DSM_Entry(&self, origin, DG_CONTROL, DAT_NULL, MSG_XFERREADY, nullptr);
    --stand_in.depth;
  }
  return stand_in.answer;
}

}  // namespace

// The DSM's loading seam: the stand-in instead of a shared library.
std::string FindSource() { return "/stand-in/source.ds"; }
void* LoadSourceLibrary(const std::string&) {
  if (stand_in.fail_load) return nullptr;
  ++stand_in.loaded;
  return &library_token;
}
DSENTRYPROC FindSourceEntry(void* library) {
  if (library != &library_token) std::abort();
  return stand_in.no_entry ? nullptr : StandInEntry;
}
void UnloadSourceLibrary(void* library) {
  if (library != &library_token) std::abort();
  ++stand_in.unloaded;
  if (stand_in.unloaded > stand_in.loaded) std::abort();  // unloaded twice
}

namespace {

constexpr TW_UINT32 kGroups[] = {DG_CONTROL, DG_IMAGE, 0, 0xFFFFFFFFu};
constexpr TW_UINT16 kTypes[] = {DAT_PARENT, DAT_IDENTITY, DAT_STATUS, DAT_CALLBACK,
                                DAT_NULL,   DAT_USERINTERFACE, DAT_CAPABILITY, DAT_IMAGENATIVEXFER};
constexpr TW_UINT16 kMessages[] = {MSG_OPENDSM, MSG_CLOSEDSM,          MSG_OPENDS,    MSG_CLOSEDS,
                                   MSG_GET,     MSG_REGISTER_CALLBACK, MSG_XFERREADY, MSG_CLOSEDSREQ};

// Room for whichever structure the triplet names.
union AnyData {
  TW_IDENTITY identity;
  TW_STATUS status;
  TW_CALLBACK callback;
  TW_USERINTERFACE user_interface;
  TW_CAPABILITY capability;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Sessions of a few dozen calls reach every state of the DSM.
  PrependFuzzerFlags(argc, argv, {"-max_len=240"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ResetDsmProcessState();
  stand_in = StandIn{};
  callbacks = 0;
  TW_IDENTITY app{};
  std::strcpy(app.ProductName, "Fuzzing host");
  TW_IDENTITY source{};  // what MSG_OPENDS handed back

  for (std::size_t at = 0; at + 6 <= size; at += 6) {
    const uint8_t* c = data + at;
    TW_IDENTITY made_up{};
    made_up.Id = c[5];
    TW_IDENTITY* destinations[] = {nullptr, &source, &made_up, &app};
    TW_IDENTITY* dest = destinations[c[0] & 3];
    TW_IDENTITY* origin = (c[0] & 0x04) ? nullptr : &app;
    const TW_UINT32 dg = (c[1] & 0x80) ? c[1] : kGroups[c[1] & 3];
    const TW_UINT16 dat = (c[2] & 0x80) ? c[2] : kTypes[c[2] & 7];
    const TW_UINT16 msg = (c[3] & 0x80) ? static_cast<TW_UINT16>(c[3] << 4) : kMessages[c[3] & 7];
    stand_in.answer = c[4] & 0x0F;
    stand_in.fail_load = (c[4] & 0x10) != 0;
    stand_in.no_entry = (c[4] & 0x20) != 0;
    stand_in.notify_inside = (c[4] & 0x40) != 0;

    AnyData any{};
    if (dat == DAT_CALLBACK && !(c[0] & 0x10)) {
      any.callback.CallBackProc = reinterpret_cast<TW_MEMREF>(CountingCallback);
    }
    if (dat == DAT_IDENTITY) any.identity = source;
    TW_MEMREF pdata = (c[0] & 0x08) ? nullptr : &any;

    const int loaded_before = stand_in.loaded;
    const TW_UINT16 rc = DSM_Entry(origin, dest, dg, dat, msg, pdata);
    if (dat == DAT_IDENTITY && msg == MSG_OPENDS && rc == TWRC_SUCCESS && pdata != nullptr) {
      source = any.identity;
    }
    // A failed open leaves nothing loaded behind.
    if (stand_in.loaded != loaded_before && rc != TWRC_SUCCESS && stand_in.loaded != stand_in.unloaded) {
      std::abort();
    }
  }

  ResetDsmProcessState();
  if (stand_in.loaded != stand_in.unloaded) std::abort();  // a source left loaded
  return 0;
}
