/*
 * Tests the diagnostics log. formatLine builds one text line from a local time, a place, a message
 * and an error code. report appends such lines as UTF-8 to Tavolin.log in the folder given to
 * setLogFolder, and moves a full log aside as a single ".1" generation. The fixture sets the
 * folder before each test and clears it afterwards, and with no folder set a report writes
 * nothing.
 */
#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/text.h"
#include "support/temp_folder.h"

namespace {

TEST(DiagnosticsLine, TimePlaceWhatAndErrorOnOneLine) {
  // Error 0 leaves out the " (error N)" part. Each CR or LF in the place or the message becomes
  // one space, so "\r\n" gives two spaces. Milliseconds are padded to three digits, 42 giving
  // ".042". Empty texts still give "[] " with its trailing space.
  const struct {
    diagnostics::LocalTime at;
    const wchar_t* where;
    const wchar_t* what;
    unsigned long error;
    const wchar_t* line;
  } cases[] = {
      {{2026, 12, 13, 14, 5, 9, 42}, L"bar place", L"Tvl.ini could not be written", 32,
       L"2026-12-13 14:05:09.042 [bar place] Tvl.ini could not be written (error 32)"},
      {{2027, 1, 2, 3, 4, 5, 6}, L"store", L"database is locked", 0, L"2027-01-02 03:04:05.006 [store] database is locked"},
      {{2026, 5, 7, 23, 59, 59, 999}, L"window\r\nmessage", L"two\nlines\rhere", 5,
       L"2026-05-07 23:59:59.999 [window  message] two lines here (error 5)"},
      {{2026, 5, 7, 0, 0, 0, 0}, L"", L"", 0, L"2026-05-07 00:00:00.000 [] "},
  };
  for (const auto& c : cases) EXPECT_EQ(text::toUtf8(diagnostics::formatLine(c.at, c.where, c.what, c.error)), text::toUtf8(c.line));
}

class DiagnosticsLog : public ::testing::Test {
 protected:
  void SetUp() override { diagnostics::setLogFolder(folder.path()); }
  void TearDown() override { diagnostics::setLogFolder(L""); }
  // A file that cannot be read, including one not yet written, reads as an empty string.
  std::string log() const { return files::readAll(logFile).value_or(""); }
  std::string older() const { return files::readAll(logFile + L".1").value_or(""); }

  TempFolder folder;
  std::wstring logFile = folder.file(L"Tavolin.log");
};

TEST_F(DiagnosticsLog, EachReportIsOneUtf8LineWithItsPlaceAndError) {
  EXPECT_EQ(diagnostics::logPath(), logFile);
  diagnostics::report(L"send", L"the user's clipboard could not be saved", 5);
  // This message is narrow text, and it must arrive in the file beside the Chinese place as UTF-8.
  diagnostics::report(L"分组", "exception: bad_alloc");
  const std::string written = log();
  const size_t firstEnd = written.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos) << written;
  EXPECT_TRUE(written.substr(0, firstEnd).ends_with(" [send] the user's clipboard could not be saved (error 5)")) << written;
  EXPECT_TRUE(written.ends_with(text::toUtf8(L" [分组] exception: bad_alloc\r\n"))) << written;
  EXPECT_EQ(written.size(), written.substr(0, firstEnd).size() + 2 + written.substr(firstEnd + 2).size());
  EXPECT_EQ(written[4], '-');  // the local date leads: "YYYY-MM-DD HH:MM:SS.mmm"
  // "YYYY-MM-DD HH:MM:SS.mmm" is 23 characters, so the space before the place sits at index 23.
  EXPECT_EQ(written[23], ' ');

  // Clearing the folder turns logging off: the file keeps its former contents and logPath becomes
  // empty.
  diagnostics::setLogFolder(L"");
  diagnostics::report(L"send", L"not written anywhere");
  EXPECT_EQ(log(), written);
  EXPECT_EQ(diagnostics::logPath(), L"");
}

// The log never grows past the cap: the full file becomes the one older generation, replacing the former.
TEST_F(DiagnosticsLog, AFullLogBecomesTheOlderGenerationAndTheNewLineStartsAFreshOne) {
  // Each line is over 430 bytes, so the cap is reached after a bounded number of reports; the
  // 2000-line limit ends the loop if rotation never comes.
  const std::wstring filler(400, L'x');
  int lines = 0;
  while (!files::exists(logFile + L".1") && lines < 2000) {
    diagnostics::report(L"fill", filler + L" " + std::to_wstring(++lines));
    // Checked after every report: the live file never exceeds the cap.
    ASSERT_LE(log().size(), diagnostics::kLogCap);
  }
  ASSERT_TRUE(files::exists(logFile + L".1")) << "no rotation after " << lines << " lines";
  const std::string lastLine = " " + std::to_string(lines) + "\r\n";
  EXPECT_TRUE(log().ends_with(lastLine));
  // The only CRLF is the final one, so the fresh file holds the single newest line.
  EXPECT_EQ(log().find("\r\n"), log().size() - 2) << "the fresh log holds only the newest line";
  // Together the sizes pass the cap, so the newest line did not fit and rotation happened instead
  // of appending it.
  EXPECT_GT(older().size() + log().size(), diagnostics::kLogCap);
  EXPECT_LE(older().size(), diagnostics::kLogCap);
  EXPECT_TRUE(older().ends_with(" " + std::to_string(lines - 1) + "\r\n"));

  const std::string firstOlder = older();
  while (older() == firstOlder && lines < 4000) diagnostics::report(L"fill", filler + L" " + std::to_wstring(++lines));
  // The older file now holds a line from the second full file, so the first generation was
  // replaced.
  EXPECT_NE(older().find(" " + std::to_string(lines - 1) + "\r\n"), std::string::npos) << "the second rotation replaced the first";
  // Only one older generation is ever kept.
  EXPECT_FALSE(files::exists(logFile + L".2"));
}

}  // namespace
