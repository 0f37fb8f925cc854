/*
 * Exercises SettingsFile on a Tvl.ini in a fresh temporary folder for each test. The tests pin the
 * bytes on disk: write stores code page 936 text with CRLF lines, and changing a key leaves every
 * other byte as it was. The read, readInteger and readNumber calls give the stored value, or the
 * given default when the file or key is absent.
 */
#include "core/settings_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // folder is declared before ini, so it is built first; ini's initializer calls folder.file.
  std::wstring ini = folder.file(L"Tvl.ini");
};

TEST_F(SettingsFileTest, WritesCodePage936BytesWhateverTheSystemCodePage) {
  ASSERT_TRUE(SettingsFile::write(ini, L"窗口位置", L"X坐标", L"100"));
  ASSERT_TRUE(SettingsFile::write(ini, L"窗口位置", L"Y坐标", L"-20"));
  ASSERT_TRUE(SettingsFile::write(ini, L"是否启用F4快捷键", L"是否启用", L"不启用"));
  // Keys of one section stay together, and a new section is appended after the existing ones.
  EXPECT_EQ(readBytes(ini),
            "[\xB4\xB0\xBF\xDA\xCE\xBB\xD6\xC3]\r\nX\xD7\xF8\xB1\xEA=100\r\nY\xD7\xF8\xB1\xEA=-20\r\n"
            "[\xCA\xC7\xB7\xF1\xC6\xF4\xD3\xC3" "F4\xBF\xEC\xBD\xDD\xBC\xFC]\r\n\xCA\xC7\xB7\xF1\xC6\xF4\xD3\xC3=\xB2\xBB\xC6\xF4\xD3\xC3\r\n");
  EXPECT_EQ(SettingsFile::read(ini, L"是否启用F4快捷键", L"是否启用", L"启用"), L"不启用");
}

TEST_F(SettingsFileTest, ReadsAnExistingFileAndChangesOnlyOneKey) {
  // As an older version wrote it: GBK bytes, other sections and keys that must survive.
  const std::string existing =
      "[\xD7\xD6\xCC\xE5\xB4\xF3\xD0\xA1]\r\n\xD7\xD6\xCC\xE5\xB4\xF3\xD0\xA1=7\r\n"
      "[\xC9\xE8\xD6\xC3]\r\n\xB7\xA2\xCB\xCD\xB9\xE6\xD4\xF2=2\r\n";
  writeBytes(ini, existing);
  EXPECT_EQ(SettingsFile::readInteger(ini, L"字体大小", L"字体大小", L"4"), 7);
  EXPECT_EQ(SettingsFile::readInteger(ini, L"设置", L"发送规则", L"0"), 2);
  // Only this key's value changes; the other section is compared byte for byte below.
  ASSERT_TRUE(SettingsFile::write(ini, L"设置", L"发送规则", L"1"));
  EXPECT_EQ(readBytes(ini), "[\xD7\xD6\xCC\xE5\xB4\xF3\xD0\xA1]\r\n\xD7\xD6\xCC\xE5\xB4\xF3\xD0\xA1=7\r\n"
                            "[\xC9\xE8\xD6\xC3]\r\n\xB7\xA2\xCB\xCD\xB9\xE6\xD4\xF2=1\r\n");
}

TEST_F(SettingsFileTest, MissingFileOrKeyGivesTheDefaultAndCreatesNothing) {
  EXPECT_EQ(SettingsFile::read(ini, L"字体大小", L"字体大小", L"4"), L"4");
  // Without a default, a missing key reads as an empty string.
  EXPECT_EQ(SettingsFile::read(ini, L"窗口位置", L"X坐标"), L"");
  EXPECT_EQ(SettingsFile::readNumber(ini, L"塔沃列表宽度", L"宽度", L"8"), 8.0);
  // INVALID_FILE_ATTRIBUTES shows that no file exists afterwards: reading never creates one.
  EXPECT_EQ(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, ValuesReadAsNumbers) {
  const struct {
    const wchar_t* stored;
    int integer;
    double number;
  } cases[] = {{L"12abc", 12, 12}, {L"-7", -7, -7}, {L"2.9", 2, 2.9}, {L"abc", 0, 0}, {L"", 0, 0}, {L"+3", 3, 3}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SettingsFile::write(ini, L"S", L"k", c.stored));
    EXPECT_EQ(SettingsFile::readInteger(ini, L"S", L"k", L"99"), c.integer) << c.stored;
    EXPECT_DOUBLE_EQ(SettingsFile::readNumber(ini, L"S", L"k", L"99"), c.number) << c.stored;
  }
}

TEST_F(SettingsFileTest, AFailedWriteReportsItAndKeepsTheFile) {
  // A folder that doesn't exist makes write return false.
  EXPECT_FALSE(SettingsFile::write(folder.file(L"missing\\Tvl.ini"), L"S", L"k", L"1"));
  ASSERT_TRUE(SettingsFile::write(ini, L"S", L"k", L"1"));
  SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  // The result of the write to the read-only file is left unchecked. The test asks only that the
  // file then holds the old or the new value whole.
  SettingsFile::write(ini, L"S", L"k", L"2");
  SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::wstring value = SettingsFile::read(ini, L"S", L"k");
  EXPECT_TRUE(value == L"1" || value == L"2") << "either the old or the new value, never a damaged file";
}

TEST_F(SettingsFileTest, LongValuesAreCutAt10239Bytes) {
  // A 20000-byte value comes back cut to its first 10239 bytes.
  writeBytes(ini, "[S]\r\nk=" + std::string(20000, 'a') + "\r\n");
  EXPECT_EQ(SettingsFile::read(ini, L"S", L"k").size(), 10239u);
}

}  // namespace
