#pragma once
#include <optional>
#include <string>
#include <string_view>

// The private-profile (INI) file format over raw bytes, so section names, keys and values keep the
// exact bytes (code page 936) that existing files hold, whatever the system's code page is.
namespace ini_text {

// The value of key in section, as GetPrivateProfileString gives it (surrounding blanks and one pair of
// matching quotes removed); nothing when the section or key is missing.
std::optional<std::string> find(std::string_view file, std::string_view section, std::string_view key);

// The file with key in section set to value: the key's line is replaced in place, a missing key is
// added at the end of its section, a missing section at the end of the file. Other lines are untouched.
std::string set(std::string_view file, std::string_view section, std::string_view key, std::string_view value);

}  // namespace ini_text
