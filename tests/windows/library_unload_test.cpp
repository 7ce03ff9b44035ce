// Our DLLs loaded, used and freed again and again in one process, as a host
// does with a source for every session: each round leaves no handle behind.
// The threads library linked into each DLL keeps an object (an event and the
// calling thread's handle) for a thread that first meets it, which it frees
// only when that thread ends, never when the DLL is unloaded; a round that
// made one would leave two handles. Wine counts no handles for
// GetProcessHandleCount, so they are found by probing the handle table. The
// C++ runtime of each DLL takes a reserve for exceptions at every load: the
// commit charge shows one left behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/kx3300_ip.h"
#include "platform/shared_library.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "windows/support/handles_found.h"
#include "twain_link.h"
#include "windows/support/installed_source.h"

namespace {

constexpr int kRounds = 20;
// Half the smallest reserve the C++ runtime of each DLL takes for exceptions
// (16 KiB on 32-bit Windows): memory growing this fast is a reserve or more
// left behind per round, not the heap's own bookkeeping.
constexpr long kCommitKibPerRound = 8;

long CommitKib() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return -1;
  return static_cast<long>(memory.PagefileUsage / 1024);
}

std::string BuiltFile(const char* name) { return std::string(SNAPSRC_BIN_DIR) + "/" + name; }

// The imaging library as the source uses it: a picture developed both ways
// and a preview scaled, then the library let go.
void UseImagingLibrary() {
  void* library = OpenSharedLibrary(BuiltFile("KX3300_IP.DLL"));
  ASSERT_NE(library, nullptr) << "error " << GetLastError();
  auto develop = reinterpret_cast<KX3300_IP_hDIB_Proc>(FindLibrarySymbol(library, "IP_hDIB"));
  auto develop_rgb = reinterpret_cast<KX3300_IP_pRGB24_Proc>(FindLibrarySymbol(library, "IP_pRGB24"));
  auto resample = reinterpret_cast<KX3300_IP_ImageResample_Proc>(FindLibrarySymbol(library, "IP_ImageResample"));
  ASSERT_TRUE(develop != nullptr && develop_rgb != nullptr && resample != nullptr);

  KX3300_PictureRecordPrefix record{};
  record.record_size = sizeof record;
  record.width = 32;
  record.height = 24;
  const std::vector<uint8_t> raw(4096, 0x50);  // the frame and more than its trailer
  HGLOBAL picture = develop(&record, raw.data());
  EXPECT_NE(picture, nullptr);
  if (picture != nullptr) {
    GlobalUnlock(picture);
    GlobalFree(picture);
  }
  std::vector<uint8_t> pixels(32 * 24 * 3);
  EXPECT_EQ(develop_rgb(&record, raw.data(), pixels.data()), 1);
  std::vector<uint8_t> preview(8 * 6 * 3);
  EXPECT_EQ(resample(pixels.data(), 32, 24, preview.data(), 8, 6), 1);
  CloseSharedLibrary(library);
}

// A host's session: our DSM loaded, the source opened through it (which loads
// SNAPSRC.DS), a capability read, the source closed (which frees it) and the
// DSM let go.
void OpenAndCloseSource() {
  TwainLink link;
  std::string error;
  ASSERT_TRUE(link.Load(BuiltFile(kDsmName), &error)) << error;
  ASSERT_EQ(link.OpenManager(nullptr), TWRC_SUCCESS);
  ASSERT_EQ(link.OpenSource(nullptr, nullptr), TWRC_SUCCESS);
  TW_CAPABILITY cap{CAP_XFERCOUNT, TWON_DONTCARE16, nullptr};
  EXPECT_EQ(link.Capability(MSG_GET, &cap), TWRC_SUCCESS);
  if (cap.hContainer != nullptr) GlobalFree(cap.hContainer);
  EXPECT_EQ(link.CloseSource(), TWRC_SUCCESS);
  EXPECT_EQ(link.CloseManager(), TWRC_SUCCESS);
}

struct Round {
  const char* what;
  void (*run)();
};

constexpr Round kRoundsOf[] = {
    {"the imaging library", UseImagingLibrary},
    {"the DSM and the source", OpenAndCloseSource},
};

TEST(LibraryUnload, RoundsLeaveNoHandleBehind) {
  InstallSource();
  // A host holds the common dialogs for its own use. Held here too, since
  // Wine's print spooler, which they bring in, leaves a named mutex behind
  // whenever it is unloaded: Wine's, not ours.
  ASSERT_NE(LoadLibraryA("comdlg32.dll"), nullptr);
  TempDir dir;
  ScopedEnvironment env;
  env.Set("SNAPSRC_UNATTENDED", dir.File("boxes.log"));
  for (const Round& round : kRoundsOf) {
    SCOPED_TRACE(round.what);
    round.run();  // what the first use keeps for the whole process
    if (::testing::Test::HasFatalFailure()) return;
    const int before = HandlesFound();
    const long commit_before = CommitKib();
    for (int i = 0; i < kRounds; ++i) round.run();
    EXPECT_EQ(HandlesFound(), before) << "after " << kRounds << " rounds";
    EXPECT_LT(CommitKib() - commit_before, kRounds * kCommitKibPerRound) << "after " << kRounds << " rounds";
  }
}

}  // namespace
