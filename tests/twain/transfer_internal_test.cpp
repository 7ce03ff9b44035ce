// The transfer handlers driven in-process through the source's entry, with
// pictures of known pixels behind the transfer's test seam: row order, byte
// order, buffer sizes, the memory transfer's position, and the batch's walk
// over the picture table. Boxes and notifications reach a TestHost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/decoding.h"
#include "camera/camera_process_state.h"
#include "export/bmp_writer.h"
#include "fake_pictures.h"
#include "platform/main_window_port.h"
#include "platform/progress.h"
#include "support/temp_dir.h"
#include "support/test_host.h"
#include "twain/capability_table.h"
#include "twain/entry.h"
#include "twain/fix32.h"
#include "twain/twain_process_state.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"
#include "ui/qt/ui_process_state.h"
#include "ui/qt/progress_dialog.h"
#include "ui/rules/progress_layout.h"

namespace {

constexpr char kMemPrefix[] = "General failure in response to DAT_IMAGEMEMXFER.  ";
constexpr char kPendingPrefix[] = "General failure in response to DAT_PENDINGXFER.  ";
constexpr char kSeqError[] = "DG DAT MSG is out of expected sequence.";
constexpr char kOperationError[] = "An operation error just occurred.";

// Both SetUp and TearDown call this, so the process-wide TWAIN, camera and UI state, the progress
// dialog and the fake decoder's counters start each test at zero. Without it, a window, a count or
// a claimed height could carry over from one test into the next.
void ResetEverything() {
  ResetTwainProcessState();
  ResetCameraProcessState();
  CloseProgressDialog();
  ResetUiProcessState();
  FakeDecoder::calls = 0;
  FakeDecoder::claimed_height = 0;
}

class Transfer : public ::testing::Test {
 protected:
  // The fake decoder is installed as the transfer's picture source before the source is opened.
  // Every later call then finds an opened source, and every picture it decodes has known pixels.
  void SetUp() override {
    ResetEverything();
    InstallXferPictureSource(&fake_decoder);
    TW_IDENTITY self{};
    self.Id = 2;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
  }

  // A main window exists only after a test has sent MSG_ENABLEDS. It is released and destroyed
  // before the process state is reset.
  void TearDown() override {
    if (source_state.main_window != nullptr) {
      ReleaseMainWindow();
      DestroyMainWindow(source_state.main_window);
    }
    ResetEverything();
  }

  // Each call goes through the source's single entry point, with the TestHost's application
  // identity as the caller.
  TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return SourceEntry(&host.app, dg, dat, msg, data);
  }

  // A batch of `count` selected photos, started as the transfer button starts it.
  void StartBatch(int count, int width, int height, const std::vector<int>& unselected = {}) {
    // The table is filled before the state is set to kEnabled, because StartTransferBatch reads
    // both. Clearing the notifications afterwards means a test sees only what its own calls send,
    // not the MSG_XFERREADY from starting.
    FillPictureTable(count, width, height, unselected);
    source_state.state = TwainState::kEnabled;
    StartTransferBatch();
    TestHost::Notifications().clear();
  }

  TW_UINT16 MemXfer(TW_IMAGEMEMXFER& xfer, void* buffer, TW_UINT32 length,
                    TW_UINT32 flags = TWMF_APPOWNS | TWMF_POINTER) {
    // The struct is zeroed first, so any field the source leaves unwritten reads as 0. The default
    // flags describe a buffer owned by the application and passed as a plain pointer.
    xfer = TW_IMAGEMEMXFER{};
    xfer.Memory.Flags = flags;
    xfer.Memory.Length = length;
    xfer.Memory.TheMem = buffer;
    return Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
  }

  TW_UINT16 EndXfer(TW_UINT16* count) {
    // Count starts at 0xBEEF and Reserved at a sentinel. The test can then tell that the source
    // wrote Count and left Reserved untouched.
    TW_PENDINGXFERS pending{0xBEEF, 0x12345678};
    TW_UINT16 rc = Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
    *count = pending.Count;
    EXPECT_EQ(TW_UINT32{pending.Reserved}, 0x12345678u);  // only Count is the source's
    return rc;
  }

  TW_IMAGEINFO ImageInfo(TW_UINT16* rc) {
    TW_IMAGEINFO info{};
    *rc = Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
    return info;
  }

  TestHost host;  // the box log and the host's notifications
};

// Checks `rows` rows of a memory-transfer strip against picture `seed`,
// starting at row `top` counted from the top.
void ExpectStripRows(const std::vector<uint8_t>& buffer, int seed, int width, int top, int rows, uint32_t stride) {
  // Row r of the strip starts at r times the stride, and pixel x sits 3 bytes per pixel into that
  // row. Each pixel is compared with the fake picture's pixel at the absolute row top + r, so a
  // strip that starts at the wrong row fails.
  for (int r = 0; r < rows; ++r) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = buffer.data() + static_cast<std::size_t>(r) * stride + 3 * x;
      // The ASSERT leaves only this helper at the first bad pixel; the calling test goes on. The
      // three bytes are read in red, green, blue order.
      ASSERT_EQ((Rgb{p[0], p[1], p[2]}), FakePixel(seed, x, top + r)) << "row " << top + r << " column " << x;
    }
  }
}

// 640 pixels at 3 bytes each make 1920-byte rows. 65535 / 1920 rounds down to 34 rows a call, so
// 14 calls carry 476 rows and the 15th carries the last 4, ending with TWRC_XFERDONE.
TEST_F(Transfer, MemoryTransferOf640x480TakesFifteenCallsTopRowFirst) {
  StartBatch(1, 640, 480);
  std::vector<uint8_t> buffer(65535);
  TW_IMAGEMEMXFER xfer;
  int top = 0;
  for (int call = 1; call <= 15; ++call) {
    TW_UINT16 rc = MemXfer(xfer, buffer.data(), buffer.size());
    const int rows = call < 15 ? 34 : 4;
    ASSERT_EQ(rc, call < 15 ? TWRC_SUCCESS : TWRC_XFERDONE) << "call " << call;
    EXPECT_EQ(TW_UINT32{xfer.BytesPerRow}, 1920u);
    EXPECT_EQ(TW_UINT32{xfer.Columns}, static_cast<TW_UINT32>(ReportedWidth()));  // 640 with decoding
    EXPECT_EQ(TW_UINT32{xfer.XOffset}, 0u);
    EXPECT_EQ(TW_UINT16{xfer.Compression}, TWCP_NONE);
    EXPECT_EQ(TW_UINT32{xfer.YOffset}, static_cast<TW_UINT32>(top));
    EXPECT_EQ(TW_UINT32{xfer.Rows}, static_cast<TW_UINT32>(rows));
    EXPECT_EQ(TW_UINT32{xfer.BytesWritten}, rows * 1920u);
    ExpectStripRows(buffer, 0, 640, top, rows, 1920);
    EXPECT_EQ(source_state.state, TwainState::kTransferring);
    top += rows;
  }
  EXPECT_EQ(top, 480);
  // Once the last strip is delivered, the memory position goes back to 0.
  EXPECT_EQ(FakeDecoder::calls, 1);  // decoded once, at the first call
  EXPECT_EQ(transfer_state.mem_position, 0u);
}

TEST_F(Transfer, BufferShorterThanARowReceivesNothingAndTheNextCallStartsAtTheTop) {
  // At 40 pixels wide, rows are 120 bytes. Buffer lengths of 0, 1 and 119 each hold less than one
  // row, so nothing is copied, the position stays at the top, and the state stays kTransferring.
  StartBatch(1, 40, 8);  // 120-byte rows
  std::vector<uint8_t> buffer(8 * 120, 0xEE);
  TW_IMAGEMEMXFER xfer;
  for (TW_UINT32 length : {0u, 1u, 119u}) {
    ASSERT_EQ(MemXfer(xfer, buffer.data(), length), TWRC_SUCCESS) << length;
    EXPECT_EQ(TW_UINT32{xfer.BytesWritten}, 0u);
    EXPECT_EQ(TW_UINT32{xfer.Rows}, 0u);
    EXPECT_EQ(TW_UINT32{xfer.YOffset}, 0u);
    EXPECT_EQ(source_state.state, TwainState::kTransferring);
  }
  EXPECT_EQ(std::vector<uint8_t>(8 * 120, 0xEE), buffer);
  // 2.5 rows of room: two rows per call.
  int top = 0;
  for (TW_UINT16 expected : {TWRC_SUCCESS, TWRC_SUCCESS, TWRC_SUCCESS, TWRC_XFERDONE}) {
    // A length of 300 holds 2 whole rows (240 bytes), so 8 rows take 4 calls: three return
    // TWRC_SUCCESS and the last returns TWRC_XFERDONE.
    ASSERT_EQ(MemXfer(xfer, buffer.data(), 300), expected);
    EXPECT_EQ(TW_UINT32{xfer.YOffset}, static_cast<TW_UINT32>(top));
    EXPECT_EQ(TW_UINT32{xfer.Rows}, 2u);
    EXPECT_EQ(buffer[240], 0xEE);  // the half row of room stays as it was
    ExpectStripRows(buffer, 0, 40, top, 2, 120);
    top += 2;
  }
  EXPECT_EQ(FakeDecoder::calls, 1);
}

TEST_F(Transfer, OnePixelWidePictureLeavesEachRowsFourthByteAlone) {
  // A 1-pixel row has 3 bytes of colour but a reported BytesPerRow of 4. The 6-row buffer is
  // filled with 0xEE so that any write to the fourth byte shows.
  StartBatch(1, 1, 6);
  std::vector<uint8_t> buffer(6 * 4, 0xEE);
  TW_IMAGEMEMXFER xfer;
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_XFERDONE);
  EXPECT_EQ(TW_UINT32{xfer.BytesPerRow}, 4u);
  EXPECT_EQ(TW_UINT32{xfer.Rows}, 6u);
  for (int y = 0; y < 6; ++y) {
    const uint8_t* p = buffer.data() + 4 * y;
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), FakePixel(0, 0, y)) << y;
    EXPECT_EQ(p[3], 0xEE) << y;
  }
}

TEST_F(Transfer, EveryWidthArrivesInRedGreenBlueAndBytesAfterTheLastTripleStayAlone) {
  // The widths mix rows that need padding, such as 1, 2, 5 and 13, with rows that come out exact,
  // such as 4, 8 and 352.
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 13, 352}) {
    SCOPED_TRACE(width);
    // Each width starts from a fresh transfer state, with the fake decoder installed again after
    // the reset.
    ResetTransferState();
    InstallXferPictureSource(&fake_decoder);
    StartBatch(1, width, 5);
    const uint32_t stride = DibStride(width);
    std::vector<uint8_t> buffer(stride * 5, 0xEE);
    TW_IMAGEMEMXFER xfer;
    ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_XFERDONE);
    ExpectStripRows(buffer, 0, width, 0, 5, stride);
    for (int y = 0; y < 5; ++y) {
      // The row is copied in groups of three up to its stride, padding too;
      // the one or two bytes after the last group are not written.
      for (uint32_t k = stride / 3 * 3; k < stride; ++k) ASSERT_EQ(buffer[y * stride + k], 0xEE) << y << " " << k;
    }
  }
}

TEST_F(Transfer, AfterTheLastStripAndBeforeEndXferNothingMoreIsWritten) {
  StartBatch(1, 8, 4);
  std::vector<uint8_t> buffer(4 * 24);
  TW_IMAGEMEMXFER xfer;
  // The first call delivers all 4 rows of 24 bytes and completes the picture.
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_XFERDONE);
  std::vector<uint8_t> again(4 * 24, 0xEE);
  for (int i = 0; i < 2; ++i) {
    // Further calls before MSG_ENDXFER keep answering TWRC_XFERDONE with zero rows. They leave the
    // new buffer untouched and do not decode again.
    ASSERT_EQ(MemXfer(xfer, again.data(), again.size()), TWRC_XFERDONE);
    EXPECT_EQ(TW_UINT32{xfer.BytesWritten}, 0u);
    EXPECT_EQ(TW_UINT32{xfer.Rows}, 0u);
    EXPECT_EQ(TW_UINT32{xfer.YOffset}, 0u);
  }
  EXPECT_EQ(again, std::vector<uint8_t>(4 * 24, 0xEE));
  EXPECT_EQ(source_state.state, TwainState::kTransferring);
  EXPECT_EQ(FakeDecoder::calls, 1);
}

TEST_F(Transfer, MemoryTransferIntoAHandle) {
  StartBatch(1, 8, 4);
  void* block = AllocBlock(4 * 24);
  TW_IMAGEMEMXFER xfer;
  // TWMF_HANDLE makes the source treat TheMem as a block from AllocBlock rather than as a plain
  // pointer. The block is read back as bytes and freed by the test.
  ASSERT_EQ(MemXfer(xfer, block, 4 * 24, TWMF_APPOWNS | TWMF_HANDLE), TWRC_XFERDONE);
  std::vector<uint8_t> got(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 4 * 24);
  ExpectStripRows(got, 0, 8, 0, 4, 24);
  FreeBlock(block);
}

TEST_F(Transfer, EndXferInTheMiddleOfAMemoryTransferThenANewBatchStartsAfresh) {
  // A buffer of 3 rows of 48 bytes makes each call carry 3 of the 8 rows. After two calls, the
  // second strip starts at row 3.
  StartBatch(2, 16, 8);  // 48-byte rows
  std::vector<uint8_t> buffer(3 * 48);
  TW_IMAGEMEMXFER xfer;
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_SUCCESS);
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_SUCCESS);
  EXPECT_EQ(TW_UINT32{xfer.YOffset}, 3u);
  TW_UINT16 count = 0;
  // Ending mid-picture drops the decoded image and counts picture 0 as done, leaving 1 of 2
  // pending. The state returns to kXferReady.
  ASSERT_EQ(EndXfer(&count), TWRC_SUCCESS);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  EXPECT_EQ(transfer_state.image, nullptr);

  // The refilled table restarts at picture 0. The new batch decodes again, which makes two decoder
  // calls in all, and starts at row 0 rather than row 6.
  StartBatch(2, 16, 8);
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_SUCCESS);
  EXPECT_EQ(TW_UINT32{xfer.YOffset}, 0u);
  EXPECT_EQ(FakeDecoder::calls, 2);
  ExpectStripRows(buffer, 0, 16, 0, 3, 48);
}

TEST_F(Transfer, EndXferMovesToTheNextSelectedPicture) {
  // Picture 1 is left unselected. Each MSG_ENDXFER then skips it, moving the current picture from
  // 0 to 2 to 3. The seed passed to ExpectStripRows proves that the pixels came from that same
  // picture.
  StartBatch(4, 8, 4, {1});
  EXPECT_EQ(picture_table.current_picture, 0);
  std::vector<uint8_t> buffer(4 * 24);
  TW_IMAGEMEMXFER xfer;
  for (int expected_picture : {0, 2, 3}) {
    ASSERT_EQ(picture_table.current_picture, expected_picture);
    ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_XFERDONE);
    ExpectStripRows(buffer, expected_picture, 8, 0, 4, 24);
    TW_UINT16 count = 0;
    ASSERT_EQ(EndXfer(&count), TWRC_SUCCESS);
  }
}

TEST_F(Transfer, ResetInState7EmptiesTheBatch) {
  StartBatch(3, 8, 4);
  TW_HANDLE image = nullptr;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
  std::free(image);
  ASSERT_EQ(source_state.state, TwainState::kTransferring);
  TW_PENDINGXFERS pending{0xBEEF, 0};
  // MSG_RESET in state 7 sets Count to 0 and returns the source to kEnabled. A following MSG_GET
  // also reports 0, and the host is sent no close request.
  ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
  EXPECT_EQ(pending.Count, 0);
  EXPECT_EQ(source_state.state, TwainState::kEnabled);
  pending.Count = 0xBEEF;
  ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
  EXPECT_EQ(pending.Count, 0);
  EXPECT_TRUE(TestHost::Notifications().empty());  // a reset is no end of the batch
}

TEST_F(Transfer, EndXferOutsideState7StillEndsTheTransfer) {
  StartBatch(3, 8, 4);
  std::vector<uint8_t> buffer(2 * 24);
  TW_IMAGEMEMXFER xfer;
  ASSERT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_SUCCESS);
  source_state.state = TwainState::kXferReady;  // as if the host had lost track
  TW_UINT16 count = 0;
  // The source still answers with a sequence-error box here. Even so, the picture is finished: 3
  // pending become 2, the table moves to picture 1, and the image and memory position are cleared.
  // The state that was forced is left as it was.
  EXPECT_EQ(EndXfer(&count), TWRC_FAILURE);
  EXPECT_EQ(host.LastBoxText(), std::string(kPendingPrefix) + kSeqError);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(picture_table.current_picture, 1);
  EXPECT_EQ(transfer_state.image, nullptr);
  EXPECT_EQ(transfer_state.mem_position, 0u);
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
}

TEST_F(Transfer, NativeTransferHandsTheDecodedDibToTheHost) {
  StartBatch(1, 24, 10);
  TW_HANDLE image = nullptr;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
  ASSERT_NE(image, nullptr);
  void* expected = MakeFakeDib(0, 24, 10);
  // The handle holds the 40-byte header followed by 10 rows of 72 bytes (24 pixels × 3). The
  // returned handle is released with std::free and the expected DIB with FreeBlock.
  EXPECT_EQ(std::memcmp(image, expected, 40 + 72 * 10), 0);
  EXPECT_EQ(transfer_state.image, nullptr);  // the host owns it now
  EXPECT_EQ(source_state.state, TwainState::kTransferring);
  std::free(image);
  FreeBlock(expected);
  // One native transfer advances the progress count by one.
  EXPECT_EQ(QtProgressCount().done, 1);
}

TEST_F(Transfer, PastTheTableTheHostIsTold320x240AndGetsANullHandle) {
  InstallXferPictureSource(nullptr);  // what decoding itself says
  FillPictureTable(2, 640, 480);
  // Index 2 is one past a table of two pictures, so there is no picture to decode.
  picture_table.current_picture = 2;
  source_state.state = TwainState::kXferReady;
  TW_UINT16 rc;
  TW_IMAGEINFO info = ImageInfo(&rc);
  ASSERT_EQ(rc, TWRC_SUCCESS);
  EXPECT_EQ(TW_INT32{info.ImageWidth}, 320);
  EXPECT_EQ(TW_INT32{info.ImageLength}, 240);
  // The handle starts at a non-null value, so the test can see that the source wrote null into it.
  TW_HANDLE image = reinterpret_cast<TW_HANDLE>(1);
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(source_state.state, TwainState::kTransferring);
  EXPECT_EQ(QtProgressCount().done, 1);  // a step also for nothing decoded
}

TEST_F(Transfer, PixelTypeChangesOnlyTheReport) {
  const struct {
    TW_UINT16 pixel_type;
    TW_INT16 bits_per_pixel;
    TW_INT16 samples;
    std::vector<TW_INT16> bits_per_sample;
  } cases[] = {
      {TWPT_RGB, 24, 3, {8, 8, 8, 8, 0, 0, 0, 0}},
      {TWPT_GRAY, 8, 1, {8, 0, 0, 0, 0, 0, 0, 0}},
      {TWPT_BW, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The pixel type is sent as a TW_ONEVALUE inside a block, as a host would send it. The block
    // is freed straight after MSG_SET.
    void* value = AllocBlock(sizeof(TW_ONEVALUE));
    const TW_ONEVALUE one{TWTY_UINT16, c.pixel_type};
    std::memcpy(value, &one, sizeof one);
    TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_ONEVALUE, value};
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_SUCCESS);
    FreeBlock(value);

    StartBatch(1, 8, 4);
    TW_UINT16 rc;
    TW_IMAGEINFO info = ImageInfo(&rc);
    ASSERT_EQ(rc, TWRC_SUCCESS);
    EXPECT_EQ(TW_INT16{info.PixelType}, static_cast<TW_INT16>(c.pixel_type));
    EXPECT_EQ(TW_INT16{info.BitsPerPixel}, c.bits_per_pixel) << c.pixel_type;
    EXPECT_EQ(TW_INT16{info.SamplesPerPixel}, c.samples) << c.pixel_type;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(TW_INT16{info.BitsPerSample[i]}, c.bits_per_sample[i]) << i;
    EXPECT_EQ(TW_BOOL{info.Planar}, 0);
    EXPECT_EQ(TW_UINT16{info.Compression}, TWCP_NONE);
    // The expected values come from the current resolution put through the same FloatToFix32
    // conversion. Only the whole part of X and the fraction of Y are compared.
    const TW_FIX32 resolution = FloatToFix32(GetCurrentResolution());
    EXPECT_EQ(TW_INT16{info.XResolution.Whole}, resolution.Whole);
    EXPECT_EQ(TW_UINT16{info.YResolution.Frac}, resolution.Frac);

    // The pixels are the 24-bit picture all the same.
    TW_HANDLE image = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    ASSERT_NE(image, nullptr);
    // Byte 14 of the DIB's 40-byte info header holds the bit count. It stays 24 whichever pixel
    // type was reported.
    EXPECT_EQ(static_cast<uint8_t*>(image)[14], 24);
    std::free(image);
  }
}

TEST_F(Transfer, FileTransferWritesABmpWhateverFormatWasAsked) {
  TempDir dir;
  TW_SETUPFILEXFER setup{};
  // The name ends in .tif and the format is TWFF_TIFF, yet the bytes written are checked as a BMP.
  std::snprintf(setup.FileName, sizeof setup.FileName, "%s", dir.File("picture.tif").c_str());
  setup.Format = TWFF_TIFF;
  // The file setup is sent while the source is only open, before any batch starts.
  source_state.state = TwainState::kOpen;
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);

  StartBatch(1, 640, 480);
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
  EXPECT_EQ(source_state.state, TwainState::kTransferring);
  EXPECT_EQ(source_state.status.ConditionCode, TWCC_SUCCESS);

  const std::string file = ReadTextFile(dir.File("picture.tif"));
  // The expected size is 54 header bytes plus 640 × 480 × 3 = 921600 pixel bytes, giving 921654.
  ASSERT_EQ(file.size(), 921654u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  auto le32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(le32(2), 921654);
  EXPECT_EQ(le32(6), 0);
  // Pixel data starts after the 14-byte file header and the 40-byte info header. Everything from
  // byte 14 onward must match the DIB that a native transfer would hand over.
  EXPECT_EQ(le32(10), 54);
  void* expected = MakeFakeDib(0, 640, 480);
  EXPECT_EQ(std::memcmp(bytes + 14, expected, 921654 - 14), 0);
  FreeBlock(expected);
}

TEST_F(Transfer, FileTransferWithoutAPictureFailsWithoutABox) {
  TempDir dir;
  // The file name is written straight into the transfer state, without going through
  // DAT_SETUPFILEXFER.
  std::snprintf(transfer_state.file_name, sizeof transfer_state.file_name, "%s", dir.File("x.bmp").c_str());
  FillPictureTable(1, 8, 4);
  picture_table.current_picture = 1;
  source_state.state = TwainState::kXferReady;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(source_state.status.ConditionCode, TWCC_OPERATIONERROR);
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  // Unlike the memory transfer below, the failed file transfer sets TWCC_OPERATIONERROR but shows
  // the user no box.
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Transfer, FileTransferThatCannotWriteItsFileIsNoSuccess) {
  StartBatch(1, 8, 4);
  // Both an empty name and a file in a directory that does not exist must fail. The decoded image
  // is freed either way, and the state falls back to kXferReady.
  for (const char* name : {"", "/nonexistent-dir/x.bmp"}) {
    std::snprintf(transfer_state.file_name, sizeof transfer_state.file_name, "%s", name);
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE) << name;
    EXPECT_EQ(source_state.status.ConditionCode, TWCC_OPERATIONERROR);
    EXPECT_EQ(source_state.state, TwainState::kXferReady);
    EXPECT_EQ(transfer_state.image, nullptr);  // nothing is left behind
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Transfer, MemoryTransferWithoutAPictureIsAnOperationError) {
  FillPictureTable(1, 8, 4);
  picture_table.current_picture = 1;
  source_state.state = TwainState::kXferReady;
  std::vector<uint8_t> buffer(1000);
  TW_IMAGEMEMXFER xfer;
  EXPECT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_FAILURE);
  EXPECT_EQ(host.LastBoxText(), std::string(kMemPrefix) + kOperationError);
  EXPECT_EQ(source_state.status.ConditionCode, TWCC_OPERATIONERROR);
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
}

TEST_F(Transfer, APictureClaimingMoreRowsThanItHoldsIsNeverRead) {
  // The decoder reports 1000 rows while its picture holds 4. The transfer must refuse to read past
  // them.
  FakeDecoder::claimed_height = 1000;
  StartBatch(1, 8, 4);
  std::vector<uint8_t> buffer(65535);
  TW_IMAGEMEMXFER xfer;
  EXPECT_EQ(MemXfer(xfer, buffer.data(), buffer.size()), TWRC_FAILURE);
  EXPECT_EQ(host.LastBoxText(), std::string(kMemPrefix) + kOperationError);
  EXPECT_EQ(TW_UINT32{xfer.BytesWritten}, 0u);
  // Neither is it written out as a file that would claim the same.
  TempDir dir;
  std::snprintf(transfer_state.file_name, sizeof transfer_state.file_name, "%s", dir.File("x.bmp").c_str());
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
}

TEST_F(Transfer, MemoryTransferWithANullBufferFails) {
  StartBatch(1, 8, 4);
  TW_IMAGEMEMXFER xfer;
  // The null buffer fails with TWCC_OPERATIONERROR, even though its stated length is large enough.
  EXPECT_EQ(MemXfer(xfer, nullptr, 65535), TWRC_FAILURE);
  EXPECT_EQ(source_state.status.ConditionCode, TWCC_OPERATIONERROR);
}

TEST_F(Transfer, BatchOfThreeCountsDownThenTheWindowAsksTheHostToClose) {
  TW_USERINTERFACE ui{1, 0, nullptr};
  // Sending MSG_ENABLEDS with the interface shown creates the main window. That window is what
  // later lets the source ask the host to close.
  ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  ASSERT_NE(source_state.main_window, nullptr);
  // With picture 2 unselected, 3 of the 4 pictures are selected. StartTransferBatch returns that
  // count, moves to kXferReady and sends a single MSG_XFERREADY.
  FillPictureTable(4, 16, 8, {2});
  OpenProgressDialog(source_state.main_window);
  ProgressBegin(3);
  ASSERT_EQ(StartTransferBatch(), 3);
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY}));

  for (TW_UINT16 expected : {2, 1, 0}) {
    TW_UINT16 rc;
    ImageInfo(&rc);
    ASSERT_EQ(rc, TWRC_SUCCESS);
    TW_HANDLE image = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    std::free(image);
    if (expected > 0) {
      // While more pictures remain, the progress dialog stays open between transfers.
      EXPECT_NE(ProgressDialogWindow(), nullptr);
    }
    TW_UINT16 count = 0xFFFF;
    ASSERT_EQ(EndXfer(&count), TWRC_SUCCESS);
    // Count falls 2, 1, 0. When it reaches 0 with a window present, MSG_CLOSEDSREQ is sent and the
    // progress dialog closes.
    EXPECT_EQ(count, expected);
    EXPECT_EQ(source_state.state, TwainState::kXferReady);
  }
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
  EXPECT_EQ(ProgressDialogWindow(), nullptr);
  EXPECT_EQ(QtProgressCount().done, 3);
  EXPECT_EQ(FakeDecoder::calls, 3);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Transfer, EndXferReachingZeroWithoutAWindowSendsNothing) {
  StartBatch(1, 8, 4);
  TW_HANDLE image = nullptr;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
  std::free(image);
  TW_UINT16 count = 0xFFFF;
  ASSERT_EQ(EndXfer(&count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(TestHost::Notifications().empty());
  // The count never goes below zero.
  source_state.state = TwainState::kTransferring;
  ASSERT_EQ(EndXfer(&count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);
}

TEST_F(Transfer, StartingWithNothingSelectedTellsTheHostNothing) {
  FillPictureTable(3, 8, 4, {0, 1, 2});
  source_state.state = TwainState::kEnabled;
  // With no picture selected, the batch does not start, so the state stays kEnabled and no
  // MSG_XFERREADY is sent.
  EXPECT_EQ(StartTransferBatch(), 0);
  EXPECT_EQ(source_state.state, TwainState::kEnabled);
  EXPECT_TRUE(TestHost::Notifications().empty());
}

TEST(BmpFileSize, FollowsTheHeadersOwnFields) {
  const struct {
    int width, height, bits, colours;
    uint64_t size;
  } cases[] = {
      {640, 480, 24, 0, 921654},      {1, 1, 24, 0, 58}, {3, 2, 24, 0, 54 + 24},
      {5, 3, 8, 256, 54 + 1024 + 24}, {0, 10, 24, 0, 0}, {10, -10, 24, 0, 0},
  };
  for (const auto& c : cases) {
    // The width, height, bit count and colours-used fields sit at offsets 4, 8, 14 and 32 of a
    // 40-byte info header.
    uint8_t header[40] = {};
    PutLe32(header + 4, static_cast<uint32_t>(c.width));
    PutLe32(header + 8, static_cast<uint32_t>(c.height));
    header[14] = static_cast<uint8_t>(c.bits);
    PutLe32(header + 32, static_cast<uint32_t>(c.colours));
    // For example, 1×1 at 24 bits pads 3 bytes to a 4-byte row, giving 54 + 4 = 58. A 5×3 image at
    // 8 bits pads 5 bytes to 8 per row, giving 24 pixel bytes plus a 1024-byte palette of 256
    // entries. A zero width or a negative height gives 0.
    EXPECT_EQ(BmpFileSize(header), c.size) << c.width << "x" << c.height;
  }
}

}  // namespace
