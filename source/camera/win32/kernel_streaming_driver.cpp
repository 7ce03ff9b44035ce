// The camera's kernel-streaming driver. The capture filter is found among the
// video input devices by the beginning of its friendly name; its private
// interface (whose identifier is the camera's property set) hands out the
// driver's device handle; every request is one synchronous IOCTL_KS_PROPERTY
// with the 40-byte buffer as both input and output. The calling thread has
// initialised COM (the main window does, when it is created).
#include "camera/win32/kernel_streaming_driver.h"

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <string>
#include <string_view>

#include "camera/camera_channel.h"
#include "platform/ascii_case.h"

// The capture filter's private interface: IUnknown's three methods, then
// this. Declared outside the anonymous namespace on purpose: inside it the
// type would have internal linkage, and the optimiser, seeing no class here
// that implements it, may take any call of GetDeviceHandle for unreachable
// (it did: the call became a jump to nowhere). The implementation lives in
// the camera's filter, in another module.
struct ICameraDeviceHandle : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDeviceHandle(HANDLE* handle) = 0;
};

namespace {

// CTL_CODE(FILE_DEVICE_KS, 0, METHOD_NEITHER, FILE_ANY_ACCESS).
constexpr DWORD kIoctlKsProperty = 0x002F0003;

GUID CameraPropertySet() {
  GUID id;
  static_assert(sizeof id == sizeof CAMERA_PROPSET);
  std::memcpy(&id, CAMERA_PROPSET, sizeof id);
  return id;
}

template <typename T>
void ReleaseInterface(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The friendly name in the system's ANSI code page into the 80-byte buffer,
// cut to what fits.
void StoreFriendlyName(const wchar_t* name) {
  std::memset(camera_channel.friendly_name, 0, kFriendlyNameSize);
  if (name == nullptr) return;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, name, -1, ansi.data(), bytes, nullptr, nullptr);
  std::size_t n = std::min(std::strlen(ansi.c_str()), kFriendlyNameSize - 1);
  // A cut after the lead byte of a double-byte character drops that byte.
  std::size_t whole = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(ansi[i]))) {
      if (i + 1 >= n) break;
      ++i;
    }
    whole = i + 1;
  }
  std::memcpy(camera_channel.friendly_name, ansi.data(), whole);
}

// Reads the moniker's "FriendlyName" into the buffer; false when it cannot.
bool ReadFriendlyName(IMoniker* moniker) {
  std::memset(camera_channel.friendly_name, 0, kFriendlyNameSize);
  IPropertyBag* bag = nullptr;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
    return false;
  }
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  const bool read = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR;
  if (read) StoreFriendlyName(name.bstrVal);
  VariantClear(&name);
  ReleaseInterface(bag);
  return read;
}

class KernelStreamingDriver final : public CameraDriver {
 public:
  bool Find(const char* name) override {
    ICreateDevEnum* devices = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&devices)))) {
      return false;
    }
    IEnumMoniker* monikers = nullptr;
    // S_FALSE: the category has no devices.
    const HRESULT listed = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0);
    ReleaseInterface(devices);
    if (listed != S_OK || monikers == nullptr) {
      ReleaseInterface(monikers);
      return false;
    }
    monikers->Reset();
    Release();
    bool matched = false;
    IMoniker* moniker = nullptr;
    while (!matched && monikers->Next(1, &moniker, nullptr) == S_OK) {
      if (ReadFriendlyName(moniker)) {
        const std::string_view friendly(camera_channel.friendly_name,
                                        strnlen(camera_channel.friendly_name, kFriendlyNameSize));
        matched = StartsWithIgnoringAsciiCase(friendly, name);
        if (matched && FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                    reinterpret_cast<void**>(&filter_)))) {
          filter_ = nullptr;
        }
      }
      ReleaseInterface(moniker);
    }
    ReleaseInterface(monikers);
    return filter_ != nullptr;
  }

  bool OpenHandle() override {
    if (filter_ == nullptr) return false;
    ICameraDeviceHandle* device = nullptr;
    const GUID interface_id = CameraPropertySet();
    const HRESULT queried = filter_->QueryInterface(interface_id, reinterpret_cast<void**>(&device));
    HRESULT called = E_FAIL;
    HANDLE handle = nullptr;
    if (queried == S_OK && device != nullptr) called = device->GetDeviceHandle(&handle);
    ReleaseInterface(device);
    if (queried != S_OK || called != S_OK) return false;
    // The handle belongs to the filter; it is never closed here.
    handle_ = handle;
    return true;
  }

  void Release() override { ReleaseInterface(filter_); }

  bool Send(CameraPropertyRequest& request) override {
    if (filter_ == nullptr) return false;
    CameraPropertyRequest buffer = request;
    DWORD returned = 0;
    if (!DeviceIoControl(handle_, kIoctlKsProperty, &buffer, sizeof buffer, &buffer, sizeof buffer, &returned,
                         nullptr)) {
      return false;
    }
    request = buffer;
    return true;
  }

  // The driver maps its data buffer into this process and gives its address
  // in word 3, the byte count in word 2.
  const uint8_t* BlockData(const CameraPropertyRequest& reply, std::size_t* available) override {
    const auto address = static_cast<uintptr_t>(reply.payload[3]);
    *available = address == 0 ? 0 : reply.payload[2];
    return address == 0 ? nullptr : reinterpret_cast<const uint8_t*>(address);
  }

  void ForgetBlock() override {}

 private:
  IBaseFilter* filter_ = nullptr;
  HANDLE handle_ = nullptr;
};

KernelStreamingDriver kernel_streaming_driver;

}  // namespace

CameraDriver& KernelStreamingCameraDriver() { return kernel_streaming_driver; }
