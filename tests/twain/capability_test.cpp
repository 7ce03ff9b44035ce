// Capability negotiation through the real DS_Entry of the built source. The
// library keeps current values for the life of the process, so every test
// resets what it sets (and the fixture resets everything on the way out).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host_platform.h"
#include "support/test_host.h"

namespace {

using Item = std::vector<uint8_t>;
using Items = std::vector<Item>;

// Operation masks compared with what MSG_QUERYSUPPORT reports. The cleanup and
// ReadOnlyRecordsRefuseSetAndReset pick rows by their TWQC_RESET and TWQC_SET bits, not by which
// of these names a row uses.
constexpr TW_UINT32 kAll = 31;
constexpr TW_UINT32 kReadOnly = 13;

// Each value becomes two bytes, low byte first; for example 0x0102 gives {0x02, 0x01}. Only the
// low 16 bits survive, so 0xFFFF is how CAP_XFERCOUNT's INT16 -1 is written.
Items U16(std::initializer_list<int> values) {
  Items items;
  for (int v : values) items.push_back({static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)});
  return items;
}

// A TW_FIX32 laid out in memory as the struct holds it, Whole then Frac, so it compares byte for
// byte with what the source writes.
Item FixBytes(int whole, int frac) {
  TW_FIX32 fix{static_cast<TW_INT16>(whole), static_cast<TW_UINT16>(frac)};
  Item item(sizeof fix);
  std::memcpy(item.data(), &fix, sizeof fix);
  return item;
}

// Whole numbers as the source's conversion writes them: x * 65536 + 0.5 cut
// toward zero leaves Frac 1 on every negative whole number.
Items Fix(std::initializer_list<int> wholes) {
  Items items;
  // Worked: -1000 * 65536 + 0.5 = -65535999.5, cut to -65535999, which is -1000 in the high half
  // and 1 in the low half. Zero and positive wholes keep Frac 0.
  for (int w : wholes) items.push_back(FixBytes(w, w < 0 ? 1 : 0));
  return items;
}

// Four bytes in host order, as the source reads a one-value's 32-bit Item field. SetU16 also sends
// 16-bit values this way.
Item U32Bytes(TW_UINT32 v) {
  Item item(4);
  std::memcpy(item.data(), &v, 4);
  return item;
}

// The text followed by zero fill up to sizeof(TW_STR32), so two Str items are equal only when
// their texts match exactly.
Item Str(const char* text) {
  Item item(sizeof(TW_STR32), 0);
  std::memcpy(item.data(), text, std::strlen(text));
  return item;
}

// Four FIX32 sides with zero fractions, in the order left, top, right, bottom: 16 bytes, the size
// ItemSize gives TWTY_FRAME.
Item Frame(int left, int top, int right, int bottom) {
  Item item;
  for (int side : {left, top, right, bottom}) {
    Item fix = FixBytes(side, 0);
    item.insert(item.end(), fix.begin(), fix.end());
  }
  return item;
}

// CAP_SUPPORTEDCAPS must report these 38 ids in exactly this order, which differs from the order
// of Rows(). ICAP_BITDEPTH is listed here but has no row; the three rows with ids 0x9000 to 0x9002
// stand in its place in the table.
const std::vector<TW_UINT16> kSupportedCaps = {CAP_SUPPORTEDCAPS,
                                               ICAP_XFERMECH,
                                               ICAP_PIXELFLAVOR,
                                               ICAP_PLANARCHUNKY,
                                               ICAP_COMPRESSION,
                                               ICAP_PHYSICALWIDTH,
                                               ICAP_PHYSICALHEIGHT,
                                               ICAP_MINIMUMHEIGHT,
                                               ICAP_MINIMUMWIDTH,
                                               ICAP_UNITS,
                                               CAP_DEVICEONLINE,
                                               ICAP_AUTOBRIGHT,
                                               ICAP_BRIGHTNESS,
                                               ICAP_CONTRAST,
                                               ICAP_HIGHLIGHT,
                                               ICAP_ORIENTATION,
                                               ICAP_SHADOW,
                                               ICAP_XSCALING,
                                               ICAP_YSCALING,
                                               ICAP_PIXELTYPE,
                                               ICAP_BITDEPTH,
                                               ICAP_BITDEPTHREDUCTION,
                                               ICAP_BITORDER,
                                               ICAP_HALFTONES,
                                               ICAP_THRESHOLD,
                                               ICAP_FRAMES,
                                               ICAP_MAXFRAMES,
                                               ICAP_SUPPORTEDSIZES,
                                               ICAP_XNATIVERESOLUTION,
                                               ICAP_YNATIVERESOLUTION,
                                               ICAP_XRESOLUTION,
                                               ICAP_YRESOLUTION,
                                               CAP_XFERCOUNT,
                                               ICAP_IMAGEFILEFORMAT,
                                               ICAP_UNDEFINEDIMAGESIZE,
                                               CAP_INDICATORS,
                                               CAP_UICONTROLLABLE,
                                               ICAP_IMAGEDATASET};

// kSupportedCaps as two-byte items: the expected list of the CAP_SUPPORTEDCAPS row.
Items SupportedCapItems() {
  Items items;
  for (TW_UINT16 id : kSupportedCaps) items.push_back(U16({id})[0]);
  return items;
}

// One row per record of the table, as the host must see it.
struct CapRow {
  const char* name;
  TW_UINT16 id;
  TW_UINT16 item_type;
  // The container MSG_GET must answer with. MSG_GETCURRENT and MSG_GETDEFAULT answer with a
  // one-value for every row except CAP_SUPPORTEDCAPS, which answers with its array.
  TW_UINT16 get_container;
  // The mask MSG_QUERYSUPPORT must report. It also decides whether GETCURRENT and GETDEFAULT are
  // expected to succeed or to fail with TWCC_CAPBADOPERATION.
  TW_UINT32 operations;
  // For arrays and enumerations, the items in order. For ranges, the minimum, maximum and step;
  // entries after the third, as in ICAP_THRESHOLD, are not read. For one-values, only the first
  // entry is used, as a value to try setting.
  Items list;
  Item default_value;  // also the initial current value
};

// CAP_XFERCOUNT's list is -1 followed by 1 to 25, 26 items in all. SetTakesExactlyTheListedValues
// relies on this: 25 is accepted while 26 and 0 are refused. ICAP_IMAGEDATASET has an empty list,
// so no value can be set for it.
std::vector<CapRow> Rows() {
  Items xfer_counts = U16({0xFFFF});
  for (int n = 1; n <= 25; ++n) xfer_counts.push_back(U16({n})[0]);
  return {
      {"CAP_SUPPORTEDCAPS", CAP_SUPPORTEDCAPS, TWTY_UINT16, TWON_ARRAY, kReadOnly, SupportedCapItems(), {}},
      {"ICAP_PIXELFLAVOR", ICAP_PIXELFLAVOR, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 1}), U16({0})[0]},
      {"ICAP_XFERMECH", ICAP_XFERMECH, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 2}), U16({0})[0]},
      {"ICAP_PLANARCHUNKY", ICAP_PLANARCHUNKY, TWTY_UINT16, TWON_ENUMERATION, kReadOnly, U16({0, 1}), U16({0})[0]},
      {"ICAP_COMPRESSION", ICAP_COMPRESSION, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0}), U16({0})[0]},
      {"ICAP_MINIMUMWIDTH", ICAP_MINIMUMWIDTH, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({60}), Fix({60})[0]},
      {"ICAP_MINIMUMHEIGHT", ICAP_MINIMUMHEIGHT, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({80}), Fix({80})[0]},
      {"ICAP_PHYSICALWIDTH", ICAP_PHYSICALWIDTH, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({320}), Fix({320})[0]},
      {"ICAP_PHYSICALHEIGHT", ICAP_PHYSICALHEIGHT, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({240}), Fix({240})[0]},
      {"ICAP_UNITS", ICAP_UNITS, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 1, 5}), U16({5})[0]},
      {"CAP_DEVICEONLINE", CAP_DEVICEONLINE, TWTY_BOOL, TWON_ONEVALUE, kReadOnly, U16({1, 0}), U16({1})[0]},
      {"ICAP_AUTOBRIGHT", ICAP_AUTOBRIGHT, TWTY_BOOL, TWON_ONEVALUE, kAll, U16({1, 0}), U16({0})[0]},
      {"ICAP_BRIGHTNESS", ICAP_BRIGHTNESS, TWTY_FIX32, TWON_RANGE, kAll, Fix({-1000, 1000, 1000}), Fix({0})[0]},
      {"ICAP_CONTRAST", ICAP_CONTRAST, TWTY_FIX32, TWON_RANGE, kAll, Fix({-1000, 1000, 1000}), Fix({0})[0]},
      {"ICAP_HIGHLIGHT", ICAP_HIGHLIGHT, TWTY_FIX32, TWON_RANGE, kAll, Fix({0, 255, 1}), Fix({128})[0]},
      {"ICAP_ORIENTATION", ICAP_ORIENTATION, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 1, 2, 3}), U16({0})[0]},
      {"ICAP_SHADOW", ICAP_SHADOW, TWTY_FIX32, TWON_RANGE, kAll, Fix({0, 255, 1}), Fix({128})[0]},
      {"ICAP_XSCALING", ICAP_XSCALING, TWTY_FIX32, TWON_ENUMERATION, kAll, Fix({100}), Fix({100})[0]},
      {"ICAP_YSCALING", ICAP_YSCALING, TWTY_FIX32, TWON_ENUMERATION, kAll, Fix({100}), Fix({100})[0]},
      {"bit depth BW", 0x9000, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({1}), U16({1})[0]},
      {"bit depth GRAY", 0x9001, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({8}), U16({8})[0]},
      {"bit depth RGB", 0x9002, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({24}), U16({24})[0]},
      {"ICAP_PIXELTYPE", ICAP_PIXELTYPE, TWTY_UINT16, TWON_ONEVALUE, kAll, U16({0, 1, 2}), U16({2})[0]},
      {"ICAP_BITDEPTHREDUCTION", ICAP_BITDEPTHREDUCTION, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 1, 3}),
       U16({0})[0]},
      {"ICAP_BITORDER", ICAP_BITORDER, TWTY_UINT16, TWON_ENUMERATION, kReadOnly, U16({1, 0}), U16({1})[0]},
      {"ICAP_THRESHOLD", ICAP_THRESHOLD, TWTY_FIX32, TWON_RANGE, kAll, Fix({0, 255, 1, 0, 0}), Fix({128})[0]},
      {"ICAP_HALFTONES",
       ICAP_HALFTONES,
       TWTY_STR32,
       TWON_ENUMERATION,
       kAll,
       {Str("FLOYD/STEINBURG"), Str("ORDERED")},
       Str("FLOYD/STEINBURG")},
      {"ICAP_FRAMES", ICAP_FRAMES, TWTY_FRAME, TWON_ONEVALUE, kAll, {Frame(0, 0, 320, 240)}, Frame(0, 0, 320, 240)},
      {"ICAP_MAXFRAMES", ICAP_MAXFRAMES, TWTY_UINT16, TWON_ONEVALUE, kReadOnly, U16({1}), U16({1})[0]},
      {"ICAP_SUPPORTEDSIZES", ICAP_SUPPORTEDSIZES, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0}), U16({0})[0]},
      {"ICAP_XNATIVERESOLUTION", ICAP_XNATIVERESOLUTION, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({100}),
       Fix({100})[0]},
      {"ICAP_YNATIVERESOLUTION", ICAP_YNATIVERESOLUTION, TWTY_FIX32, TWON_ONEVALUE, kReadOnly, Fix({100}),
       Fix({100})[0]},
      {"ICAP_XRESOLUTION", ICAP_XRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kAll, Fix({100}), Fix({100})[0]},
      {"ICAP_YRESOLUTION", ICAP_YRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kAll, Fix({100}), Fix({100})[0]},
      {"CAP_XFERCOUNT", CAP_XFERCOUNT, TWTY_INT16, TWON_ONEVALUE, kAll, xfer_counts, U16({0xFFFF})[0]},
      {"ICAP_IMAGEFILEFORMAT", ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWON_ENUMERATION, kAll, U16({0, 2}), U16({2})[0]},
      {"ICAP_UNDEFINEDIMAGESIZE", ICAP_UNDEFINEDIMAGESIZE, TWTY_BOOL, TWON_ONEVALUE, kAll, U16({0, 1}), U16({0})[0]},
      {"CAP_INDICATORS", CAP_INDICATORS, TWTY_BOOL, TWON_ONEVALUE, kAll, U16({1, 0}), U16({1})[0]},
      {"CAP_UICONTROLLABLE", CAP_UICONTROLLABLE, TWTY_BOOL, TWON_ONEVALUE, kReadOnly, U16({0}), U16({0})[0]},
      {"ICAP_IMAGEDATASET", ICAP_IMAGEDATASET, TWTY_UINT32, TWON_ONEVALUE, 19, {}, U32Bytes(1)},
  };
}

// A container the source handed over, read between lock and unlock; the host
// frees it as the platform's DSM would (GlobalFree on Windows).
struct Reply {
  // Both codes start at 0xFFFF, so a Reply whose call never filled them cannot pass as success.
  TW_UINT16 rc = 0xFFFF;
  TW_UINT16 condition = 0xFFFF;
  TW_CAPABILITY cap{};
  // The container is unlocked only if bytes() locked it, and freed in every case, so each Ask
  // leaves no block behind once its Reply goes out of scope.
  ~Reply() {
    if (locked_ != nullptr) UnlockHostBlock(cap.hContainer);
    FreeHostBlock(cap.hContainer);
  }

  // Locks on first use and keeps the pointer, so any number of reads share one lock, released in
  // the destructor. The pointer is mutable so that const readers can lock.
  const uint8_t* bytes() const {
    if (locked_ == nullptr) locked_ = static_cast<const uint8_t*>(LockHostBlock(cap.hContainer));
    return locked_;
  }
  // Read through memcpy because offsets such as 2 and 6 are not aligned for the type.
  TW_UINT16 U16At(size_t offset) const {
    TW_UINT16 v;
    std::memcpy(&v, bytes() + offset, 2);
    return v;
  }
  TW_UINT32 U32At(size_t offset) const {
    TW_UINT32 v;
    std::memcpy(&v, bytes() + offset, 4);
    return v;
  }
  // A copy of `size` bytes at `offset`, comparable with Item values.
  Item ItemAt(size_t offset, size_t size) const { return Item(bytes() + offset, bytes() + offset + size); }

 private:
  mutable const uint8_t* locked_ = nullptr;
};

// A block of the platform's memory, `size` bytes starting with `bytes`, as a
// host hands a container to the source.
TW_HANDLE HostBlockWith(const Item& bytes, size_t size) {
  // Copies at most `size` bytes, so a block smaller than the item cuts it short; the halftone and
  // container tests use this to hand over short blocks. When `size` is larger, the tail is left as
  // NewHostBlock gave it.
  TW_HANDLE block = NewHostBlock(size);
  if (auto* data = static_cast<uint8_t*>(LockHostBlock(block))) {
    std::memcpy(data, bytes.data(), std::min(bytes.size(), size));
    UnlockHostBlock(block);
  }
  return block;
}

// ItemType in two bytes followed by the item: the layout of a TW_ONEVALUE. An empty item gives the
// type alone, the 2-byte start of the too-small blocks.
Item TypedItem(TW_UINT16 item_type, const Item& item) {
  Item bytes(2 + item.size());
  std::memcpy(bytes.data(), &item_type, 2);
  if (!item.empty()) std::memcpy(bytes.data() + 2, item.data(), item.size());
  return bytes;
}

// Bytes per item inside arrays and enumerations, used as the stride; for example, the second
// halftone name starts at 14 + 34. Types not listed here, UINT16, INT16 and BOOL, take 2.
size_t ItemSize(TW_UINT16 type) {
  switch (type) {
    case TWTY_FIX32:
    case TWTY_UINT32:
      return 4;
    case TWTY_FRAME:
      return 16;
    case TWTY_STR32:
      return 34;
    default:
      return 2;
  }
}

// What the Item field of a one-value holds: 16-bit values zero-extended.
Item OneValueItem(const Item& item) {
  // A 2-byte item such as {5, 0} becomes {5, 0, 0, 0}, filling the 4-byte Item field. Items of 4
  // bytes or more, frames and strings included, are compared whole.
  Item widened = item;
  if (widened.size() < 4) widened.resize(4, 0);
  return widened;
}

// Returns the position of the first equal item, or list.size() when there is none, which the
// EXPECT_LT on the default index then catches.
TW_UINT32 IndexIn(const Items& list, const Item& value) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) return static_cast<TW_UINT32>(i);
  }
  return static_cast<TW_UINT32>(list.size());
}

class CapabilityTest : public ::testing::Test {
 protected:
  // Protocol 1.6 is restored because OlderApplicationsGetTheOlderCode changes it. The source is
  // closed and reopened so the table is filled even after a test that left it closed or never
  // opened it. Only then does a MSG_RESET on every row that allows it bring current values back to
  // their defaults.
  ~CapabilityTest() override {
    // Whatever a failed test left set goes back to its default, so the next
    // test of this process starts from the table's values.
    host.QuietBoxes();
    host.app.ProtocolMajor = 1;
    host.app.ProtocolMinor = 6;
    host.Close();
    host.Open();
    for (const CapRow& row : Rows()) {
      if (row.operations & TWQC_RESET) Ask(row.id, MSG_RESET);
    }
  }

  // Asks as a host does, with ConType TWON_DONTCARE16 and no container. The condition code is read
  // at once, so it belongs to this call; a later success clears an earlier failure's code, as
  // MessagesOutsideTheRecordsOperations shows.
  std::unique_ptr<Reply> Ask(TW_UINT16 id, TW_UINT16 msg) {
    auto reply = std::make_unique<Reply>();
    reply->cap.Cap = id;
    reply->cap.ConType = TWON_DONTCARE16;
    reply->rc = host.Call(DG_CONTROL, DAT_CAPABILITY, msg, &reply->cap);
    reply->condition = host.ConditionCode();
    return reply;
  }

  // MSG_SET with a one-value container of `block_size` bytes (at least the
  // item's) holding `item` after ItemType.
  TW_UINT16 SetRaw(TW_UINT16 id, TW_UINT16 item_type, const Item& item, size_t block_size = 0,
                   TW_UINT16 con_type = TWON_ONEVALUE) {
    // The block holds at least ItemType plus the widened item: 2 + 4 = 6 bytes for a UINT16, 2 +
    // 34 = 36 for a STR32. The container-type cases pass 64 so that size cannot be the reason for
    // a refusal. The block is freed right after the call.
    size_t size = std::max(block_size, 2 + OneValueItem(item).size());
    TW_HANDLE block = HostBlockWith(TypedItem(item_type, item), size);
    TW_CAPABILITY cap{id, con_type, block};
    TW_UINT16 rc = host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    FreeHostBlock(block);
    return rc;
  }
  // Sends all four bytes, so the high half travels in the Item field. The item_type argument lets
  // a case send a wrong type on purpose.
  TW_UINT16 SetU16(TW_UINT16 id, TW_UINT32 item, TW_UINT16 item_type = TWTY_UINT16) {
    return SetRaw(id, item_type, U32Bytes(item));
  }
  TW_UINT16 SetFix(TW_UINT16 id, int whole, int frac) { return SetRaw(id, TWTY_FIX32, FixBytes(whole, frac)); }

  // The single item of a one-value reply of the given type.
  static Item OneValueOf(const Reply& reply, TW_UINT16 item_type) {
    // Reads at least the 4-byte Item field after ItemType, and the whole item for frames and
    // strings.
    return reply.ItemAt(2, std::max<size_t>(4, ItemSize(item_type)));
  }

  TestHost host;
};

// Checks a one-value reply or a supported-caps array against the expected item(s).
void ExpectReadContainer(const CapRow& row, const Reply& reply, const char* what) {
  // Used for GETCURRENT and GETDEFAULT alike: nothing has been set, so both must equal the
  // default. CAP_SUPPORTEDCAPS instead answers with its array, with NumItems at offset 2 and the
  // ids from offset 6.
  SCOPED_TRACE(what);
  ASSERT_EQ(reply.rc, TWRC_SUCCESS);
  EXPECT_EQ(reply.condition, TWCC_SUCCESS);
  EXPECT_EQ(reply.U16At(0), row.item_type);
  if (row.id == CAP_SUPPORTEDCAPS) {
    EXPECT_EQ(reply.cap.ConType, TWON_ARRAY);
    ASSERT_EQ(reply.U32At(2), kSupportedCaps.size());
    for (size_t i = 0; i < kSupportedCaps.size(); ++i) EXPECT_EQ(reply.U16At(6 + 2 * i), kSupportedCaps[i]) << i;
    return;
  }
  EXPECT_EQ(reply.cap.ConType, TWON_ONEVALUE);
  EXPECT_EQ(reply.ItemAt(2, OneValueItem(row.default_value).size()), OneValueItem(row.default_value));
}

TEST_F(CapabilityTest, EveryRecordAnswersAsTheTableSays) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  std::vector<CapRow> rows = Rows();
  ASSERT_EQ(rows.size(), 40u);
  for (const CapRow& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t size = ItemSize(row.item_type);

    // Every row, read-only ones included, answers QUERYSUPPORT with a TWTY_UINT32 one-value whose
    // Item is the row's mask.
    auto support = Ask(row.id, MSG_QUERYSUPPORT);
    ASSERT_EQ(support->rc, TWRC_SUCCESS);
    EXPECT_EQ(support->condition, TWCC_SUCCESS);
    EXPECT_EQ(support->cap.ConType, TWON_ONEVALUE);
    EXPECT_EQ(support->U16At(0), TWTY_UINT32);
    EXPECT_EQ(support->U32At(2), row.operations);

    auto get = Ask(row.id, MSG_GET);
    ASSERT_EQ(get->rc, TWRC_SUCCESS);
    EXPECT_EQ(get->condition, TWCC_SUCCESS);
    EXPECT_EQ(get->cap.ConType, row.get_container);
    // Reply offsets by container. An enumeration holds ItemType, NumItems at 2, CurrentIndex at 6,
    // DefaultIndex at 10, and items from 14. A range holds ItemType, MinValue at 2, MaxValue at 6,
    // StepSize at 10, DefaultValue at 14 and CurrentValue at 18, always of type FIX32.
    switch (row.get_container) {
      case TWON_ARRAY:
        EXPECT_EQ(get->U16At(0), row.item_type);
        ASSERT_EQ(get->U32At(2), row.list.size());
        for (size_t i = 0; i < row.list.size(); ++i) EXPECT_EQ(get->ItemAt(6 + i * size, size), row.list[i]) << i;
        break;
      case TWON_ENUMERATION:
        EXPECT_EQ(get->U16At(0), row.item_type);
        ASSERT_EQ(get->U32At(2), row.list.size());
        EXPECT_EQ(get->U32At(6), IndexIn(row.list, row.default_value));
        EXPECT_EQ(get->U32At(10), IndexIn(row.list, row.default_value));
        EXPECT_LT(get->U32At(10), row.list.size());
        for (size_t i = 0; i < row.list.size(); ++i) EXPECT_EQ(get->ItemAt(14 + i * size, size), row.list[i]) << i;
        break;
      case TWON_RANGE:
        EXPECT_EQ(get->U16At(0), TWTY_FIX32);
        EXPECT_EQ(get->ItemAt(2, 4), row.list[0]);
        EXPECT_EQ(get->ItemAt(6, 4), row.list[1]);
        EXPECT_EQ(get->ItemAt(10, 4), row.list[2]);
        EXPECT_EQ(get->ItemAt(14, 4), row.default_value);
        EXPECT_EQ(get->ItemAt(18, 4), row.default_value);
        break;
      default:
        EXPECT_EQ(get->U16At(0), row.item_type);
        EXPECT_EQ(OneValueOf(*get, row.item_type), OneValueItem(row.default_value));
        break;
    }

    for (TW_UINT16 msg : {MSG_GETCURRENT, MSG_GETDEFAULT}) {
      TW_UINT32 needed = msg == MSG_GETCURRENT ? TWQC_GETCURRENT : TWQC_GETDEFAULT;
      auto read = Ask(row.id, msg);
      // A read message outside the row's mask fails with TWCC_CAPBADOPERATION and no container.
      if (row.operations & needed) {
        ExpectReadContainer(row, *read, msg == MSG_GETCURRENT ? "GETCURRENT" : "GETDEFAULT");
      } else {
        EXPECT_EQ(read->rc, TWRC_FAILURE);
        EXPECT_EQ(read->condition, TWCC_CAPBADOPERATION);
      }
    }
  }
  // None of these calls, failed ones included, left anything in host.Boxes().
  EXPECT_TRUE(host.Boxes().empty());
}

// A row without TWQC_SET is sent a value it lists itself, or its default when the list is empty.
// The refusal must still be TWCC_CAPBADOPERATION, not TWCC_BADVALUE, so the operation is checked
// before the value.
TEST_F(CapabilityTest, ReadOnlyRecordsRefuseSetAndReset) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  for (const CapRow& row : Rows()) {
    if (row.operations & TWQC_SET) continue;
    SCOPED_TRACE(row.name);
    Item value = row.list.empty() ? row.default_value : row.list[0];
    EXPECT_EQ(SetRaw(row.id, row.item_type, value), TWRC_FAILURE);
    EXPECT_EQ(host.ConditionCode(), TWCC_CAPBADOPERATION);
    auto reset = Ask(row.id, MSG_RESET);
    EXPECT_EQ(reset->rc, TWRC_FAILURE);
    EXPECT_EQ(reset->condition, TWCC_CAPBADOPERATION);
  }
}

TEST_F(CapabilityTest, SetTakesExactlyTheListedValues) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // A range is matched against its three listed numbers only. For brightness, with minimum -1000,
  // maximum 1000 and step 1000, the default 0 is refused although it is one step above the
  // minimum, and 500 is refused as well. The minimum is accepted both with the reported Frac 1 and
  // with Frac 0. For highlight, 0, 1 and 255 pass while 128 does not. The item type must match the
  // record's exactly.
  const struct {
    const char* what;
    TW_UINT16 id;
    TW_UINT16 item_type;
    Item item;
    bool accepted;
  } cases[] = {
      {"transfer by file is not offered", ICAP_XFERMECH, TWTY_UINT16, U32Bytes(TWSX_FILE), false},
      {"transfer by memory", ICAP_XFERMECH, TWTY_UINT16, U32Bytes(TWSX_MEMORY), true},
      {"only the low half counts", ICAP_XFERMECH, TWTY_UINT16, U32Bytes(0xABCD0002), true},
      {"brightness minimum as reported", ICAP_BRIGHTNESS, TWTY_FIX32, FixBytes(-1000, 1), true},
      {"brightness minimum exactly", ICAP_BRIGHTNESS, TWTY_FIX32, FixBytes(-1000, 0), true},
      {"brightness maximum", ICAP_BRIGHTNESS, TWTY_FIX32, FixBytes(1000, 0), true},
      {"brightness default lies between", ICAP_BRIGHTNESS, TWTY_FIX32, FixBytes(0, 0), false},
      {"brightness in range but not listed", ICAP_BRIGHTNESS, TWTY_FIX32, FixBytes(500, 0), false},
      {"highlight minimum", ICAP_HIGHLIGHT, TWTY_FIX32, FixBytes(0, 0), true},
      {"highlight step", ICAP_HIGHLIGHT, TWTY_FIX32, FixBytes(1, 0), true},
      {"highlight maximum", ICAP_HIGHLIGHT, TWTY_FIX32, FixBytes(255, 0), true},
      {"highlight default", ICAP_HIGHLIGHT, TWTY_FIX32, FixBytes(128, 0), false},
      {"transfer count -1", CAP_XFERCOUNT, TWTY_INT16, U32Bytes(0x0000FFFF), true},
      {"transfer count 25", CAP_XFERCOUNT, TWTY_INT16, U32Bytes(25), true},
      {"transfer count 26", CAP_XFERCOUNT, TWTY_INT16, U32Bytes(26), false},
      {"transfer count 0", CAP_XFERCOUNT, TWTY_INT16, U32Bytes(0), false},
      {"bool true", ICAP_AUTOBRIGHT, TWTY_BOOL, U32Bytes(1), true},
      {"bool 2", ICAP_AUTOBRIGHT, TWTY_BOOL, U32Bytes(2), false},
      {"the camera's frame", ICAP_FRAMES, TWTY_FRAME, Frame(0, 0, 320, 240), true},
      {"another frame", ICAP_FRAMES, TWTY_FRAME, Frame(0, 0, 160, 120), false},
      {"halftone by name", ICAP_HALFTONES, TWTY_STR32, Str("ORDERED"), true},
      {"halftone names are exact", ICAP_HALFTONES, TWTY_STR32, Str("ordered"), false},
      {"image data set list is empty", ICAP_IMAGEDATASET, TWTY_UINT32, U32Bytes(1), false},
      {"item type must match", ICAP_XFERMECH, TWTY_UINT32, U32Bytes(TWSX_MEMORY), false},
      {"fixed point is not an integer", ICAP_BRIGHTNESS, TWTY_UINT32, U32Bytes(1000), false},
      {"bool is not uint16", ICAP_AUTOBRIGHT, TWTY_UINT16, U32Bytes(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every refusal is TWCC_BADVALUE. The reset after each case means no case depends on one
    // before it.
    EXPECT_EQ(SetRaw(c.id, c.item_type, c.item), c.accepted ? TWRC_SUCCESS : TWRC_FAILURE);
    EXPECT_EQ(host.ConditionCode(), c.accepted ? TWCC_SUCCESS : TWCC_BADVALUE);
    Ask(c.id, MSG_RESET);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(CapabilityTest, PixelTypeChoosesTheBitDepthRecord) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  const struct {
    TW_UINT16 pixel_type;
    TW_UINT16 depth;
  } cases[] = {{TWPT_GRAY, 8}, {TWPT_BW, 1}, {TWPT_RGB, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixel_type);
    // ICAP_PIXELTYPE is a one-value record. Setting it makes ICAP_BITDEPTH answer from that type's
    // depth record: an enumeration of one item, current index 0, with the depth at offset 14.
    ASSERT_EQ(SetU16(ICAP_PIXELTYPE, c.pixel_type), TWRC_SUCCESS);
    auto pixel = Ask(ICAP_PIXELTYPE, MSG_GET);
    EXPECT_EQ(pixel->cap.ConType, TWON_ONEVALUE);
    EXPECT_EQ(pixel->U32At(2), c.pixel_type);

    auto depth = Ask(ICAP_BITDEPTH, MSG_GET);
    ASSERT_EQ(depth->rc, TWRC_SUCCESS);
    EXPECT_EQ(depth->cap.ConType, TWON_ENUMERATION);
    EXPECT_EQ(depth->U32At(2), 1u);
    EXPECT_EQ(depth->U32At(6), 0u);
    EXPECT_EQ(depth->U16At(14), c.depth);
    auto current = Ask(ICAP_BITDEPTH, MSG_GETCURRENT);
    EXPECT_EQ(current->U32At(2), c.depth);
    // A depth outside the pixel type's list is refused.
    EXPECT_EQ(SetU16(ICAP_BITDEPTH, c.depth == 8 ? 24 : 8), TWRC_FAILURE);
    EXPECT_EQ(SetU16(ICAP_BITDEPTH, c.depth), TWRC_SUCCESS);
  }
  // 3 is not in the pixel type list {0, 1, 2}. RESET answers with a one-value holding the default
  // RGB.
  EXPECT_EQ(SetU16(ICAP_PIXELTYPE, 3), TWRC_FAILURE);
  auto reset = Ask(ICAP_PIXELTYPE, MSG_RESET);
  ASSERT_EQ(reset->rc, TWRC_SUCCESS);
  EXPECT_EQ(reset->U32At(2), TWPT_RGB);
}

TEST_F(CapabilityTest, TransferMechanismSetReportAndReset) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // TWSX_MEMORY is at index 1 of {0, 2}, so CurrentIndex becomes 1 while DefaultIndex stays 0.
  ASSERT_EQ(SetU16(ICAP_XFERMECH, TWSX_MEMORY), TWRC_SUCCESS);
  auto get = Ask(ICAP_XFERMECH, MSG_GET);
  EXPECT_EQ(get->U32At(6), 1u);   // CurrentIndex
  EXPECT_EQ(get->U32At(10), 0u);  // DefaultIndex
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT)->U32At(2), TWSX_MEMORY);
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETDEFAULT)->U32At(2), TWSX_NATIVE);

  // RESET answers with a one-value of the default, not with the enumeration GET returns.
  auto reset = Ask(ICAP_XFERMECH, MSG_RESET);
  ASSERT_EQ(reset->rc, TWRC_SUCCESS);
  EXPECT_EQ(reset->condition, TWCC_SUCCESS);
  EXPECT_EQ(reset->cap.ConType, TWON_ONEVALUE);
  EXPECT_EQ(reset->U16At(0), TWTY_UINT16);
  EXPECT_EQ(reset->U32At(2), TWSX_NATIVE);
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT)->U32At(2), TWSX_NATIVE);
}

TEST_F(CapabilityTest, BrightnessMinimumTravelsBackAndForth) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  auto range = Ask(ICAP_BRIGHTNESS, MSG_GET);
  ASSERT_EQ(range->cap.ConType, TWON_RANGE);
  TW_FIX32 minimum;
  std::memcpy(&minimum, range->bytes() + 2, sizeof minimum);
  EXPECT_EQ(minimum.Whole, -1000);
  EXPECT_EQ(minimum.Frac, 1);

  // The minimum is sent back exactly as reported and stored unchanged, Frac 1 included, while the
  // range's default stays 0.
  ASSERT_EQ(SetFix(ICAP_BRIGHTNESS, minimum.Whole, minimum.Frac), TWRC_SUCCESS);
  auto current = Ask(ICAP_BRIGHTNESS, MSG_GETCURRENT);
  EXPECT_EQ(current->ItemAt(2, 4), FixBytes(-1000, 1));
  auto again = Ask(ICAP_BRIGHTNESS, MSG_GET);
  EXPECT_EQ(again->ItemAt(18, 4), FixBytes(-1000, 1));  // CurrentValue
  EXPECT_EQ(again->ItemAt(14, 4), FixBytes(0, 0));      // DefaultValue
  EXPECT_EQ(Ask(ICAP_BRIGHTNESS, MSG_RESET)->ItemAt(2, 4), FixBytes(0, 0));
}

TEST_F(CapabilityTest, ResolutionAndScalingPairsShareOneValue) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // The camera offers one resolution and one scaling; each member of a pair
  // reports what the other was set to.
  for (auto [x, y] : {std::pair{ICAP_XRESOLUTION, ICAP_YRESOLUTION}, std::pair{ICAP_XSCALING, ICAP_YSCALING}}) {
    // Setting 100 on X shows through Y. Y's 200 is refused as not listed, and X's CurrentIndex
    // stays 0, so the refusal did not touch the shared value.
    ASSERT_EQ(SetFix(x, 100, 0), TWRC_SUCCESS);
    EXPECT_EQ(Ask(y, MSG_GETCURRENT)->ItemAt(2, 4), FixBytes(100, 0));
    EXPECT_EQ(SetFix(y, 200, 0), TWRC_FAILURE);
    EXPECT_EQ(Ask(x, MSG_GET)->U32At(6), 0u);
  }
}

TEST_F(CapabilityTest, HalftonesAreNamedByString) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  ASSERT_EQ(SetRaw(ICAP_HALFTONES, TWTY_STR32, Str("ORDERED")), TWRC_SUCCESS);
  auto get = Ask(ICAP_HALFTONES, MSG_GET);
  // ORDERED is at index 1 of the two names; the default FLOYD name is at index 0.
  EXPECT_EQ(get->U32At(6), 1u);
  EXPECT_EQ(get->U32At(10), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(get->bytes() + 14), "FLOYD/STEINBURG");
  EXPECT_STREQ(reinterpret_cast<const char*>(get->bytes() + 14 + 34), "ORDERED");
  auto current = Ask(ICAP_HALFTONES, MSG_GETCURRENT);
  EXPECT_EQ(current->ItemAt(2, 34), Str("ORDERED"));
  ASSERT_EQ(Ask(ICAP_HALFTONES, MSG_RESET)->rc, TWRC_SUCCESS);

  // A block just large enough for the name and its terminator will do.
  Item tight(std::begin("ORDERED"), std::end("ORDERED"));
  TW_HANDLE block = HostBlockWith(TypedItem(TWTY_STR32, tight), 2 + tight.size());
  TW_CAPABILITY cap{ICAP_HALFTONES, TWON_ONEVALUE, block};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_SUCCESS);
  FreeHostBlock(block);
  EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_GETCURRENT)->ItemAt(2, 34), Str("ORDERED"));
  Ask(ICAP_HALFTONES, MSG_RESET);

  // A name that runs to the end of its 34 bytes without a terminator is cut
  // at 31 characters and matches nothing.
  Item unterminated(34, 'A');
  std::memcpy(unterminated.data(), "ORDERED", 7);
  EXPECT_EQ(SetRaw(ICAP_HALFTONES, TWTY_STR32, unterminated), TWRC_FAILURE);
  EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);
  // Nor is anything read past a block that ends before a terminator.
  Item filled(22, 'A');
  std::memcpy(filled.data(), "ORDERED", 7);
  EXPECT_EQ(SetRaw(ICAP_HALFTONES, TWTY_STR32, filled, 24), TWRC_FAILURE);
  EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_GETCURRENT)->ItemAt(2, 34), Str("FLOYD/STEINBURG"));
}

TEST_F(CapabilityTest, SetRefusesContainersItCannotTrust) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // Any container type other than TWON_ONEVALUE is refused with TWCC_BADVALUE, even in a block of
  // 64 bytes.
  for (TW_UINT16 con_type : {TWON_ENUMERATION, TWON_RANGE, TWON_ARRAY, TW_UINT16{0}, TWON_DONTCARE16}) {
    SCOPED_TRACE(con_type);
    EXPECT_EQ(SetRaw(ICAP_XFERMECH, TWTY_UINT16, U32Bytes(TWSX_MEMORY), 64, con_type), TWRC_FAILURE);
    EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);
  }

  TW_CAPABILITY null_handle{ICAP_XFERMECH, TWON_ONEVALUE, nullptr};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &null_handle), TWRC_FAILURE);
  EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);

  // Blocks too small for a one-value of the record's type. The source goes by
  // what the allocator says the block holds: exactly what was asked for under
  // the sanitizers (which also catch any read past it) and on Windows, a
  // rounded-up chunk otherwise, so the refusal is certain only there.
  for (auto [id, type, size] :
       {std::tuple{ICAP_PIXELTYPE, TWTY_UINT16, size_t{3}}, std::tuple{ICAP_FRAMES, TWTY_FRAME, size_t{17}}}) {
    SCOPED_TRACE(id);
    // A UINT16 one-value needs 2 + 2 bytes and gets 3; a frame needs 2 + 16 and gets 17. Only the
    // ItemType is written, so any bytes after it are whatever the block held.
    TW_HANDLE block = HostBlockWith(TypedItem(type, {}), size);
    TW_CAPABILITY cap{id, TWON_ONEVALUE, block};
    TW_UINT16 rc = host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    if (HostBlockSize(block) == size) {
      EXPECT_EQ(rc, TWRC_FAILURE);
      EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);
    }
    FreeHostBlock(block);
  }
  // Pixel type is reset in case a rounded-up block let that set through. XFERMECH must still be
  // TWSX_NATIVE, since every set of it above was refused.
  Ask(ICAP_PIXELTYPE, MSG_RESET);
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT)->U32At(2), TWSX_NATIVE);

  // A null TW_CAPABILITY pointer is refused with TWCC_BADVALUE.
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(CapabilityTest, MessagesOutsideTheRecordsOperations) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  const struct {
    TW_UINT16 id;
    TW_UINT16 msg;
    TW_UINT16 condition;
  } cases[] = {
      {ICAP_IMAGEDATASET, MSG_GETCURRENT, TWCC_CAPBADOPERATION},
      {ICAP_IMAGEDATASET, MSG_GETDEFAULT, TWCC_CAPBADOPERATION},
      {ICAP_XFERMECH, MSG_GETFIRST, TWCC_CAPUNSUPPORTED},
      {ICAP_XFERMECH, MSG_GETNEXT, TWCC_CAPUNSUPPORTED},
      {ICAP_XFERMECH, MSG_OPENDS, TWCC_CAPUNSUPPORTED},
      {0x7777, MSG_GET, TWCC_CAPUNSUPPORTED},
      {0x7777, MSG_QUERYSUPPORT, TWCC_CAPUNSUPPORTED},
      {0, MSG_GET, TWCC_CAPBADOPERATION},
      {0, MSG_SET, TWCC_CAPBADOPERATION},
      {0, MSG_RESET, TWCC_CAPBADOPERATION},
  };
  // Id 0x7777 and messages that are not capability operations, such as MSG_GETFIRST, MSG_GETNEXT
  // and MSG_OPENDS, give TWCC_CAPUNSUPPORTED. Id 0 finds the empty record and gives
  // TWCC_CAPBADOPERATION. On every failure the cap keeps TWON_DONTCARE16 and a null container.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << "/" << c.msg);
    auto reply = Ask(c.id, c.msg);
    EXPECT_EQ(reply->rc, TWRC_FAILURE);
    EXPECT_EQ(reply->condition, c.condition);
    EXPECT_EQ(reply->cap.ConType, TWON_DONTCARE16);
    EXPECT_EQ(reply->cap.hContainer, nullptr);
  }
  // The empty record supports nothing, and says so.
  auto support = Ask(0, MSG_QUERYSUPPORT);
  ASSERT_EQ(support->rc, TWRC_SUCCESS);
  EXPECT_EQ(support->U32At(2), 0u);

  // The image data set resets to 1 and answers with the default, although
  // the default cannot be asked for on its own.
  auto reset = Ask(ICAP_IMAGEDATASET, MSG_RESET);
  ASSERT_EQ(reset->rc, TWRC_SUCCESS);
  EXPECT_EQ(reset->cap.ConType, TWON_ONEVALUE);
  EXPECT_EQ(reset->U16At(0), TWTY_UINT32);
  EXPECT_EQ(reset->U32At(2), 1u);

  // A failure followed by a success leaves nothing to report.
  Ask(0x7777, MSG_GET);
  EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_GET)->condition, TWCC_SUCCESS);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(CapabilityTest, OlderApplicationsGetTheOlderCode) {
  const struct {
    TW_UINT16 major, minor;
    bool older;
  } cases[] = {{1, 5, true}, {1, 0, true}, {1, 6, false}, {2, 0, false}, {2, 5, false}, {1, 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    host.app.ProtocolMajor = c.major;
    host.app.ProtocolMinor = c.minor;
    // Each case opens with its own version, and the source chooses its codes from it.
    ASSERT_EQ(host.Open(), TWRC_SUCCESS);
    // Where a newer application gets TWCC_CAPUNSUPPORTED or TWCC_CAPBADOPERATION, an older one
    // gets TWCC_BADCAP instead.
    EXPECT_EQ(Ask(0x7777, MSG_GET)->condition, c.older ? TWCC_BADCAP : TWCC_CAPUNSUPPORTED);
    EXPECT_EQ(Ask(CAP_SUPPORTEDCAPS, MSG_RESET)->condition, c.older ? TWCC_BADCAP : TWCC_CAPBADOPERATION);
    EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETFIRST)->condition, c.older ? TWCC_BADCAP : TWCC_CAPUNSUPPORTED);
    // Codes every protocol knows stay as they are.
    EXPECT_EQ(SetU16(ICAP_XFERMECH, TWSX_FILE), TWRC_FAILURE);
    EXPECT_EQ(host.ConditionCode(), TWCC_BADVALUE);
    ASSERT_EQ(host.Close(), TWRC_SUCCESS);

    // Once the application has gone, no one is owed the older code.
    EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GET)->condition, TWCC_CAPUNSUPPORTED);
  }
}

TEST_F(CapabilityTest, ValuesOutliveCloseAndReopen) {
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // Bit depth follows the kept GRAY, so it reads 8 after the reopen. The two resets bring the
  // defaults back here rather than leaving it to the fixture.
  ASSERT_EQ(SetU16(ICAP_XFERMECH, TWSX_MEMORY), TWRC_SUCCESS);
  ASSERT_EQ(SetU16(ICAP_PIXELTYPE, TWPT_GRAY), TWRC_SUCCESS);
  ASSERT_EQ(host.Close(), TWRC_SUCCESS);
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT)->U32At(2), TWSX_MEMORY);
  EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GETCURRENT)->U32At(2), 8u);
  EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_RESET)->U32At(2), TWSX_NATIVE);
  EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_RESET)->U32At(2), TWPT_RGB);
}

TEST_F(CapabilityTest, NothingIsFoundWhileTheSourceIsClosed) {
  // Before the first open and after every close the table is empty.
  for (const CapRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_RESET, MSG_QUERYSUPPORT}) {
      auto reply = Ask(row.id, msg);
      EXPECT_EQ(reply->rc, TWRC_FAILURE);
      EXPECT_EQ(reply->condition, TWCC_CAPUNSUPPORTED);
    }
    EXPECT_EQ(SetU16(row.id, 0), TWRC_FAILURE);
    EXPECT_EQ(host.ConditionCode(), TWCC_CAPUNSUPPORTED);
  }
  EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GET)->condition, TWCC_CAPUNSUPPORTED);
  // Id 0 finds an empty record.
  EXPECT_EQ(Ask(0, MSG_GET)->condition, TWCC_CAPBADOPERATION);
  EXPECT_EQ(Ask(0, MSG_QUERYSUPPORT)->U32At(2), 0u);
  EXPECT_TRUE(host.Boxes().empty());
}

}  // namespace
