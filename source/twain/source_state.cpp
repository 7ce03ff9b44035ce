/*
 * Holds the single connection record and fills in the source's identity when the library loads.
 * ResetSourceState puts the record back to the closed state, with no windows and no module.
 * InitSourceAtLoad then stores the module and builds the identity from version constants and
 * string resources. The TwainName setting, when present, replaces the product name.
 */
#include "twain/source_state.h"

#include <cstring>

#include "camera/settings.h"
#include "resources/source_version.h"
#include "resources/strings.h"

SourceState source_state = {{}, {}, TwainState::kClosed, {TWCC_SUCCESS, 0}, nullptr, nullptr, nullptr};

void ResetSourceState() {
  source_state = SourceState{{}, {}, TwainState::kClosed, {TWCC_SUCCESS, 0}, nullptr, nullptr, nullptr};
}

bool InitSourceAtLoad(void* instance) {
  // A null module fails the load and leaves the record as it was.
  if (instance == nullptr) return false;
  source_state.instance = instance;

  TW_IDENTITY& id = source_state.source_identity;
  // An application Id of 0 marks that no application is connected yet.
  source_state.app_identity.Id = 0;
  id.Id = 0;
  id.Version.MajorNum = kSourceVersionMajor;
  id.Version.MinorNum = kSourceVersionMinor;
  id.Version.Language = TWLG_USA;
  id.Version.Country = TWCY_USA;
  LoadResourceString(StringNumber(StringId::kVersionInfo, 0), id.Version.Info, sizeof id.Version.Info);
  id.ProtocolMajor = 1;
  id.ProtocolMinor = 6;
  id.SupportedGroups = DG_CONTROL | DG_IMAGE;
  LoadResourceString(StringNumber(StringId::kManufacturer, 0), id.Manufacturer, sizeof id.Manufacturer);
  LoadResourceString(StringNumber(StringId::kProductFamily, 0), id.ProductFamily, sizeof id.ProductFamily);
  LoadResourceString(StringNumber(StringId::kProductName, 0), id.ProductName, sizeof id.ProductName);

  // "TwainName" is always read under the base key, whatever camera was seen last.
  char name[kSettingStringSize];
  // A setting that reads as 0 keeps the product name taken from the resources.
  if (ReadSettingString("TwainName", name, sizeof name) != 0) {
    // n is at most the field size less one, so clearing the field first leaves the copied name
    // terminated.
    std::size_t n = Utf8PrefixBytes(name, sizeof id.ProductName - 1);
    std::memset(id.ProductName, 0, sizeof id.ProductName);
    std::memcpy(id.ProductName, name, n);
  }
  return true;
}
