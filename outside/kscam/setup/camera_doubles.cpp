/*
 * Installs the camera doubles into the registry and service manager, and removes them again.
 * StartCameraDriver writes the camera's port under the service's Parameters key first, then
 * creates or re-points the kernel driver service and starts it; RemoveCameraDriver stops the
 * service, deletes it and wipes its key. AddVideoInputDevice registers all three filter classes as
 * in-process servers of the DLL, then one video input device whose class follows its DeviceKind;
 * ClearVideoInputDevices unregisters every video input device it enumerates and deletes those
 * classes. Each function returns false on failure and, when `error` is non-null, puts a reason
 * there.
 */
#include "camera_doubles.h"

#include <windows.h>
#include <dshow.h>

#include <cstdio>

#include "../filter/capture_filter_classes.h"
#include "../kscam_link.h"

namespace {

// RemoveCameraDriver deletes the whole service key, Parameters included; kParametersKey is the key
// the driver reads its port from at each open.
constexpr wchar_t kServiceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\" KSCAM_SERVICE_NAME;
constexpr wchar_t kParametersKey[] = L"SYSTEM\\CurrentControlSet\\Services\\" KSCAM_SERVICE_NAME L"\\Parameters";

// A class no filter DLL serves: {4B5C8E0D-2F61-4C57-9A3E-0D6B7F1E2A90}.
constexpr GUID kUnservedClass = {0x4b5c8e0d, 0x2f61, 0x4c57, {0x9a, 0x3e, 0x0d, 0x6b, 0x7f, 0x1e, 0x2a, 0x90}};

// Registered together on every add and deleted together on clear, so a device of any kind can bind
// whichever class it names.
const GUID* const kFilterClasses[] = {&CLSID_KsCamFilter, &CLSID_KsCamFilterWithoutInterface,
                                      &CLSID_KsCamFilterWithoutDevice};

// Always returns false, so callers can write `return ok || Fail(...)`; for example, code 5 gives
// "no service manager (error 0x00000005)".
bool Fail(std::string* error, const char* what, long code) {
  if (error != nullptr) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (error 0x%08lX)", what, static_cast<unsigned long>(code));
    *error = text;
  }
  return false;
}

// StringFromGUID2 writes the braced form, 38 characters plus NUL, which fits in 64; the key is
// later opened under HKEY_LOCAL_MACHINE, so it lands in the machine's class registrations.
std::wstring ClassKey(const GUID& id) {
  wchar_t text[64];
  StringFromGUID2(id, text, 64);
  return std::wstring(L"Software\\Classes\\CLSID\\") + text;
}

bool RegisterFilterClass(const GUID& id, const std::wstring& filter_path, std::string* error) {
  const std::wstring key = ClassKey(id) + L"\\InprocServer32";
  HKEY server = nullptr;
  LSTATUS made = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr);
  if (made != ERROR_SUCCESS) return Fail(error, "cannot register the filter's class", made);
  // The byte count includes the terminating NUL: "Both" is 5 wide characters, so 10 bytes.
  const auto bytes = [](const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); };
  const std::wstring model = L"Both";
  // The default value is the DLL's path, which COM loads to serve this class in-process.
  RegSetValueExW(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(filter_path.c_str()), bytes(filter_path));
  RegSetValueExW(server, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model.c_str()), bytes(model));
  RegCloseKey(server);
  return true;
}

// kUnbindable gets a class with no InprocServer32 key, so binding its moniker fails; kNameless
// binds as the camera, and its friendly name is spoiled afterwards.
const GUID& ClassOf(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::kCamera: return CLSID_KsCamFilter;
    case DeviceKind::kWithoutInterface: return CLSID_KsCamFilterWithoutInterface;
    case DeviceKind::kWithoutDevice: return CLSID_KsCamFilterWithoutDevice;
    case DeviceKind::kUnbindable:
    case DeviceKind::kNameless: break;
  }
  return kind == DeviceKind::kNameless ? CLSID_KsCamFilter : kUnservedClass;
}

// COM for the calling thread while it lasts, whatever the thread had.
class ComScope {
 public:
  // S_FALSE (already initialised in this model) also counts as success and is balanced by
  // CoUninitialize; RPC_E_CHANGED_MODE fails, and then the thread's COM is left untouched.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

// Returns null and fills `error` when the mapper cannot be made; otherwise the caller owns one
// reference.
IFilterMapper2* FilterMapper(std::string* error) {
  IFilterMapper2* mapper = nullptr;
  const HRESULT made = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                        reinterpret_cast<void**>(&mapper));
  if (FAILED(made)) Fail(error, "no filter mapper", made);
  return SUCCEEDED(made) ? mapper : nullptr;
}

}  // namespace

bool StartCameraDriver(const std::wstring& sys_path, unsigned port, std::string* error) {
  // The port is written before the service starts, so the driver's first open already finds it.
  if (!SetCameraPort(port, error)) return false;
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) return Fail(error, "no service manager", static_cast<long>(GetLastError()));
  SC_HANDLE service = CreateServiceW(manager, KSCAM_SERVICE_NAME, KSCAM_SERVICE_NAME, SERVICE_ALL_ACCESS,
                                     SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                     sys_path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  // An existing service is reopened and re-pointed at `sys_path`, so a rebuilt driver replaces the
  // old binary path.
  if (service == nullptr && GetLastError() == ERROR_SERVICE_EXISTS) {
    service = OpenServiceW(manager, KSCAM_SERVICE_NAME, SERVICE_ALL_ACCESS);
    if (service != nullptr) {
      ChangeServiceConfigW(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, sys_path.c_str(),
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  }
  if (service == nullptr) {
    const DWORD code = GetLastError();
    CloseServiceHandle(manager);
    return Fail(error, "cannot create the driver's service", static_cast<long>(code));
  }
  // A service that is already running counts as started; `code` matters only when `started` is
  // false.
  const bool started = StartServiceW(service, 0, nullptr) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
  const DWORD code = GetLastError();
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return started || Fail(error, "the driver did not start", static_cast<long>(code));
}

bool SetCameraPort(unsigned port, std::string* error) {
  HKEY parameters = nullptr;
  const LSTATUS made =
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, kParametersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &parameters, nullptr);
  if (made != ERROR_SUCCESS) return Fail(error, "cannot write the driver's settings", made);
  // Stored as a 4-byte REG_DWORD, the only form the driver's CameraPort accepts; any other type or
  // length makes it read port 0.
  const DWORD value = port;
  const LSTATUS set = RegSetValueExW(parameters, KSCAM_PORT_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                     sizeof value);
  RegCloseKey(parameters);
  return set == ERROR_SUCCESS || Fail(error, "cannot write the camera's port", set);
}

bool RemoveCameraDriver(std::string* error) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) return Fail(error, "no service manager", static_cast<long>(GetLastError()));
  SC_HANDLE service = OpenServiceW(manager, KSCAM_SERVICE_NAME, SERVICE_ALL_ACCESS);
  bool removed = true;
  if (service != nullptr) {
    SERVICE_STATUS status;
    // The result of the stop request is ignored: the loop below waits on the state instead.
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    // The service manager lets a stopping driver finish before it is gone.
    for (int i = 0; i < 100 && QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED; ++i) {
      Sleep(50);
    }
    // A service that cannot be opened counts as removed; the registry tree is deleted in either
    // case.
    removed = DeleteService(service) != FALSE;
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kServiceKey);
  return removed || Fail(error, "cannot remove the driver's service", static_cast<long>(GetLastError()));
}

bool AddVideoInputDevice(const std::wstring& name, DeviceKind kind, const std::wstring& filter_path,
                         std::string* error) {
  // All three classes are written on every call, whatever `kind` is.
  for (const GUID* id : kFilterClasses) {
    if (!RegisterFilterClass(*id, filter_path, error)) return false;
  }
  ComScope com;
  IFilterMapper2* mapper = FilterMapper(error);
  if (mapper == nullptr) return false;
  REGFILTER2 filter{};
  filter.dwVersion = 1;
  // MERIT_DO_NOT_USE with no pins keeps graph building from ever choosing this filter; it is
  // reached only through the device category.
  filter.dwMerit = MERIT_DO_NOT_USE;
  filter.cPins = 0;
  IMoniker* moniker = nullptr;
  HRESULT registered = mapper->RegisterFilter(ClassOf(kind), name.c_str(), &moniker, &CLSID_VideoInputDeviceCategory,
                                              name.c_str(), &filter);
  // `registered` is reused, so a failure to spoil the name fails the whole add even though the
  // device was registered.
  if (SUCCEEDED(registered) && kind == DeviceKind::kNameless && moniker != nullptr) {
    // The device stays, its friendly name goes: what a broken install leaves.
    IPropertyBag* bag = nullptr;
    registered = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag));
    if (SUCCEEDED(registered)) {
      VARIANT nothing;
      VariantInit(&nothing);
      // The friendly name is overwritten with the integer 0 rather than a string.
      nothing.vt = VT_I4;
      nothing.lVal = 0;
      registered = bag->Write(L"FriendlyName", &nothing);
      bag->Release();
    }
  }
  if (moniker != nullptr) moniker->Release();
  mapper->Release();
  return SUCCEEDED(registered) || Fail(error, "cannot register the device", registered);
}

bool ClearVideoInputDevices(std::string* error) {
  ComScope com;
  ICreateDevEnum* devices = nullptr;
  HRESULT made = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  reinterpret_cast<void**>(&devices));
  if (FAILED(made)) return Fail(error, "no device enumerator", made);
  IFilterMapper2* mapper = FilterMapper(error);
  if (mapper == nullptr) {
    devices->Release();
    return false;
  }
  IEnumMoniker* monikers = nullptr;
  bool cleared = true;
  // Only S_OK is enumerated: an empty category gives S_FALSE and a null enumerator.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      // The instance name is the last part of the moniker's display name.
      LPOLESTR display = nullptr;
      if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &display)) && display != nullptr) {
        const std::wstring whole(display);
        // With no backslash, npos + 1 wraps to 0 and the whole display name is used; "…\\Cam"
        // gives "Cam".
        const std::wstring instance = whole.substr(whole.find_last_of(L"\\") + 1);
        CoTaskMemFree(display);
        IPropertyBag* bag = nullptr;
        CLSID id = GUID_NULL;
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
          VARIANT value;
          VariantInit(&value);
          value.vt = VT_BSTR;
          // A CLSID that cannot be read leaves `id` as GUID_NULL, which is still passed to
          // UnregisterFilter.
          if (SUCCEEDED(bag->Read(L"CLSID", &value, nullptr)) && value.vt == VT_BSTR) CLSIDFromString(value.bstrVal, &id);
          VariantClear(&value);
          bag->Release();
        }
        // One failure is recorded but does not stop the loop, so every device still gets its
        // attempt.
        cleared = SUCCEEDED(mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, instance.c_str(), id)) && cleared;
      }
      moniker->Release();
    }
    monikers->Release();
  }
  mapper->Release();
  devices->Release();
  // The classes are deleted after the devices, whether or not every device went.
  for (const GUID* id : kFilterClasses) RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey(*id).c_str());
  return cleared || Fail(error, "a device stayed", E_FAIL);
}
