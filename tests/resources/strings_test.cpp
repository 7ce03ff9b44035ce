/*
 * Checks the built-in string table: every window text in English, and at offsets 2000 and 3000 in
 * Traditional and Simplified Chinese, matches its expected wording. Each also fits the character
 * room its reader gives it and keeps only the printf directives its caller fills. Small helpers
 * count UTF-8 characters, validate UTF-8, pull out directives and fetch a text by id. The last
 * tests show that a cut text ends on a character boundary and that FillFormat inserts values
 * verbatim.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "resources/string_table.h"
#include "resources/strings.h"

namespace {

struct Expected {
  int id;
  std::string_view english, traditional, simplified;
  std::size_t room;  // characters the reader gives the text
};

// Ids 110 to 123; each room constant bounds its text in characters, not bytes.
constexpr Expected kTexts[] = {
    {110, "Download photos", "下載相片", "下载照片", kButtonTipChars},
    {111, "Photo", "相片", "照片", kPhotoWordChars},
    {112, "Previous page", "上一頁", "上一页", kButtonTipChars},
    {113, "Next page", "下一頁", "下一页", kButtonTipChars},
    {114, "Transfer photos", "傳送相片", "传送照片", kButtonTipChars},
    {115, "Close", "關閉", "关闭", kButtonTipChars},
    {116, "Select all photos", "選擇所有相片", "选择所有照片", kButtonTipChars},
    {117, "Edit image", "影像調整", "影像调整", kButtonTipChars},
    {118, "Save photos", "儲存相片", "储存照片", kMessageCaptionChars},
    {119, "Please wait...", "請稍待...", "请稍待...", kMessageTextChars},
    {120, "%s file duplicates,\n\n do you want to replace it?\n", "%s 檔案名稱重複,\n\n您是否要取代它?\n",
     "%s 档案名称重复,\n\n您是否要取代它?\n", kMessageFormatChars},
    {121, "Files are saved completely.", "檔案儲存完畢", "档案储存完毕", kSavedTextChars},
    {122, "Digital Camera not found!", "找不到數位相機!", "找不到数码相机!", kMessageTextChars},
    {123, "No photo in Digital Camera!", "數位相機內沒有照片!", "数码相机内没有相片!", kMessageTextChars},
};

// Counts every byte that is not a continuation byte (10xxxxxx), so "下載" with its six bytes counts
// 2.
std::size_t Characters(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    // The lead byte gives how many continuation bytes follow; 9 marks a byte that cannot start a
    // character.
    std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    // The last continuation byte sits at i + extra, which must lie inside the text.
    if (extra == 9 || i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The printf directives of a text, "%%" excluded.
std::string Directives(std::string_view text) {
  // Collects each '%' and the one character after it, so "%d of %s, 100%%" gives "%d%s"; a '%' in
  // the last place is not taken, because the loop stops before it.
  std::string found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') {
      ++i;
      continue;
    }
    found += text.substr(i, 2);
  }
  return found;
}

std::string Text(int id) {
  std::string_view text;
  // A failed lookup yields "<missing>", which no expected text equals, so the comparison fails
  // with a readable value.
  return FindResourceString(id, &text) ? std::string(text) : std::string("<missing>");
}

TEST(StringTable, IdentityStrings) {
  EXPECT_EQ(Text(0), "KORVEL TWAIN Working Group");
  EXPECT_EQ(Text(1), "TWAIN");
  EXPECT_EQ(Text(2), "KiddoSnap - Transfer Photos to PC");
  EXPECT_EQ(Text(3), "Version 1.603 11/11/2000");
}

TEST(StringTable, WindowTextsInThreeLanguagesFitTheirReaders) {
  for (const Expected& e : kTexts) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(Text(e.id), e.english);
    EXPECT_EQ(Text(e.id + kLanguageTraditionalChinese), e.traditional);
    EXPECT_EQ(Text(e.id + kLanguageSimplifiedChinese), e.simplified);
    for (int offset : {0, 2000, 3000}) {
      const std::string text = Text(e.id + offset);
      EXPECT_LE(Characters(text), e.room) << offset;
      // Read through the reader's own limit, nothing is lost.
      EXPECT_EQ(ResourceText(e.id + offset, e.room), text) << offset;
    }
  }
}

TEST(StringTable, SaveFailureCountsAndNamesTheFileInEveryLanguage) {
  for (int offset : {0, 2000, 3000}) {
    SCOPED_TRACE(offset);
    const std::string text = Text(124 + offset);
    ASSERT_NE(text, "<missing>");
    EXPECT_LE(Characters(text), kMessageFormatChars);
    EXPECT_EQ(Directives(text), "%d%d%s%s");
    EXPECT_LE(Characters(Text(127 + offset)), kMessageTextChars);
  }
  // FillFormat fills the directives in order: 3, 1, the path, then the error.
  EXPECT_EQ(FillFormat(Text(124), {"3", "1", "/x/photo002.jpg", "No space left on device"}),
            "Files saved: 3\nFiles not saved: 1\n\n/x/photo002.jpg could not be saved: No space left on device\n\n"
            "Please check the disk and the folder, then try again.\n");
}

TEST(StringTable, StoppedDownloadCountsWhatArrivedInEveryLanguage) {
  for (int offset : {0, 2000, 3000}) {
    SCOPED_TRACE(offset);
    const std::string text = Text(126 + offset);
    EXPECT_LE(Characters(text), kMessageTextChars);
    EXPECT_EQ(Directives(text), "%d");
  }
}

TEST(StringTable, FillFormatTakesValuesAsText) {
  // Values are copied as they are, so "a%s" is not expanded again; "%%" turns into one '%', a
  // directive without a value gives nothing, and a trailing '%' stays.
  EXPECT_EQ(FillFormat("%s and %d, 100%%", {"a%s", "2"}), "a%s and 2, 100%");
  EXPECT_EQ(FillFormat("%s then %s", {"one"}), "one then ");
  EXPECT_EQ(FillFormat("trailing %", {}), "trailing %");
}

TEST(StringTable, NoStoreMessageInEveryLanguage) {
  for (int offset : {0, 2000, 3000}) {
    SCOPED_TRACE(offset);
    const std::string text = Text(125 + offset);
    ASSERT_NE(text, "<missing>");
    EXPECT_LE(Characters(text), kMessageTextChars);
  }
  EXPECT_EQ(Text(125), "There is no room to keep the photos.\n\nPlease check the temporary folder, then try again.\n");
}

TEST(StringTable, EveryEntryIsValidUtf8AndOnlyFormatsCarryDirectives) {
  std::set<int> ids;
  for (const ResourceStringEntry& entry : kResourceStrings) {
    SCOPED_TRACE(entry.id);
    EXPECT_TRUE(ids.insert(entry.id).second) << "duplicate id";
    EXPECT_TRUE(ValidUtf8(entry.text));
    // The id less its language offset, so 2124 and 3124 both give 124.
    const int base = entry.id % 1000;
    // A stray directive in a plain text would read a missing argument.
    EXPECT_EQ(Directives(entry.text), base == 120 ? "%s" : base == 124 ? "%d%d%s%s" : base == 126 ? "%d" : "");
  }
  // Nothing but the identity strings and 110..127 in the three languages.
  EXPECT_EQ(ids.size(), 4u + 3u * 18u);
  for (int base = 110; base <= 127; ++base) {
    for (int offset : {0, 2000, 3000}) EXPECT_TRUE(ids.count(base + offset)) << base + offset;
  }
}

TEST(StringTable, MissingIdsAndCutsAtCharacterBoundaries) {
  char field[8];
  // Id 128 is past the table: nothing is copied, and the field still gets its terminator.
  EXPECT_EQ(LoadResourceString(128, field, sizeof field), 0u);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(LoadResourceString(1110, field, sizeof field), 0u);
  EXPECT_EQ(ResourceText(4110, 79), "");
  // "下載相片" is 12 bytes; a 8-byte field holds two characters and the terminator.
  EXPECT_EQ(LoadResourceString(2110, field, sizeof field), 6u);
  EXPECT_STREQ(field, "下載");
  // The limit counts characters, so 2 keeps the first two characters, six bytes.
  EXPECT_EQ(ResourceText(3116, 2), "选择");
}

}  // namespace
