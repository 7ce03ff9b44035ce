// twainhost: a console TWAIN application for Windows. It lists the sources
// the DSM knows (TWAIN_32.DLL on 32-bit Windows, TWAINDSM.DLL on 64-bit, or
// the library given with --dsm), opens the default one, prints its identity
// and every capability it lists, tries to enable it without showing a window,
// and closes it again.
// Every container the source hands over is freed here, as a host must.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_platform.h"
#include "twain_link.h"

namespace {

constexpr const char* kDefaultDsm = sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL";

void Notified(TW_UINT16 msg, void*) { std::printf("notification 0x%04x\n", msg); }

// The capability ids the source lists in CAP_SUPPORTEDCAPS; empty on failure.
std::string SupportedCaps(TwainLink& link) {
  TW_CAPABILITY cap{CAP_SUPPORTEDCAPS, TWON_DONTCARE16, nullptr};
  if (link.Capability(MSG_GET, &cap) != TWRC_SUCCESS) return {};
  std::string ids;
  if (const auto* list = static_cast<const TW_ARRAY*>(LockHostBlock(cap.hContainer));
      list != nullptr && cap.ConType == TWON_ARRAY && list->ItemType == TWTY_UINT16) {
    ids.assign(reinterpret_cast<const char*>(list->ItemList), list->NumItems * sizeof(TW_UINT16));
  }
  UnlockHostBlock(cap.hContainer);
  FreeHostBlock(cap.hContainer);
  return ids;
}

void PrintCapability(TwainLink& link, TW_UINT16 id) {
  TW_CAPABILITY cap{id, TWON_DONTCARE16, nullptr};
  const TW_UINT16 rc = link.Capability(MSG_GET, &cap);
  if (rc != TWRC_SUCCESS) {
    std::printf("  0x%04x: %s (condition %u)\n", id, ReturnCodeName(rc), link.ConditionCode());
    return;
  }
  // Every container starts with its item type.
  TW_UINT16 item_type = 0;
  if (const void* container = LockHostBlock(cap.hContainer)) std::memcpy(&item_type, container, sizeof item_type);
  UnlockHostBlock(cap.hContainer);
  FreeHostBlock(cap.hContainer);
  std::printf("  0x%04x: container %u, items of type %u\n", id, cap.ConType, item_type);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dsm = kDefaultDsm;
  if (argc == 3 && std::strcmp(argv[1], "--dsm") == 0) {
    dsm = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: twainhost [--dsm <library>]\n");
    return 2;
  }
  TwainLink link;
  std::string error;
  if (!link.Load(dsm, &error)) {
    std::fprintf(stderr, "twainhost: %s\n", error.c_str());
    return 1;
  }
  if (link.OpenManager(nullptr) != TWRC_SUCCESS) {
    std::fprintf(stderr, "twainhost: the DSM does not open\n");
    return 1;
  }
  std::vector<TW_IDENTITY> listed;
  if (link.ListSources(&listed) != TWRC_SUCCESS) std::printf("the DSM lists no sources (condition %u)\n", link.ConditionCode());
  for (const TW_IDENTITY& each : listed) {
    std::printf("listed: %s / %s / %s\n", each.Manufacturer, each.ProductFamily, each.ProductName);
  }
  if (link.OpenSource(&Notified, nullptr) != TWRC_SUCCESS) {
    std::fprintf(stderr, "twainhost: no source opens (condition %u)\n", link.ConditionCode());
    link.CloseManager();
    return 1;
  }
  const TW_IDENTITY& source = link.source();
  std::printf("source: %s / %s / %s, version %u.%u, protocol %u.%u\n", source.Manufacturer, source.ProductFamily,
              source.ProductName, source.Version.MajorNum, source.Version.MinorNum, source.ProtocolMajor,
              source.ProtocolMinor);
  const std::string ids = SupportedCaps(link);
  std::printf("capabilities: %zu\n", ids.size() / sizeof(TW_UINT16));
  for (std::size_t i = 0; i + 1 < ids.size(); i += sizeof(TW_UINT16)) {
    TW_UINT16 id;
    std::memcpy(&id, ids.data() + i, sizeof id);
    PrintCapability(link, id);
  }
  const TW_UINT16 enabled = link.Enable(nullptr);
  std::printf("enable: %s (condition %u)\n", ReturnCodeName(enabled), link.ConditionCode());
  if (link.enabled()) link.Disable();
  link.CloseSource();
  link.CloseManager();
  return 0;
}
