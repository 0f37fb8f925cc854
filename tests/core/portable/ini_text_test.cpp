/*
 * Tests ini_text, which works on INI text held in strings. find returns one value, and entries
 * lists a section's keys in order. set and replaceSection return the whole text with one key or
 * one section changed and the rest kept byte for byte. The expected outputs show that added lines
 * end in CRLF and that a last line without a line break gets one before anything is appended.
 */
#include "core/portable/ini_text.h"

#include <gtest/gtest.h>

namespace {

// The keys have blanks around them, one value is quoted, and the second section contains a line
// starting with a semicolon.
const std::string kFile =
    "[Window]\r\n"
    "X=100\r\n"
    "y = 700 \r\n"
    "\r\n"
    "[Other]\r\n"
    "X=\"quoted\"\r\n"
    "; X=comment\r\n";

TEST(IniTextFind, FindsKeysAsTheProfileFunctionsDo) {
  EXPECT_EQ(ini_text::find(kFile, "Window", "X"), "100");
  EXPECT_EQ(ini_text::find(kFile, "window", "Y"), "700") << "ASCII names ignore case, blanks are trimmed";
  // The surrounding double quotes are removed from the returned value.
  EXPECT_EQ(ini_text::find(kFile, "Other", "X"), "quoted");
  // A line starting with ";" is a comment, so its text is never taken as a key.
  EXPECT_EQ(ini_text::find(kFile, "Other", "; X"), std::nullopt);
  EXPECT_EQ(ini_text::find(kFile, "Missing", "X"), std::nullopt);
  EXPECT_EQ(ini_text::find(kFile, "Window", "Z"), std::nullopt);
  EXPECT_EQ(ini_text::find("", "Window", "X"), std::nullopt);
}

TEST(IniTextFind, DoubleByteNamesCompareExactly) {
  // "窗口位置"/"X坐标" in code page 936; the second name differs only in a trail byte's letter case.
  const std::string section = "\xB4\xB0\xBF\xDA\xCE\xBB\xD6\xC3";
  const std::string file = "[" + section + "]\r\nX\xD7\xF8\xB1\xEA=100\r\n";
  EXPECT_EQ(ini_text::find(file, section, "X\xD7\xF8\xB1\xEA"), "100");
  EXPECT_EQ(ini_text::find(file, section, "x\xD7\xF8\xB1\xEA"), std::nullopt);
}

struct SetCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

class IniTextSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniTextSet, ChangesOnlyTheOneKey) {
  const SetCase& c = GetParam();
  // set returns the whole new text; the input string is never edited in place.
  EXPECT_EQ(ini_text::set(c.before, c.section, c.key, c.value), c.after);
}

// A missing key is added after the section's last key, before the blank line that comes ahead of
// the next section. A missing section is appended at the end. A lone "\r" at the end counts as a
// line end, and CRLF is added after it, so the new line never joins the old one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextSet,
    ::testing::Values(SetCase{"NewFile", "", "S", "k", "1", "[S]\r\nk=1\r\n"},
                      SetCase{"ReplaceInPlace", "[S]\r\na=1\r\nk=old\r\nb=2\r\n", "S", "k", "new", "[S]\r\na=1\r\nk=new\r\nb=2\r\n"},
                      SetCase{"AddToSectionBeforeNext", "[S]\r\na=1\r\n\r\n[T]\r\nk=9\r\n", "S", "k", "2",
                              "[S]\r\na=1\r\nk=2\r\n\r\n[T]\r\nk=9\r\n"},
                      SetCase{"AddSectionAtEnd", "[T]\r\nk=9", "S", "k", "2", "[T]\r\nk=9\r\n[S]\r\nk=2\r\n"},
                      SetCase{"EmptyValue", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
                      SetCase{"LastLineWithoutBreak", "[S]\r\na=1", "S", "k", "2", "[S]\r\na=1\r\nk=2\r\n"},
                      // A file whose last line ends in a lone "\r" (found by fuzzing): the key went onto that line.
                      SetCase{"LastLineEndingInACarriageReturn", "[S]\r\na=1\r", "S", "k", "2", "[S]\r\na=1\r\nk=2\r\n"},
                      SetCase{"SectionLineEndingInACarriageReturn", "[S]\r", "S", "k", "2", "[S]\r\nk=2\r\n"},
                      SetCase{"NewSectionAfterACarriageReturn", "[T]\r\nk=9\r", "S", "k", "2",
                              "[T]\r\nk=9\r\n[S]\r\nk=2\r\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

TEST(IniTextSections, EntriesAreTheSectionsKeysInOrderFirstLineWinning) {
  // Only the first section whose name matches is used, and the later [a] is ignored. Within it,
  // comments, lines without "=", and an empty key are skipped, keys and values are trimmed and
  // unquoted, and a repeated key such as "X" keeps the first line's value.
  const std::string file = "[A]\r\nx=1\r\n; c=0\r\nnoequals\r\n y = \"2\" \r\nX=3\r\n=4\r\n[B]\r\nz=5\r\n[a]\r\nw=6\r\n";
  using E = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini_text::entries(file, "a"), (E{{"x", "1"}, {"y", "2"}}));
  EXPECT_EQ(ini_text::entries(file, "B"), (E{{"z", "5"}}));
  EXPECT_TRUE(ini_text::entries(file, "C").empty());
  EXPECT_TRUE(ini_text::entries("", "A").empty());
}

struct SectionCase {
  const char* name;
  const char* before;
  std::vector<std::pair<std::string, std::string>> keys;
  const char* after;
};

class IniTextReplaceSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(IniTextReplaceSection, OnlyThatSectionChanges) {
  const SectionCase& c = GetParam();
  // A matched section keeps its header's original spelling and position, an empty key list removes
  // the header and its keys, and the blank line before the next section survives.
  EXPECT_EQ(ini_text::replaceSection(c.before, "S", c.keys), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextReplaceSection,
    ::testing::Values(
        SectionCase{"NewFile", "", {{"a", "1"}}, "[S]\r\na=1\r\n"},
        SectionCase{"AddedAtTheEnd", "[T]\r\nk=9", {{"a", "1"}, {"b", "2"}}, "[T]\r\nk=9\r\n[S]\r\na=1\r\nb=2\r\n"},
        SectionCase{"ReplacedWhereItWas", "[T]\r\nk=9\r\n[s]\r\nold=1\r\n\r\n[U]\r\nm=8\r\n", {{"a", "1"}},
                    "[T]\r\nk=9\r\n[s]\r\na=1\r\n\r\n[U]\r\nm=8\r\n"},
        SectionCase{"RemovedWithNoKeys", "[T]\r\nk=9\r\n[S]\r\nold=1\r\n[U]\r\nm=8\r\n", {}, "[T]\r\nk=9\r\n[U]\r\nm=8\r\n"},
        SectionCase{"NothingToRemove", "[T]\r\nk=9", {}, "[T]\r\nk=9"},
        SectionCase{"LastSectionWithoutBreak", "[S]\r\nold=1", {{"a", "1"}}, "[S]\r\na=1\r\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
