#pragma once
#include <string>

// The user's folders as the system names them, each with a trailing "\"; empty when the system cannot say.
namespace shell_folders {

std::wstring appData();  // roaming application data
std::wstring desktop();
std::wstring temp();

}  // namespace shell_folders

// appData() + "Tavolin": the folder of all the program's data (no trailing separator).
std::wstring dataFolder();
