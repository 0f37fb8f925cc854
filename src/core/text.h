#pragma once
#include <string>
#include <string_view>

// Conversions between the program's wide strings and the byte forms kept on disk.
namespace text {

std::string toUtf8(std::wstring_view wide);
std::wstring fromUtf8(std::string_view utf8);

// Code page 936 (GBK), the byte form of the INI files, whatever the system's code page is.
std::string toGbk(std::wstring_view wide);
std::wstring fromGbk(std::string_view gbk);

// Decimal text of an integer, with "-" when negative and no leading zeros.
std::wstring decimal(long long value);

}  // namespace text
