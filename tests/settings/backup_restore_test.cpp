// Backup and restore over a throwaway data folder, temporary folder and desktop.
#include "settings/backup_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "core/files.h"
#include "core/phrase_library.h"
#include "core/phrase_store.h"
#include "core/settings_file.h"
#include "core/shell_folders.h"
#include "core/text.h"
#include "core/ui.h"
#include "settings/portable/zip_fixtures.h"
#include "settings/portable/zip_format.h"
#include "settings/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using namespace zip_fixtures;

// Each message shown through the replaced dialog hook, in order. gChosen is what the replaced file
// chooser returns, and an empty optional stands for a cancelled choice.
struct Shown {
  std::wstring text, title;
};
std::vector<Shown> gShown;
std::optional<std::wstring> gChosen;

std::string narrow(const std::wstring& s) { return text::toUtf8(s); }
std::string utf8(const wchar_t* s) { return text::toUtf8(s); }

// Binary mode keeps the bytes unchanged, so archives and bitmaps round-trip exactly.
void save(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
// An unreadable file yields a marker text rather than an empty string, so a missing file never
// compares equal to an empty one.
std::string load(const fs::path& path) { return files::readAll(path.wstring()).value_or("<missing>"); }

// Every file and folder below root, by relative path ("/" separators, folders ending in "/"), with bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    // generic_wstring gives "/" separators, so the keys match zip entry names such as
    // "Picture/Picture.ini".
    std::string name = narrow(fs::relative(item.path(), root).generic_wstring());
    // A folder gets a key with a trailing "/" and no bytes, so an empty folder that appears or
    // vanishes still changes the snapshot.
    if (item.is_directory())
      out[name + "/"] = "";
    else
      out[name] = load(item.path());
  }
  return out;
}

// Unpacks archive bytes into name-to-bytes. A reader or extraction problem is a non-fatal
// expectation, so the caller still gets whatever was readable.
std::map<std::string, std::string> unpack(const std::string& archive) {
  std::map<std::string, std::string> out;
  zip_format::Reader reader(archive);
  EXPECT_EQ(reader.problem(), zip_format::Problem::none) << zip_format::describe(reader.problem());
  for (const auto& entry : reader.entries())
    EXPECT_EQ(reader.extract(entry, out[entry.name]), zip_format::Problem::none);
  return out;
}

// Keeps the archive's own entry order, which the map in unpack would lose.
std::vector<std::string> entryNames(const std::string& archive) {
  std::vector<std::string> names;
  const zip_format::Reader reader(archive);
  for (const auto& entry : reader.entries()) names.push_back(entry.name);
  return names;
}

class BackupRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named by process id so concurrent test processes do not share a root. The removal clears
    // whatever an interrupted earlier run left behind.
    root_ = fs::temp_directory_path() / ("tavolin-backup-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Temp");
    fs::create_directories(root_ / "Desktop");
    fs::create_directories(root_ / "AppData");
    // Temp and desktop end in a backslash while the data folder does not, matching what
    // backupPlacesFor returns. The data folder itself is not created here: tests that need it call
    // makeData, and the missing-folder test relies on its absence.
    places_.tempFolder = (root_ / "Temp").wstring() + L"\\";
    places_.desktopFolder = (root_ / "Desktop").wstring() + L"\\";
    places_.dataFolder = (root_ / "AppData" / "Tavolin").wstring();
    places_.programPath = (root_ / "program.exe").wstring();
    save(root_ / "program.exe", "MZ" + std::string(70000, '\x90'));
    // The real hooks are kept so TearDown can put them back and a single test can borrow the real
    // file chooser.
    saved_ = backupDialogs;
    backupDialogs = {[](HWND) { return gChosen; },
                     [](HWND, const std::wstring& text, const std::wstring& title) {
                       gShown.push_back({text, title});
                     }};
    gShown.clear();
    gChosen.reset();
  }
  void TearDown() override {
    backupDialogs = saved_;
    fs::remove_all(root_);
  }

  fs::path data() const { return places_.dataFolder; }

  // Phrases, settings and two pictures, as the program leaves them.
  void makeData(const std::wstring& extraPhrase) {
    fs::create_directories(data() / "Picture");
    // Starts from the seeded store and appends one phrase, so the store differs from the seed-only
    // bytes of storeBytes.
    ASSERT_TRUE(createWithSeeds((data() / "Tvl.edb").wstring()));
    PhraseStore store;
    ASSERT_TRUE(store.open((data() / "Tvl.edb").wstring()));
    ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, text::toUtf8(extraPhrase)).has_value());
    ASSERT_TRUE(store.close());
    SettingsFile::write((data() / "Tvl.ini").wstring(), L"设置", L"发送规则", L"1");
    SettingsFile::write((data() / "Tvl.ini").wstring(), L"字体大小", L"字体大小", L"6");
    const std::wstring picture = (data() / "Picture").wstring();
    SettingsFile::write(picture + L"\\Picture.ini", L"Picture", L"1", picture + L"\\15585.BMP");
    SettingsFile::write(picture + L"\\Picture.ini", L"Picture", L"2", picture + L"\\20000.GIF");
    // A fixed seed gives the same 5000 pseudo-random bytes on every run. The GIF, by contrast, is
    // one byte repeated.
    std::mt19937 random(7);
    std::string bitmap = "BM";
    for (int i = 0; i < 5000; ++i) bitmap += static_cast<char>(random());
    save(data() / "Picture" / "15585.BMP", bitmap);
    save(data() / "Picture" / "20000.GIF", "GIF89a" + std::string(3000, '\x11'));
  }

  // Changes every file of the data folder, removes a picture and adds a file.
  void changeEverything() {
    PhraseStore store;
    ASSERT_TRUE(store.open((data() / "Tvl.edb").wstring()));
    // The first phrase is modified and then deleted, so the store's bytes surely change.
    const long long first = store.allPhrases().at(0).id;
    ASSERT_TRUE(store.modifyPhrase(first, "changed"));
    ASSERT_TRUE(store.deletePhrase(first));
    ASSERT_TRUE(store.close());
    SettingsFile::write((data() / "Tvl.ini").wstring(), L"设置", L"发送规则", L"2");
    // Besides rewriting files, one picture is removed and a new file is added. A restore that only
    // overwrote files would leave later.txt behind and the snapshot would differ.
    SettingsFile::write((data() / "Picture" / "Picture.ini").wstring(), L"Picture", L"1", L"");
    fs::remove(data() / "Picture" / "15585.BMP");
    save(data() / "Picture" / "20000.GIF", "GIF87a");
    save(data() / "later.txt", "added after the backup");
  }

  std::vector<fs::path> desktopFiles() const {
    std::vector<fs::path> found;
    // Only the top level of the desktop is listed, since backups land directly there.
    for (const auto& item : fs::directory_iterator(root_ / "Desktop")) found.push_back(item.path());
    return found;
  }

  // Folders a restore might leave behind: its extraction folder, the former data, the temporary copy.
  std::vector<std::string> leftOvers() const {
    std::vector<std::string> found;
    // Anything beside the data folder under AppData, and anything at all in Temp, counts as left
    // behind.
    for (const auto& item : fs::directory_iterator(root_ / "AppData"))
      if (item.path().filename() != "Tavolin") found.push_back(narrow(item.path().filename().wstring()));
    for (const auto& item : fs::directory_iterator(root_ / "Temp"))
      found.push_back(narrow(item.path().filename().wstring()));
    return found;
  }

  fs::path root_;
  BackupPlaces places_;
  BackupDialogs saved_{};
};

// Trailing zero parts are dropped but a zero before a non-zero part is kept. For example, 9:30:00
// ends at the minutes, while 0:00:07 still prints hour and minute.
TEST(BackupStamp, DropsTrailingZeroTimeParts) {
  struct Case {
    WORD hour, minute, second;
    const wchar_t* stamp;
  } cases[] = {
      {14, 3, 9, L"2021年5月7日14时3分9秒"},   {9, 30, 0, L"2021年5月7日9时30分"},
      {7, 0, 0, L"2021年5月7日7时"},           {0, 0, 0, L"2021年5月7日"},
      {0, 5, 0, L"2021年5月7日0时5分"},        {0, 0, 7, L"2021年5月7日0时0分7秒"},
      {10, 0, 30, L"2021年5月7日10时0分30秒"},
  };
  for (const Case& c : cases) {
    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. The day is 7 and the 5 is the weekday.
    SYSTEMTIME t{2021, 5, 5, 7, c.hour, c.minute, c.second, 0};
    EXPECT_EQ(narrow(backupStamp(t)), utf8(c.stamp));
  }
}

TEST(BackupPlacesOfTheProgram, AreTheSystemFoldersWithSeparators) {
  // The data folder is taken as given. Temp and desktop come from the system, and programPath is
  // this test executable.
  const BackupPlaces places = backupPlacesFor(L"C:\\data\\Tavolin");
  ASSERT_FALSE(places.tempFolder.empty());
  EXPECT_EQ(places.tempFolder.back(), L'\\');
  EXPECT_TRUE(files::exists(places.tempFolder));
  ASSERT_FALSE(places.desktopFolder.empty());
  EXPECT_EQ(places.desktopFolder.back(), L'\\');
  EXPECT_EQ(places.dataFolder, L"C:\\data\\Tavolin");
  EXPECT_EQ(load(places.programPath).substr(0, 2), "MZ") << "the running executable";
}

TEST(BackupDialogFilter, BecomesNulSeparated) {
  // "|" becomes a NUL and one more NUL closes the entry. The expected 22 characters are the
  // 15-character label, a NUL, "*.tvz" and a final NUL.
  const std::wstring filter = dialogFilter(L"塔沃林 备份文件（*.tvz)|*.tvz");
  EXPECT_EQ(filter, std::wstring(L"塔沃林 备份文件（*.tvz)\0*.tvz\0", 22));
  // The string's own terminator right after the last NUL supplies the second NUL that ends the
  // filter list.
  EXPECT_EQ(filter.c_str()[filter.size()], L'\0') << "two NULs end the list";
}

TEST_F(BackupRestore, RestoresTheBackedUpDataByteForByte) {
  makeData(L"【回复】您好，请稍等");
  const auto before = snapshot(data());
  const SYSTEMTIME now{2021, 5, 5, 7, 14, 3, 9, 0};
  // A null owner window and a fixed time, so the stamp in the desktop file name can be predicted.
  ASSERT_TRUE(backupDataTo(nullptr, places_, now));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, kBackupDoneText);
  EXPECT_EQ(gShown[0].title, L"备份");
  EXPECT_FALSE(fs::exists(root_ / "Temp" / L"备份文件")) << "the work folder is removed";

  const auto onDesktop = desktopFiles();
  ASSERT_EQ(onDesktop.size(), 1u);
  EXPECT_EQ(onDesktop[0].filename().wstring(), L"塔沃备份2021年5月7日14时3分9秒.zip");
  const std::string backup = load(onDesktop[0]);
  // The outer zip holds exactly the program copy and the data archive.
  auto outer = unpack(backup);
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[utf8(L"塔沃林.exe")], load(root_ / "program.exe"));

  // The data archive: names relative to the data folder, the picture folder before its files.
  const std::string tvz = outer[utf8(L"塔沃数据.tvz")];
  // Two files, the picture folder, then its three files. Within each group the order is not fixed,
  // hence the set comparisons.
  const auto names = entryNames(tvz);
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 2), (std::set<std::string>{"Tvl.edb", "Tvl.ini"}));
  EXPECT_EQ(names[2], "Picture/");
  EXPECT_EQ(std::set<std::string>(names.begin() + 3, names.end()),
            (std::set<std::string>{"Picture/Picture.ini", "Picture/15585.BMP", "Picture/20000.GIF"}));

  changeEverything();
  // Guards against a change that took no effect, which would let the restore pass without doing
  // anything.
  ASSERT_NE(snapshot(data()), before);
  // Restore takes the inner data archive alone, the same as a user choosing the .tvz file.
  save(root_ / "taken-out.tvz", tvz);
  gChosen = (root_ / "taken-out.tvz").wstring();
  gShown.clear();
  EXPECT_TRUE(restoreDataFrom(nullptr, places_));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, L"备份文件已还原！");
  EXPECT_EQ(gShown[0].title, L"还原");
  // Equality with the first snapshot means the removed bitmap is back, the GIF and store are as
  // before, and later.txt is gone.
  EXPECT_EQ(snapshot(data()), before);
  EXPECT_TRUE(leftOvers().empty()) << leftOvers()[0];
}

// A phrase's picture is in the backup with its phrase: deleted after the backup (the copy goes with it), both
// come back with the restore.
TEST_F(BackupRestore, APhrasesPictureComesBackWithItsPhrase) {
  makeData(L"有图的短语");
  const std::wstring database = (data() / "Tvl.edb").wstring();
  save(root_ / "chosen.png", "picture bytes");
  long long id = 0;
  std::wstring copy;
  {
    // The block ends the library's lifetime before the backup reads the database.
    PhraseLibrary library(database);
    id = library.phrases().back().id;
    ASSERT_TRUE(library.setPicture(id, (root_ / "chosen.png").wstring(), L".PNG"));
    // The path of the library's own copy of the chosen picture, which is what the phrase keeps.
    copy = library.phrase(id)->picture;
  }
  ASSERT_TRUE(backupDataTo(nullptr, places_, SYSTEMTIME{2021, 5, 5, 7, 14, 3, 9, 0}));
  const auto onDesktop = desktopFiles();
  ASSERT_EQ(onDesktop.size(), 1u);
  save(root_ / "taken-out.tvz", unpack(load(onDesktop[0]))[utf8(L"塔沃数据.tvz")]);
  // Removing the phrase deletes its picture copy, as the next line checks, so only the restore can
  // bring both back.
  ASSERT_TRUE(PhraseLibrary(database).remove(id));
  ASSERT_FALSE(fs::exists(copy));
  gChosen = (root_ / "taken-out.tvz").wstring();
  ASSERT_TRUE(restoreDataFrom(nullptr, places_));
  const auto restored = PhraseLibrary(database).phrase(id);
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->text, L"有图的短语");
  EXPECT_EQ(restored->picture, copy);
  EXPECT_EQ(load(copy), "picture bytes");
}

TEST_F(BackupRestore, OtherToolsAcceptTheBackup) {
  // The host's unzip, started through the Unix side of Wine; it writes its verdict where we poll.
  if (!files::exists(L"Z:\\bin\\sh") || !files::exists(L"Z:\\usr\\bin\\unzip")) GTEST_SKIP() << "no host unzip";
  makeData(L"x");
  ASSERT_TRUE(backupDataTo(nullptr, places_, SYSTEMTIME{2021, 5, 6, 8, 0, 0, 0, 0}));
  // The same folder is named by its host path for the shell and by Z: plus that path for this
  // process.
  const std::string host = "/tmp/tavolin-unzip-" + std::to_string(GetCurrentProcessId());
  const std::wstring hostWide = L"Z:" + text::fromUtf8(host);
  fs::create_directories(hostWide);
  fs::copy_file(desktopFiles().at(0), hostWide + L"\\backup.zip");
  save(hostWide + L"\\data.tvz", unpack(load(desktopFiles().at(0)))[utf8(L"塔沃数据.tvz")]);
  // Python reads the names by their UTF-8 flag and checks every CRC as well.
  save(hostWide + L"\\names.py",
       "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
       "sys.stdout.buffer.write(('names=' + '|'.join(sorted(z.namelist())) + '\\n').encode())\n");
  // Output goes to out.tmp and is renamed only when every tool has finished, so the poll below
  // never reads a half-written verdict.
  std::wstring command = L"/bin/sh -c \"cd " + text::fromUtf8(host) +
                         L" && { unzip -t backup.zip; unzip -t data.tvz; python3 names.py backup.zip; } >out.tmp 2>&1;"
                         L" mv out.tmp out.txt\"";
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(
      CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Polls for at most 400 × 50 ms, which is 20 s. If the file never appears, load yields the
  // missing marker and the expectations print it.
  for (int i = 0; i < 400 && !files::exists(hostWide + L"\\out.txt"); ++i) Sleep(50);
  const std::string out = load(hostWide + L"\\out.txt");
  // Removed before the expectations, so a failure still leaves nothing on the host.
  fs::remove_all(hostWide);
  EXPECT_NE(out.find("No errors detected in compressed data of backup.zip"), std::string::npos) << out;
  EXPECT_NE(out.find("No errors detected in compressed data of data.tvz"), std::string::npos) << out;
  // The Python script prints the sorted names joined by "|", so this checks both names and that no
  // other entry exists.
  EXPECT_NE(out.find("names=" + utf8(L"塔沃数据.tvz|塔沃林.exe") + "\n"), std::string::npos) << out;
}

TEST_F(BackupRestore, StaleWorkFolderNeverGoesIntoABackup) {
  makeData(L"current");
  // A stale work folder with a fake data archive and an extra file. The backup must not pick up
  // either, so the outer zip stays at two entries and the inner store is the current one.
  fs::create_directories(root_ / "Temp" / L"备份文件");
  save(root_ / "Temp" / L"备份文件" / L"塔沃数据.tvz", "stale data archive");
  save(root_ / "Temp" / L"备份文件" / "junk.txt", "left over");
  ASSERT_TRUE(backupDataTo(nullptr, places_, SYSTEMTIME{2021, 5, 6, 8, 0, 0, 0, 0}));
  auto outer = unpack(load(desktopFiles().at(0)));
  EXPECT_EQ(outer.size(), 2u);
  EXPECT_EQ(unpack(outer[utf8(L"塔沃数据.tvz")])["Tvl.edb"], load(data() / "Tvl.edb"));

  // A second backup within the same second replaces the first.
  save(data() / "Tvl.ini", "[changed]");
  // The same time gives the same file name, so the desktop still holds one file, now with the
  // changed settings.
  ASSERT_TRUE(backupDataTo(nullptr, places_, SYSTEMTIME{2021, 5, 6, 8, 0, 0, 0, 0}));
  ASSERT_EQ(desktopFiles().size(), 1u);
  outer = unpack(load(desktopFiles().at(0)));
  EXPECT_EQ(unpack(outer[utf8(L"塔沃数据.tvz")])["Tvl.ini"], "[changed]");
}

TEST_F(BackupRestore, MissingDataFolderIsReportedAsAFailedBackup) {
  // makeData is not called, so the data folder does not exist.
  EXPECT_FALSE(backupDataTo(nullptr, places_, SYSTEMTIME{2021, 5, 6, 8, 0, 0, 0, 0}));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, kBackupFailedText);
  EXPECT_TRUE(desktopFiles().empty());
  EXPECT_TRUE(leftOvers().empty());
}

TEST_F(BackupRestore, CancelledRestoreChangesNothing) {
  makeData(L"x");
  const auto before = snapshot(data());
  // gChosen is empty, so the chooser reports a cancel. The restore returns false without showing
  // any message.
  EXPECT_FALSE(restoreDataFrom(nullptr, places_));
  EXPECT_TRUE(gShown.empty());
  EXPECT_EQ(snapshot(data()), before);
}

// EnumWindows callback. It skips windows of other processes, windows not of the standard dialog
// class "#32770" and hidden ones. On the first match it stores the window and returns FALSE to
// stop the enumeration.
BOOL CALLBACK takeOurDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (process != GetCurrentProcessId() || std::wstring_view(cls) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND findFileDialog() {
  HWND found = nullptr;
  EnumWindows(takeOurDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST_F(BackupRestore, RestoreDialogOffersDataArchivesAndCancelChangesNothing) {
  makeData(L"x");
  const auto before = snapshot(data());
  // Only the chooser is the real one. restoreDataFrom blocks in its modal dialog on this thread,
  // so a second thread polls for up to 20 s, reads the file type text and cancels.
  backupDialogs.chooseDataArchive = saved_.chooseDataArchive;
  std::wstring fileType;
  std::thread closer([&] {
    for (int i = 0; i < 400; ++i) {
      if (HWND dialog = findFileDialog()) {
        fileType = ui::windowText(GetDlgItem(dialog, 0x470));  // the file type list
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Sleep(50);
    }
  });
  EXPECT_FALSE(restoreDataFrom(nullptr, places_));
  closer.join();
  // The type list shows the label part of the filter, before the first "|".
  EXPECT_EQ(narrow(fileType), utf8(L"塔沃林 备份文件（*.tvz)"));
  EXPECT_TRUE(gShown.empty());
  EXPECT_EQ(snapshot(data()), before);
}

// A valid phrase store, so that only the flaw under test can make a restore fail.
std::string storeBytes() {
  // Built once per process and shared by every fixture. The file is deleted before and after, so a
  // stale file cannot be read.
  static const std::string bytes = [] {
    const std::wstring path = (fs::temp_directory_path() / "tavolin-store-fixture.edb").wstring();
    DeleteFileW(path.c_str());
    createWithSeeds(path);
    std::string read = load(path);
    DeleteFileW(path.c_str());
    return read;
  }();
  return bytes;
}

std::string withStore(std::vector<Item> more) {
  // The valid store always comes first, so entry index 0 is Tvl.edb and the extra entries start at
  // index 1.
  more.insert(more.begin(), {"Tvl.edb", storeBytes()});
  return zipOf(more);
}

// A data archive with a sound phrase store and more entries, then spoiled at the byte level.
struct HostileData {
  const char* what;
  std::vector<Item> more;
  // By default the archive is left as built.
  void (*spoil)(std::string& archive) = [](std::string&) {};
};

// Each fixture names its flaw, adds entries after the valid store, then may change bytes. Every
// one must be refused with the damaged-archive message.
const HostileData kHostileData[] = {
    {"parent folder", {{"../evil.txt", "x"}}},
    {"parent folder deep", {{"Picture/../../evil.txt", "x"}}},
    {"backslashes", {{"..\\evil.txt", "x"}}},
    {"absolute", {{"/evil.txt", "x"}}},
    {"drive", {{"C:evil.txt", "x"}}},
    {"device name", {{"Picture/CON.txt", "x"}}},
    {"stream", {{"Tvl.ini:hidden", "x"}}},
    {"trailing dot", {{"evil.", "x"}}},
    {"same name in other case", {{"TVL.EDB", "x"}}},
    {"same name in other case beyond ASCII", {{"\xC3\x84.txt", "x"}, {"\xC3\xA4.txt", "y"}}},
    {"bomb", {{"Picture/1.BMP", std::string(8u << 20, '\0')}}, [](std::string& a) { patchBoth32(a, 1, kSize, 1000); }},
    {"absurd total",
     {{"a", "x"}, {"b", "y"}},
     [](std::string& a) {
       // Entries 1 and 2 both claim 0x7FFFFFFF bytes packed and unpacked, nearly 4 GiB together.
       for (int i : {1, 2}) {
         patchBoth32(a, i, kSize, 0x7FFFFFFF);
         patchBoth32(a, i, kPackedSize, 0x7FFFFFFF);
       }
     }},
    {"truncated", {{"Tvl.ini", "[x]"}}, [](std::string& a) { a.resize(a.size() - 30); }},
    {"crc mismatch", {}, [](std::string& a) { a[dataAt(a, 0) + 40] ^= 0x55; }},
    {"encrypted", {{"Tvl.ini", "[x]"}}, [](std::string& a) { patchBoth16(a, 1, kFlags, 0x0801); }},
    {"not a zip", {}, [](std::string& a) { a.assign("\x89PNG\r\n\x1a\n this is a picture, not an archive", 45); }},
    {"a zip without a phrase store",
     {},
     [](std::string& a) {
       // The whole archive is replaced: it is a valid zip, but it has no Tvl.edb.
       a = zipOf({{"notes.txt", "someone else's archive"}});
     }},
    {"a damaged phrase store",
     {},
     [](std::string& a) {
       a = zipOf({{"Tvl.edb", "TVLPHRS"}});
     }},
};

// Joins the fixture's folders and hooks to the parameter list.
class HostileDataArchive : public BackupRestore, public ::testing::WithParamInterface<HostileData> {};

TEST_P(HostileDataArchive, IsRefusedAndTheDataStaysAsItWas) {
  makeData(L"mine");
  const auto before = snapshot(data());
  std::string archive = withStore(GetParam().more);
  GetParam().spoil(archive);
  save(root_ / "hostile.tvz", archive);
  gChosen = (root_ / "hostile.tvz").wstring();
  EXPECT_FALSE(restoreDataFrom(nullptr, places_));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, kRestoreDamagedText);
  EXPECT_EQ(gShown[0].title, L"还原");
  // Besides leaving the data unchanged, the refusal must write nothing where a "../" entry would
  // land: the root and AppData.
  EXPECT_EQ(snapshot(data()), before);
  EXPECT_TRUE(leftOvers().empty()) << leftOvers()[0];
  EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
  EXPECT_FALSE(fs::exists(root_ / "AppData" / "evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileDataArchive, ::testing::ValuesIn(kHostileData),
                         [](const ::testing::TestParamInfo<HostileData>& info) {
                           // Test names must be identifiers, so every non-alphanumeric character
                           // becomes "_". For example, "parent folder" becomes "parent_folder".
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(BackupRestore, DataFolderInUseIsPutBack) {
  makeData(L"mine");
  const auto before = snapshot(data());
  save(root_ / "good.tvz", withStore({{"Tvl.ini", "[x]"}}));
  gChosen = (root_ / "good.tvz").wstring();
  // A handle that refuses to share deletion keeps the folder from being renamed.
  HANDLE folder = CreateFileW(places_.dataFolder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  // Runs while the handle is open. It is closed before any assertion can return early, so TearDown
  // can still remove the folder.
  const bool restored = restoreDataFrom(nullptr, places_);
  CloseHandle(folder);
  EXPECT_FALSE(restored);
  ASSERT_EQ(gShown.size(), 1u);
  // A blocked rename is reported as busy rather than damaged, and the old data must stay in place.
  EXPECT_EQ(gShown[0].text, kRestoreBusyText);
  EXPECT_EQ(snapshot(data()), before);
  EXPECT_TRUE(leftOvers().empty()) << leftOvers()[0];
}

TEST_F(BackupRestore, RestoreCreatesAMissingDataFolder) {
  // No data folder exists here. The restore must create it with exactly the archive's three
  // entries.
  save(root_ / "good.tvz", withStore({{"Picture/", ""}, {"Picture/Picture.ini", "[Picture]"}}));
  gChosen = (root_ / "good.tvz").wstring();
  EXPECT_TRUE(restoreDataFrom(nullptr, places_));
  EXPECT_EQ(snapshot(data()), (std::map<std::string, std::string>{
                                  {"Tvl.edb", storeBytes()}, {"Picture/", ""}, {"Picture/Picture.ini", "[Picture]"}}));
}

TEST_F(BackupRestore, CompressListsFilesBeforeSubFoldersAndFoldersBeforeTheirContents) {
  const fs::path src = root_ / "src";
  fs::create_directories(src / L"图片" / "deeper");
  fs::create_directories(src / "empty");
  save(src / "a.txt", "a");
  save(src / L"图片" / "b.txt", "b");
  save(src / L"图片" / "deeper" / "c.txt", "c");
  save(src / "z.txt", "z");
  const std::wstring archive = (root_ / "out.zip").wstring();
  // 1 means success. The later checks show -1 for a missing source folder, and 0 for a destination
  // that cannot be written, with no folder created for it.
  ASSERT_EQ(zipCompress(src.wstring(), archive), 1);
  const auto names = entryNames(load(archive));
  const std::string pictures = utf8(L"图片/");
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 2), (std::set<std::string>{"a.txt", "z.txt"}));
  // Index of a name in archive order. A missing name gives names.size(), which is 7.
  const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at(pictures), at(pictures + "b.txt"));
  EXPECT_LT(at(pictures + "b.txt"), at(pictures + "deeper/")) << "files before sub-folders";
  EXPECT_LT(at(pictures + "deeper/"), at(pictures + "deeper/c.txt"));
  // An index below 7 means the empty folder's entry is present.
  EXPECT_LT(at("empty/"), 7) << "an empty folder is kept";

  EXPECT_EQ(zipCompress((root_ / "nowhere").wstring(), archive), -1);
  EXPECT_EQ(zipCompress(src.wstring(), (root_ / "no-such-folder" / "out.zip").wstring()), 0);
  EXPECT_FALSE(fs::exists(root_ / "no-such-folder"));
}

TEST_F(BackupRestore, ExtractReadsCodePage936NamesAndReplacesReadOnlyFiles) {
  // An archive from an older tool: a Chinese name in code page 936 without the UTF-8 flag.
  const std::string gbkName = text::toGbk(L"图片/塔沃.txt");
  std::string a = zipOf({{text::toGbk(L"图片/"), ""}, {gbkName, "new"}});
  // The UTF-8 flag is cleared on both entries, so the names must be read as code page 936.
  patchBoth16(a, 0, kFlags, 0);
  patchBoth16(a, 1, kFlags, 0);
  save(root_ / "old.zip", a);
  const fs::path out = root_ / "out";
  fs::create_directories(out / L"图片");
  save(out / L"图片" / L"塔沃.txt", "old");
  SetFileAttributesW((out / L"图片" / L"塔沃.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  std::string reason;
  // reason is filled when extraction fails and is printed with the failure.
  ASSERT_EQ(zipExtract((root_ / "old.zip").wstring(), out.wstring(), &reason), 1) << reason;
  EXPECT_EQ(load(out / L"图片" / L"塔沃.txt"), "new");
  // The read-only file is replaced, and the new file does not keep the attribute.
  EXPECT_EQ(GetFileAttributesW((out / L"图片" / L"塔沃.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

}  // namespace
