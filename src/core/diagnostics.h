#pragma once
#include <string>

// What went wrong where no one can be told at once: written to the debugger's output.
namespace diagnostics {

void report(const wchar_t* where, const char* what);
void report(const wchar_t* where, const std::wstring& what);

}  // namespace diagnostics
