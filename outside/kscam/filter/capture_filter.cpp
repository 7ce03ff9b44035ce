// The camera's capture filter, as a double: an in-process COM server that a
// video input device's moniker binds as IBaseFilter. Beyond IBaseFilter it
// answers the camera's private interface, whose identifier is the camera's
// property set and whose third method hands out the driver's device handle.
// The filter owns that handle and closes it when the last reference goes.
// It does nothing a graph would need: the source never builds one.
#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "../kscam_link.h"
#include "abi/camera_wire.h"
#include "capture_filter_classes.h"

namespace {

// Always equals the sum of every live filter's references_: the constructor adds 1 for the initial
// reference, and AddRef and Release move both counts together.
std::atomic<LONG> live_references{0};
std::atomic<LONG> server_locks{0};
// Numbers the sections this process makes, so that with the process id every filter's section name
// differs.
std::atomic<ULONG> sections_made{0};

GUID CameraPropertySet() {
  GUID id;
  std::memcpy(&id, CAMERA_PROPSET, sizeof id);
  return id;
}

// The camera's private interface, as the camera's filter declares it.
struct ICameraDeviceHandle : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDeviceHandle(HANDLE* handle) = 0;
};

// Fixed per factory: kWithoutInterface refuses the private interface in QueryInterface, and
// kWithoutDevice makes OpenDevice fail.
enum class Behaviour { kCamera, kWithoutInterface, kWithoutDevice };

// Where the caller sees the block buffer: below 4 GB, since the driver's
// reply carries the address in 32 bits (also to a 64-bit caller).
void* MapBelow4Gb(HANDLE section) {
#ifdef _WIN64
  // Tries bases 0x10000000, 0x11000000, … up to 0xEF000000, one every 16 MB; the highest 4 MB view
  // still ends below 4 GB. Returns null when none is free.
  for (uintptr_t at = 0x10000000; at < 0xF0000000; at += 0x01000000) {
    void* view = MapViewOfFileEx(section, FILE_MAP_READ, 0, 0, KSCAM_BLOCK_BUFFER_BYTES, reinterpret_cast<void*>(at));
    if (view != nullptr) return view;
  }
  return nullptr;
#else
  return MapViewOfFile(section, FILE_MAP_READ, 0, 0, KSCAM_BLOCK_BUFFER_BYTES);
#endif
}

// One object behind both interfaces; the device, section and view are opened together on the first
// GetDeviceHandle and closed together by CloseDevice.
class CaptureFilter final : public IBaseFilter, public ICameraDeviceHandle {
 public:
  explicit CaptureFilter(Behaviour behaviour) : behaviour_(behaviour) { ++live_references; }
  ~CaptureFilter() { CloseDevice(); }

  // IUnknown, shared by both interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is always answered with the IBaseFilter pointer, so every query yields the same
    // identity.
    if (id == IID_IUnknown || id == IID_IPersist || id == IID_IMediaFilter || id == IID_IBaseFilter) {
      *out = static_cast<IBaseFilter*>(this);
    } else if (id == CameraPropertySet() && behaviour_ != Behaviour::kWithoutInterface) {
      *out = static_cast<ICameraDeviceHandle*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // On success the caller owns the added reference.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++live_references;
    return ++references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // `left` is read before the possible delete, so nothing touches the object afterwards;
    // deletion closes the device handle, so a handle from GetDeviceHandle dies with the last
    // reference.
    const ULONG left = --references_;
    --live_references;
    if (left == 0) delete this;
    return left;
  }

  // The camera's private interface.
  HRESULT STDMETHODCALLTYPE GetDeviceHandle(HANDLE* handle) override {
    if (handle == nullptr) return E_POINTER;
    // Opens once and then returns the same handle; the caller borrows it and must not close it. On
    // failure the Win32 error that OpenDevice left becomes the HRESULT.
    if (device_ == INVALID_HANDLE_VALUE && !OpenDevice()) return HRESULT_FROM_WIN32(GetLastError());
    *handle = device_;
    return S_OK;
  }

  // IPersist, IMediaFilter, IBaseFilter: a filter that never joins a graph.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = behaviour_ == Behaviour::kCamera             ? CLSID_KsCamFilter
          : behaviour_ == Behaviour::kWithoutInterface ? CLSID_KsCamFilterWithoutInterface
                                                       : CLSID_KsCamFilterWithoutDevice;
    return S_OK;
  }
  // State changes are accepted and ignored; GetState always reports stopped.
  HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Pause() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE* state) override {
    if (state == nullptr) return E_POINTER;
    *state = State_Stopped;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override {
    if (clock == nullptr) return E_POINTER;
    *clock = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override {
    if (pins != nullptr) *pins = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR, IPin** pin) override {
    if (pin != nullptr) *pin = nullptr;
    return VFW_E_NOT_FOUND;
  }
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override {
    if (info == nullptr) return E_POINTER;
    std::memset(info, 0, sizeof *info);
    // After the memset, copying at most MAX_FILTER_NAME - 1 characters keeps the name
    // NUL-terminated.
    wcsncpy(info->achName, L"Camera capture filter double", MAX_FILTER_NAME - 1);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }

 private:
  // Opens the driver's device and gives it the block buffer: a section of
  // this filter's, which the driver maps on its side.
  bool OpenDevice() {
    if (behaviour_ == Behaviour::kWithoutDevice) {
      SetLastError(ERROR_DEVICE_NOT_CONNECTED);
      return false;
    }
    // Order: open the device, create the section, map it below 4 GB, then tell the driver. Any
    // failure closes everything that was opened.
    HANDLE device = CreateFileW(KSCAM_USER_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return false;
    KsCamAttach attach{};
    wchar_t name[KSCAM_SECTION_NAME_CHARS];
    // swprintf truncates to 64 characters, the size of the attach note's name field.
    std::swprintf(name, KSCAM_SECTION_NAME_CHARS, L"Global\\kscam-block-%lu-%lu", GetCurrentProcessId(),
                  static_cast<unsigned long>(++sections_made));
    section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, KSCAM_BLOCK_BUFFER_BYTES, name);
    view_ = section_ != nullptr ? MapBelow4Gb(section_) : nullptr;
    DWORD returned = 0;
    if (view_ != nullptr) {
      // Copies all 64 characters, the terminating NUL and what follows it included.
      for (int i = 0; i < KSCAM_SECTION_NAME_CHARS; ++i) attach.section_name[i] = static_cast<uint16_t>(name[i]);
      // Lossless because MapBelow4Gb only returns views below 4 GB.
      attach.caller_address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(view_));
      attach.size = KSCAM_BLOCK_BUFFER_BYTES;
    }
    if (view_ == nullptr ||
        !DeviceIoControl(device, KSCAM_IOCTL_ATTACH, &attach, sizeof attach, nullptr, 0, &returned, nullptr)) {
      // Saved first because CloseHandle may overwrite the last error that GetDeviceHandle reports.
      const DWORD error = GetLastError();
      CloseHandle(device);
      CloseDevice();
      SetLastError(error);
      return false;
    }
    // Set only after success, so a later GetDeviceHandle tries the whole open again.
    device_ = device;
    return true;
  }

  // Resets every field, so calling it twice (an OpenDevice failure, then the destructor) is
  // harmless.
  void CloseDevice() {
    if (device_ != INVALID_HANDLE_VALUE) CloseHandle(device_);
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (section_ != nullptr) CloseHandle(section_);
    device_ = INVALID_HANDLE_VALUE;
    view_ = nullptr;
    section_ = nullptr;
  }

  const Behaviour behaviour_;
  // Starts at 1 for the creator's reference, matching the constructor's increment of
  // live_references.
  std::atomic<ULONG> references_{1};
  HANDLE device_ = INVALID_HANDLE_VALUE;
  HANDLE section_ = nullptr;
  void* view_ = nullptr;
};

class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(Behaviour behaviour) : behaviour_(behaviour) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (id != IID_IUnknown && id != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The factories are static: they do not count.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Created with one reference; QueryInterface adds a second on success and Release drops the
    // first. On failure, such as asking kWithoutInterface for the private interface, that Release
    // deletes the filter.
    auto* filter = new (std::nothrow) CaptureFilter(behaviour_);
    if (filter == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = filter->QueryInterface(id, out);
    filter->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // Locks and unlocks add and take one from the count.
    server_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  const Behaviour behaviour_;
};

// One factory per Behaviour; DllGetClassObject picks one by CLSID.
ClassFactory camera_factory(Behaviour::kCamera);
ClassFactory without_interface_factory(Behaviour::kWithoutInterface);
ClassFactory without_device_factory(Behaviour::kWithoutDevice);

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID interface_id, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  ClassFactory* factory = id == CLSID_KsCamFilter                  ? &camera_factory
                          : id == CLSID_KsCamFilterWithoutInterface ? &without_interface_factory
                          : id == CLSID_KsCamFilterWithoutDevice    ? &without_device_factory
                                                                    : nullptr;
  if (factory == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  // Factories answer only IUnknown and IClassFactory.
  return factory->QueryInterface(interface_id, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  // The DLL may unload only with no filter references and no server locks outstanding.
  return live_references == 0 && server_locks == 0 ? S_OK : S_FALSE;
}

extern "C" LONG WINAPI KsCamLiveReferences() { return live_references; }
