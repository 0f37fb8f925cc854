/*
 * Converts between wide strings and UTF-8 or code page 936 bytes through the Windows converters: a
 * first call measures the output, a second fills a string of exactly that length. Empty input
 * returns empty at once, and a failed measure also gives empty.
 */
#include "core/text.h"

#include <windows.h>

namespace text {
namespace {

std::string toCodePage(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring fromCodePage(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

}  // namespace

std::string toUtf8(std::wstring_view wide) { return toCodePage(CP_UTF8, wide); }
std::wstring fromUtf8(std::string_view utf8) { return fromCodePage(CP_UTF8, utf8); }
std::string toGbk(std::wstring_view wide) { return toCodePage(936, wide); }
std::wstring fromGbk(std::string_view gbk) { return fromCodePage(936, gbk); }

// std::to_wstring on long long, so any int value, SendKey values included, is written in full.
std::wstring decimal(long long value) { return std::to_wstring(value); }

}  // namespace text
