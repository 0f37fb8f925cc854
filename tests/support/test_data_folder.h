#pragma once
#include <string>
#include <vector>

// A data folder of this test under the system's temporary folder ("Tvl.edb", "Tvl.ini" inside), removed
// with everything in it afterwards. It is created unless told not to, so a first run can be tried too.
class TestDataFolder {
 public:
  explicit TestDataFolder(bool create = true);
  ~TestDataFolder();
  TestDataFolder(const TestDataFolder&) = delete;
  TestDataFolder& operator=(const TestDataFolder&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring databasePath() const { return path_ + L"\\Tvl.edb"; }
  std::wstring settingsPath() const { return path_ + L"\\Tvl.ini"; }

  void writePhrases(const std::vector<std::wstring>& phrases) const;  // replaces the store
  std::vector<std::wstring> readPhrases() const;                     // empty when there is no store

 private:
  std::wstring path_;
};
