#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/preferences.h"

// The send key chosen for one program, named by its exe file name ("WeChat.exe"); every program not named
// gets the general choice ([设置] 发送规则). Kept in Tvl.ini as `[按程序发送]` with lines `exe名=0|1|2|3`
// (SendKey's values).
struct ProgramSendKey {
  std::wstring program;
  SendKey key = SendKey::none;
  bool operator==(const ProgramSendKey&) const = default;
};
using ProgramSendKeys = std::vector<ProgramSendKey>;

inline constexpr wchar_t kProgramSendKeysSection[] = L"按程序发送";

// The rules of the section's lines: a value that is no send key, or a program named again, is left out.
ProgramSendKeys parseProgramSendKeys(const std::vector<std::pair<std::wstring, std::wstring>>& lines);
// The send key for the program (an exe file name or a whole path; case does not matter).
SendKey sendKeyFor(const ProgramSendKeys& rules, const std::wstring& program, SendKey general);
// The file name of a path ("C:\\x\\a.exe" → "a.exe").
std::wstring exeFileName(const std::wstring& path);
bool sameProgram(const std::wstring& a, const std::wstring& b);

ProgramSendKeys readProgramSendKeys(const std::wstring& iniPath);
// The section then holds exactly these rules; false when the file could not be written.
bool writeProgramSendKeys(const std::wstring& iniPath, const ProgramSendKeys& rules);
