/*
 * Tests zip_format's Writer and Reader: archives built by zipOf from data-folder items must read
 * back unchanged, a writer must stop at its sink's first failed write, and on hosts other than
 * Windows the archives are cross-checked with unzip and Python's zipfile. Each Hostile fixture
 * patches bytes of a sound two-entry archive, and the test checks that the problem firstProblem
 * reports is the expected one. Further tests check that inflating is bounded by the recorded size
 * and that checkNames refuses unsafe names and names that clash once folded.
 */
#include "settings/portable/zip_format.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "settings/portable/zip_fixtures.h"

namespace {

using zip_format::Limits;
using zip_format::Problem;
using zip_format::Reader;
using zip_format::Writer;

using namespace zip_fixtures;

// The same stamp zipOf writes; its odd second comes back as 8.
const zip_format::Timestamp kWhen{2021, 5, 7, 14, 3, 9};

// A fixed seed gives the same bytes on every run. Random bytes do not shrink, so the writer stores
// them with method 0.
std::string noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// The archive's problem, or else the first problem met while extracting every entry.
Problem firstProblem(std::string_view archive, const Limits& limits = {}) {
  // An archive-level problem hides any per-entry one. One string is reused for every extract.
  Reader reader(archive, limits);
  if (reader.problem() != Problem::none) return reader.problem();
  std::string bytes;
  for (const auto& entry : reader.entries()) {
    const Problem p = reader.extract(entry, bytes);
    if (p != Problem::none) return p;
  }
  return Problem::none;
}

// A data folder as a backup holds it: folders before their files, Chinese names, an empty file, data
// that deflates and data that does not.
const std::vector<Item>& dataFolderItems() {
  // Built once; callers hold references to it across tests.
  static const std::vector<Item> items = {
      {"Tvl.edb", std::string(5000, 'x') + "phrases"},
      {"Tvl.ini", ""},
      {"Picture/", ""},
      {"Picture/Picture.ini", "[Picture]\r\n1=C:\\x\\15585.BMP\r\n"},
      {"Picture/15585.BMP", noise(3000, 1)},
      {"Picture/\xE5\xA1\x94\xE6\xB2\x83/", ""},  // 塔沃/
      {"Picture/\xE5\xA1\x94\xE6\xB2\x83/\xE5\x9B\xBE.gif", "GIF89a"},
  };
  return items;
}

TEST(ZipFormat, WritesWhatItReadsBack) {
  // The archive stays under 5000 bytes only if the 5007-byte Tvl.edb is deflated, since the items
  // add up to more than 8000 bytes stored.
  const std::string archive = zipOf(dataFolderItems());
  Reader reader(archive);
  ASSERT_EQ(reader.problem(), Problem::none);
  ASSERT_EQ(reader.entries().size(), dataFolderItems().size());
  for (size_t i = 0; i < dataFolderItems().size(); ++i) {
    const auto& entry = reader.entries()[i];
    const Item& item = dataFolderItems()[i];
    EXPECT_EQ(entry.name, item.name);
    EXPECT_TRUE(entry.utf8Name);
    EXPECT_EQ(entry.folder, item.name.back() == '/');
    EXPECT_EQ(entry.modified.year, 2021);
    EXPECT_EQ(entry.modified.minute, 3);
    EXPECT_EQ(entry.modified.second, 8);  // two-second steps
    std::string bytes;
    EXPECT_EQ(reader.extract(entry, bytes), Problem::none) << item.name;
    EXPECT_EQ(bytes, item.bytes) << item.name;
  }
  EXPECT_EQ(reader.entries()[0].method, 8) << "repetitive data is deflated";
  EXPECT_EQ(reader.entries()[4].method, 0) << "noise is stored";
  EXPECT_LT(archive.size(), 5000u);
}

TEST(ZipFormat, StopsAtTheFirstFailedWrite) {
  int calls = 0;
  // The first write succeeds (calls becomes 1) and the second fails. The count of 2 at the end
  // shows that the second addFile and finish make no further writes.
  Writer writer([&](std::string_view) { return ++calls < 2; });
  EXPECT_FALSE(writer.addFile("a", "abc", kWhen));
  EXPECT_FALSE(writer.addFile("b", "abc", kWhen));
  EXPECT_FALSE(writer.finish());
  EXPECT_EQ(calls, 2);
}

#ifndef _WIN32  // these run the host's unzip, zip and python3
class ZipOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test name keep parallel or repeated runs in separate folders; remove_all
    // clears what an earlier run left behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("zip_format_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  static void save(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The output is read in 4 KiB chunks until end of file. status receives pclose's result, or -1
  // if the pipe could not be opened.
  static std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return status = -1, output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    status = pclose(pipe);
    return output;
  }

  std::filesystem::path folder_;
};

TEST_F(ZipOnDisk, OtherToolsAcceptOurArchives) {
  const std::string file = path("data.zip");
  save(file, zipOf(dataFolderItems()));
  int status = 0;
  // unzip is checked only when it is installed; python3 is required, since its failure fails the
  // test.
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    const std::string out = run("unzip -t '" + file + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  }
  // Python decodes the names by the UTF-8 flag and checks every CRC.
  const std::string out =
      run("python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
          "sys.stdout.buffer.write(\"|\".join(z.namelist()).encode())' '" +
              file + "' 2>&1",
          status);
  ASSERT_EQ(status, 0) << out;
  std::string expected;
  // Joined with "|" exactly as the Python line does, and in the order the items were written.
  for (const Item& item : dataFolderItems()) expected += (expected.empty() ? "" : "|") + item.name;
  EXPECT_EQ(out, expected);
}

TEST_F(ZipOnDisk, ReadsArchivesOfOtherTools) {
  // Python writes data descriptors when its output cannot seek; zip adds extra fields to each header.
  int status = 0;
  const std::string streamed = path("streamed.zip");
  // Piping through cat is what denies Python a seekable output.
  run("python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED)\n"
      "z.writestr(\"Tvl.ini\", \"a\" * 1000)\nz.writestr(\"Picture/\", \"\")\nz.writestr(\"Picture/1.BMP\", \"BM\")\n"
      "z.close()' | cat > '" +
          streamed + "'",
      status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> archives = {streamed};
  if (std::system("command -v zip >/dev/null 2>&1") == 0) {
    std::filesystem::create_directories(folder_ / "src" / "Picture");
    save(path("src/Tvl.ini"), std::string(1000, 'a'));
    save(path("src/Picture/1.BMP"), "BM");
    // Running inside src keeps the stored names relative, such as Picture/1.BMP.
    run("cd '" + path("src") + "' && zip -qr ../tool.zip Tvl.ini Picture", status);
    ASSERT_EQ(status, 0);
    archives.push_back(path("tool.zip"));
  }
  for (const std::string& file : archives) {
    const std::string bytes = load(file);
    Reader reader(bytes);
    ASSERT_EQ(reader.problem(), Problem::none) << file;
    std::map<std::string, std::string> contents;
    for (const auto& entry : reader.entries()) {
      ASSERT_EQ(reader.extract(entry, contents[entry.name]), Problem::none) << file << " " << entry.name;
    }
    EXPECT_EQ(contents["Tvl.ini"], std::string(1000, 'a')) << file;
    EXPECT_EQ(contents["Picture/1.BMP"], "BM") << file;
    EXPECT_TRUE(contents.count("Picture/")) << file;
  }
}

#endif

// A flaw made in a sound archive of two stored entries.
struct Hostile {
  const char* what;
  void (*spoil)(std::string& archive);
  Problem expected;
  Limits limits = {};
};

// Both entries are 200 bytes of noise and stay stored, so dataAt points at raw bytes whose size
// and CRC are known.
std::string twoStored() { return zipOf({{"a.txt", noise(200, 2)}, {"b.txt", noise(200, 3)}}); }

// In "directory cut short", a.size() - 10 is offset 12 of the 22-byte end record, the directory's
// size, so adding 10 makes the directory run past its end. The limit cases leave the archive
// intact: two 200-byte entries make 400 against 300, and two entries against one.
const Hostile kHostile[] = {
    {"plain text", [](std::string& a) { a = "this is not an archive at all, just text"; }, Problem::notZip},
    {"cut in half", [](std::string& a) { a.resize(a.size() / 2); }, Problem::notZip},
    {"directory cut short", [](std::string& a) { put32At(a, a.size() - 10, u32At(a, a.size() - 10) + 10); },
     Problem::truncated},
    {"entry data past the directory",
     [](std::string& a) {
       // Both sizes are set so the stored entry's sizes still agree and only the position is
       // wrong.
       patchBoth32(a, 1, kPackedSize, 100000);
       patchBoth32(a, 1, kSize, 100000);
     },
     Problem::truncated},
    {"crc mismatch", [](std::string& a) { a[dataAt(a, 1) + 17] ^= 1; }, Problem::crcMismatch},
    {"encrypted", [](std::string& a) { patchBoth16(a, 0, kFlags, 0x0801); }, Problem::encrypted},
    {"bzip2 method", [](std::string& a) { patchBoth16(a, 0, kMethod, 12); }, Problem::unknownMethod},
    {"local name differs", [](std::string& a) { a[localAt(a, 1) + 30] = 'c'; }, Problem::headerMismatch},
    {"local size differs", [](std::string& a) { put32At(a, localAt(a, 0) + kSize, 199); }, Problem::headerMismatch},
    {"two entries over one local header",
     [](std::string& a) {
       // Two entries with equal names and data.
       a = zipOf({{"a", "same"}, {"a", "same"}});
       // Offset 42 of a central record is its local header offset; 0 points the second record at
       // the first entry's header.
       put32At(a, centralAt(a, 1) + 42, 0);
     },
     Problem::overlap},
    {"zip64 marker", [](std::string& a) { patchBoth32(a, 0, kPackedSize, 0xFFFFFFFF); }, Problem::unsupported},
    {"stored size differs from packed size", [](std::string& a) { patchBoth32(a, 0, kSize, 201); },
     Problem::sizeMismatch},
    {"declared total over the limit", [](std::string&) {}, Problem::tooLarge, Limits{300, 10}},
    {"too many entries", [](std::string&) {}, Problem::tooManyEntries, Limits{1000, 1}},
};

class HostileArchive : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileArchive, IsRefusedForItsReason) {
  const Hostile& h = GetParam();
  std::string archive = twoStored();
  // Each case spoils a fresh copy, so no case sees another's change.
  h.spoil(archive);
  const Problem found = firstProblem(archive, h.limits);
  EXPECT_EQ(found, h.expected) << h.what << ": " << zip_format::describe(found);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileArchive, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                           // Test names allow only letters, digits and underscores, so every other
                           // character becomes '_'.
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ZipFormat, StopsInflatingAtTheRecordedSize) {
  // 64 MiB of zeros that claim to unpack to 100 bytes.
  std::string a = zipOf({{"bomb", std::string(64u << 20, '\0')}});
  // Only the recorded size shrinks; the deflated stream still holds 64 MiB.
  patchBoth32(a, 0, kSize, 100);
  Reader reader(a);
  ASSERT_EQ(reader.problem(), Problem::none);
  std::string bytes;
  EXPECT_EQ(reader.extract(reader.entries()[0], bytes), Problem::sizeMismatch);
  // At most one byte past the recorded size is produced before inflating stops.
  EXPECT_LE(bytes.size(), 101u);

  // And a stream that ends early.
  std::string short_ = zipOf({{"short", std::string(100000, 'z')}});
  // The stream ends one byte before the recorded 100001.
  patchBoth32(short_, 0, kSize, 100001);
  EXPECT_EQ(firstProblem(short_), Problem::sizeMismatch);
}

TEST(ZipFormat, RefusesUnsafeNames) {
  const char* unsafe[] = {"../evil",
                          "a/../../evil",
                          "/etc/passwd",
                          "C:/Windows/x",
                          "C:evil",
                          "a\\..\\..\\evil",
                          "..\\evil",
                          "CON",
                          "con.txt",
                          "Picture/NUL",
                          "COM1",
                          "lpt9.log",
                          "AUX .txt",
                          "COM\xC2\xB9",
                          "a.",
                          "a ",
                          "Picture/x. ",
                          "a//b",
                          "./a",
                          "a/./b",
                          "file.txt:stream",
                          "PROGRA~1/x",
                          "TVL~1.EDB",
                          "bad\x01name",
                          "what?",
                          "\xC0\xAF..",
                          "\xFF",
                          "\xED\xA0\x80",
                          ""};
  // Each name is checked on its own, so the problem found can only come from that name.
  for (const char* name : unsafe) EXPECT_EQ(zip_format::checkNames({name}), Problem::unsafeName) << name;
  // Near misses that must pass: COM10, conference.txt, a~b.txt, a leading dot and nested folders.
  EXPECT_EQ(zip_format::checkNames({"Tvl.edb", "Picture/", "Picture/15585.BMP", "Picture/\xE5\x9B\xBE.gif", "a~b.txt",
                                    "conference.txt", "COM10", ".hidden", "a/b/c/"}),
            Problem::none);
}

TEST(ZipFormat, RefusesNamesWindowsSeesAsOne) {
  const std::vector<std::vector<std::string>> clashes = {{"Tvl.ini", "TVL.INI"}, {"a/", "A/"}, {"a", "a/"},
                                                         {"a", "a/b"},           {"a/b", "A"}, {"x/a/b", "x/A"}};
  for (const auto& names : clashes) EXPECT_EQ(zip_format::checkNames(names), Problem::duplicateName) << names[0];
  // a/ as a folder holding a/b and a/c is one tree, and A/d falls into the same folder after
  // folding, so none of these clash.
  EXPECT_EQ(zip_format::checkNames({"a/b", "a/", "a/c", "A/d"}), Problem::none);
  // The fold is the caller's: here every name folds to one.
  EXPECT_EQ(zip_format::checkNames({"x", "y"}, [](std::string_view) { return std::string("k"); }),
            Problem::duplicateName);
}

}  // namespace
