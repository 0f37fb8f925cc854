#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Marks in a phrase that a send replaces with what holds at that moment:
//   {日期} 2026-12-13   {时间} 14:05   {星期} 星期日   {剪贴板} the user's clipboard text
//   {光标} nothing; the caret is left there after the paste.
// Only these exact names are marks; any other text in braces is sent as written. What a mark is replaced
// with is not read again for marks (a clipboard holding "{日期}" is pasted as it is).

// Every mark as it is written in a phrase, in the order the phrase editor offers them.
inline constexpr std::wstring_view kPlaceholderMarks[] = {L"{日期}", L"{时间}", L"{星期}", L"{剪贴板}", L"{光标}"};

// The local time of the send, as the calendar shows it.
struct SendMoment {
  int year = 2000, month = 1, day = 1;
  int weekday = 0;  // 0 Sunday … 6 Saturday
  int hour = 0, minute = 0;
};

struct ExpandedPhrase {
  std::wstring text;
  // With a {光标} mark: how many characters of the text follow it, as the caret moves over them (a CR LF
  // once, a surrogate pair once), i.e. how many times Left brings the caret back there. The first mark
  // places the caret; later ones are dropped.
  std::optional<size_t> caretFromEnd;
};

// True when the phrase holds a mark (the send then needs the time or the clipboard).
bool hasPlaceholders(std::wstring_view phrase);

ExpandedPhrase expandPlaceholders(std::wstring_view phrase, const SendMoment& moment, std::wstring_view clipboardText);

// How many caret steps the text is: a CR LF counts once, a surrogate pair once.
size_t caretSteps(std::wstring_view text);
