#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The modules of src/ stand in layers: core ← send ← the windows (none includes another) ← app ← main.cpp.
// A module may include its own headers and those of the layers below it; nothing else.
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> kAllowed = {
    {"core", {"core"}},
    {"send", {"core", "send"}},
    {"floatbar", {"core", "send", "floatbar"}},
    {"phraselist", {"core", "send", "phraselist"}},
    {"pictures", {"core", "send", "pictures"}},
    {"settings", {"core", "send", "settings"}},
    {"app", {"core", "send", "floatbar", "phraselist", "pictures", "settings", "app"}},
};

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string target;
};

std::vector<Include> projectIncludes(const fs::path& src) {
  std::vector<Include> found;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch m;
      if (std::regex_search(text, m, include))
        found.push_back({fs::relative(entry.path(), src).generic_string(), line, m[1].str()});
    }
  }
  return found;
}

std::string moduleOf(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What breaks the layering in the tree at `src`, one "file:line includes target" per fault.
std::vector<std::string> layeringFaults(const fs::path& src) {
  std::vector<std::string> faults;
  for (const Include& inc : projectIncludes(src)) {
    const std::string from = moduleOf(inc.file);
    if (from.empty()) continue;  // main.cpp sits above everything
    const std::string to = moduleOf(inc.target);
    const auto allowed = kAllowed.find(from);
    const bool ok = allowed != kAllowed.end() && allowed->second.count(to) > 0;
    if (!ok) faults.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target);
  }
  return faults;
}

const fs::path kSource = TAVOLIN_SOURCE_DIR;

TEST(Layering, EveryIncludeUnderSrcFollowsTheLayers) {
  ASSERT_TRUE(fs::exists(kSource / "app")) << kSource;
  const std::vector<std::string> faults = layeringFaults(kSource);
  std::string listed;
  for (const auto& f : faults) listed += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << "includes against the layers:\n" << listed;
}

// The check itself: a tree with one window including another, and a core file including a window, is caught
// with the file and the line named.
TEST(Layering, AWrongIncludeIsNamedWithFileAndLine) {
  const fs::path tree = fs::temp_directory_path() / "tavolin-layering-check";
  fs::remove_all(tree);
  fs::create_directories(tree / "phraselist");
  fs::create_directories(tree / "core");
  std::ofstream(tree / "phraselist" / "list.cpp") << "#include \"core/ui.h\"\n#include \"settings/settings_window.h\"\n";
  std::ofstream(tree / "core" / "ui.cpp") << "#include \"core/ui.h\"\n\n#include \"app/app.h\"\n";
  std::vector<std::string> faults = layeringFaults(tree);
  std::sort(faults.begin(), faults.end());
  fs::remove_all(tree);
  EXPECT_EQ(faults, (std::vector<std::string>{"core/ui.cpp:3 includes app/app.h",
                                              "phraselist/list.cpp:2 includes settings/settings_window.h"}));
}

// The parsers of outside data build natively: they include no Windows header.
TEST(Layering, PortableCodeIncludesNoWindowsHeader) {
  const std::regex windowsHeader(R"(^\s*#\s*include\s*<(windows|winuser|wingdi|commctrl|shlobj)\.h>)");
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    if (!entry.is_regular_file() || entry.path().parent_path().filename() != "portable") continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
      if (std::regex_search(text, windowsHeader))
        faults.push_back(fs::relative(entry.path(), kSource).generic_string() + ":" + std::to_string(line));
  }
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
