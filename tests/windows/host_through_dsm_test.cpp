// A Windows application's view: the source installed in the Windows TWAIN
// folder (twain_32, or twain_64 for the 64-bit build), listed and opened
// through our DSM, every capability read, set and reset, the transfer's image
// information asked for, and every container a movable global block that
// the application frees with GlobalFree. Without a window (it comes with the
// Win32 shell) MSG_ENABLEDS fails cleanly and the source stays usable.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "twain_link.h"
#include "windows/support/installed_source.h"

namespace {


// The bytes of a container the source handed over, read between lock and
// unlock; the block is checked to be movable and then freed as a host must.
std::vector<uint8_t> TakeContainer(TW_HANDLE handle) {
  std::vector<uint8_t> bytes;
  EXPECT_NE(GlobalFlags(handle), GMEM_INVALID_HANDLE);
  const auto* data = static_cast<const uint8_t*>(GlobalLock(handle));
  EXPECT_NE(data, nullptr);
  if (data != nullptr) {
    EXPECT_NE(static_cast<const void*>(data), handle) << "a movable block's handle is not its address";
    bytes.assign(data, data + GlobalSize(handle));
    GlobalUnlock(handle);
  }
  EXPECT_EQ(GlobalFree(handle), nullptr) << "the application frees what it received";
  return bytes;
}

constexpr const char* kProductName = "KiddoSnap - Transfer Photos to PC";

class HostThroughDsm : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSource();
    sandbox_.PassOn("SNAPSRC_DEVICES");  // no camera of the sandbox's
    std::string error;
    ASSERT_TRUE(link_.Load(std::string(SNAPSRC_BIN_DIR) + "/" + kDsmName, &error)) << error;
    ASSERT_EQ(link_.OpenManager(nullptr), TWRC_SUCCESS);
    ASSERT_EQ(link_.OpenSource(nullptr, nullptr), TWRC_SUCCESS);
  }

  void TearDown() override {
    EXPECT_EQ(link_.CloseSource(), TWRC_SUCCESS);
    EXPECT_EQ(link_.CloseManager(), TWRC_SUCCESS);
  }

  // One capability message; the container, when there is one, is taken.
  TW_UINT16 Ask(TW_UINT16 id, TW_UINT16 msg, std::vector<uint8_t>* bytes = nullptr) {
    TW_CAPABILITY cap{id, TWON_DONTCARE16, nullptr};
    const TW_UINT16 rc = link_.Capability(msg, &cap);
    std::vector<uint8_t> taken;
    if (cap.hContainer != nullptr) taken = TakeContainer(cap.hContainer);
    if (bytes != nullptr) *bytes = taken;
    return rc;
  }

  // MSG_SET with a one-value in a movable block of the application's.
  TW_UINT16 SetOneValue(TW_UINT16 id, TW_UINT16 item_type, TW_UINT32 item) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    auto* value = static_cast<TW_ONEVALUE*>(GlobalLock(block));
    value->ItemType = item_type;
    value->Item = item;
    GlobalUnlock(block);
    TW_CAPABILITY cap{id, TWON_ONEVALUE, block};
    const TW_UINT16 rc = link_.Capability(MSG_SET, &cap);
    GlobalFree(block);
    return rc;
  }

  static TW_UINT32 OneValueItem(const std::vector<uint8_t>& bytes) {
    TW_UINT32 item = 0;
    if (bytes.size() >= 6) std::memcpy(&item, bytes.data() + 2, sizeof item);
    return item;
  }

  Sandbox sandbox_;  // its boxes in the sandbox's log
  std::string boxes_ = sandbox_.File("boxes.log");
  TwainLink link_;
};

TEST_F(HostThroughDsm, TheOpenSourceIsListedUnderItsId) {
  std::vector<TW_IDENTITY> listed;
  ASSERT_EQ(link_.ListSources(&listed), TWRC_SUCCESS);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_STREQ(listed[0].ProductName, kProductName);
  EXPECT_EQ(listed[0].Id, link_.source().Id);
  EXPECT_NE(listed[0].Id, 0u);
}

TEST_F(HostThroughDsm, EveryCapabilityIsReadSetAndResetInMovableBlocks) {
  EXPECT_STREQ(link_.source().ProductName, kProductName);
  std::vector<uint8_t> listed;
  ASSERT_EQ(Ask(CAP_SUPPORTEDCAPS, MSG_GET, &listed), TWRC_SUCCESS);
  TW_UINT32 count = 0;
  ASSERT_GE(listed.size(), 6u);
  std::memcpy(&count, listed.data() + 2, sizeof count);
  ASSERT_EQ(count, 38u);
  ASSERT_GE(listed.size(), 6 + 2 * count);

  int records = 0;
  for (TW_UINT32 i = 0; i < count; ++i) {
    TW_UINT16 id;
    std::memcpy(&id, listed.data() + 6 + 2 * i, sizeof id);
    SCOPED_TRACE(id);
    std::vector<uint8_t> value;
    ASSERT_EQ(Ask(id, MSG_GET, &value), TWRC_SUCCESS);
    EXPECT_FALSE(value.empty());
    ++records;
    std::vector<uint8_t> support;
    ASSERT_EQ(Ask(id, MSG_QUERYSUPPORT, &support), TWRC_SUCCESS);
    const TW_UINT32 operations = OneValueItem(support);
    if ((operations & TWQC_RESET) == 0) continue;
    ASSERT_EQ(Ask(id, MSG_RESET), TWRC_SUCCESS);
    if ((operations & TWQC_GETCURRENT) == 0 || (operations & TWQC_GETDEFAULT) == 0) continue;
    std::vector<uint8_t> current, fallback;
    ASSERT_EQ(Ask(id, MSG_GETCURRENT, &current), TWRC_SUCCESS);
    ASSERT_EQ(Ask(id, MSG_GETDEFAULT, &fallback), TWRC_SUCCESS);
    EXPECT_EQ(current, fallback);
  }
  // The bit depth is three records, one per pixel type.
  for (auto [pixel_type, depth] : {std::pair{0u, 1u}, std::pair{1u, 8u}, std::pair{2u, 24u}}) {
    ASSERT_EQ(SetOneValue(ICAP_PIXELTYPE, TWTY_UINT16, pixel_type), TWRC_SUCCESS);
    std::vector<uint8_t> bit_depth;
    ASSERT_EQ(Ask(ICAP_BITDEPTH, MSG_GETCURRENT, &bit_depth), TWRC_SUCCESS);
    EXPECT_EQ(OneValueItem(bit_depth), depth);
    ++records;
  }
  EXPECT_EQ(records - 1, 40) << "the bit depth was counted once among the listed ones";

  // A value set from the application's movable block, and reset.
  ASSERT_EQ(SetOneValue(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
  std::vector<uint8_t> mechanism;
  ASSERT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT, &mechanism), TWRC_SUCCESS);
  EXPECT_EQ(OneValueItem(mechanism), TWSX_MEMORY);
  ASSERT_EQ(Ask(ICAP_XFERMECH, MSG_RESET, &mechanism), TWRC_SUCCESS);
  ASSERT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT, &mechanism), TWRC_SUCCESS);
  EXPECT_EQ(OneValueItem(mechanism), TWSX_NATIVE);
  Ask(ICAP_PIXELTYPE, MSG_RESET);
}

TEST_F(HostThroughDsm, WithoutAWindowEnablingFailsCleanlyAndTheSourceGoesOn) {
  TW_IMAGEINFO info{};
  EXPECT_EQ(link_.ImageInfo(&info), TWRC_FAILURE) << "no transfer is ready";
  EXPECT_EQ(link_.ConditionCode(), TWCC_SEQERROR);

  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(link_.Enable(nullptr), TWRC_FAILURE);
    EXPECT_EQ(link_.ConditionCode(), TWCC_LOWMEMORY);
  }
  const std::string boxes = ReadTextFile(boxes_);
  EXPECT_NE(boxes.find("Sample Source Error\tGeneral failure in response to MSG_ENABLEDS.  Low Memory Condition "
                       "encountered, free up some memory and try again.\tOK\tOK\n"),
            std::string::npos)
      << boxes;
  // Still open, in state 4: capabilities answer, and the close works.
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT), TWRC_SUCCESS);
}

}  // namespace
