#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The private-profile (INI) file format over raw bytes, so section names, keys and values keep the
// exact bytes (code page 936) that existing files hold, whatever the system's code page is.
namespace ini_text {

// The value of key in section, as GetPrivateProfileString gives it (surrounding blanks and one pair of
// matching quotes removed); nothing when the section or key is missing.
std::optional<std::string> find(std::string_view file, std::string_view section, std::string_view key);

// The file with key in section set to value: the key's line is replaced in place, a missing key is
// added at the end of its section, a missing section at the end of the file. Other lines are untouched.
std::string set(std::string_view file, std::string_view section, std::string_view key, std::string_view value);

// Every key of section with its value (as `find` gives it), in file order; a key given twice counts once, its first
// line, as the profile functions read it.
std::vector<std::pair<std::string, std::string>> entries(std::string_view file, std::string_view section);

// The file with section holding exactly `keysAndValues`, where the section was (its header kept), or at the end;
// with none the section goes. Other sections are untouched.
std::string replaceSection(std::string_view file, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& keysAndValues);

}  // namespace ini_text
