#include "send/portable/placeholders.h"

#include <array>
#include <cwchar>

namespace {

enum class Mark { date, time, weekday, clipboard, caret };

struct Name {
  std::wstring_view text;
  Mark mark;
};

constexpr std::array<Name, 5> kNames{{
    {L"日期", Mark::date},
    {L"时间", Mark::time},
    {L"星期", Mark::weekday},
    {L"剪贴板", Mark::clipboard},
    {L"光标", Mark::caret},
}};

const Name* markAt(std::wstring_view rest, size_t& length) {
  if (rest.empty() || rest[0] != L'{') return nullptr;
  const size_t close = rest.find(L'}', 1);
  if (close == std::wstring_view::npos) return nullptr;
  const std::wstring_view inside = rest.substr(1, close - 1);
  for (const Name& name : kNames) {
    if (inside == name.text) {
      length = close + 1;
      return &name;
    }
  }
  return nullptr;
}

std::wstring twoDigits(int n) {
  wchar_t out[8];
  std::swprintf(out, 8, L"%02d", n);
  return out;
}

}  // namespace

bool hasPlaceholders(std::wstring_view phrase) {
  size_t length = 0;
  for (size_t i = phrase.find(L'{'); i != std::wstring_view::npos; i = phrase.find(L'{', i + 1))
    if (markAt(phrase.substr(i), length)) return true;
  return false;
}

size_t caretSteps(std::wstring_view text) {
  size_t steps = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    ++steps;
  }
  return steps;
}

ExpandedPhrase expandPlaceholders(std::wstring_view phrase, const SendMoment& moment, std::wstring_view clipboardText) {
  static constexpr std::wstring_view kWeekdays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
  ExpandedPhrase out;
  std::optional<size_t> caretAt;  // index into out.text
  for (size_t i = 0; i < phrase.size();) {
    size_t length = 0;
    const Name* name = markAt(phrase.substr(i), length);
    if (!name) {
      out.text += phrase[i++];
      continue;
    }
    i += length;
    switch (name->mark) {
      case Mark::date:
        out.text += std::to_wstring(moment.year) + L"-" + twoDigits(moment.month) + L"-" + twoDigits(moment.day);
        break;
      case Mark::time:
        out.text += twoDigits(moment.hour) + L":" + twoDigits(moment.minute);
        break;
      case Mark::weekday:
        out.text += L"星期";
        out.text += kWeekdays[moment.weekday >= 0 && moment.weekday < 7 ? moment.weekday : 0];
        break;
      case Mark::clipboard:
        out.text += clipboardText;
        break;
      case Mark::caret:
        if (!caretAt) caretAt = out.text.size();
        break;
    }
  }
  if (caretAt) out.caretFromEnd = caretSteps(std::wstring_view(out.text).substr(*caretAt));
  return out;
}
