#include "core/diagnostics.h"

#include <windows.h>

#include "core/text.h"

namespace diagnostics {

void report(const wchar_t* where, const std::wstring& what) {
  OutputDebugStringW((std::wstring(L"Tavolin: ") + where + L": " + what + L"\n").c_str());
}

void report(const wchar_t* where, const char* what) { report(where, text::fromUtf8(what ? what : "")); }

}  // namespace diagnostics
