#pragma once
#include <span>
#include <string>

// The key pressed after a paste. Alt+S is chosen per program only (see core/program_send_keys.h).
enum class SendKey { none, enter, ctrlEnter, altS };

// The list's hotkey as stored: the virtual key in the low byte, the MOD_ALT / MOD_CONTROL / MOD_SHIFT / MOD_WIN
// bits above it.
inline constexpr int kDefaultHotkey = 0x73;  // F4
inline constexpr int hotkeyKey(int hotkey) { return hotkey & 0xFF; }
inline constexpr int hotkeyModifiers(int hotkey) { return (hotkey >> 8) & 0xF; }
inline constexpr int makeHotkey(int key, int modifiers) { return (key & 0xFF) | ((modifiers & 0xF) << 8); }

// The user's preferences as the program uses them. They live in "Tvl.ini" with the keys and values the
// program has always written there (code page 936 text; numbers as decimal text); `preferenceTable()` says
// how each one is stored.
struct Preferences {
  SendKey sendKey = SendKey::none;
  bool residentList = false;  // the list stays shown after a send
  bool f4Enabled = true;  // off: no hotkey at all
  int listFontSize = 14;      // points, 6 to 20 in steps of 2
  int listWidthStep = 9;      // 1 to 35: the list is 350 + 10 × step pixels wide
  bool mostUsedFirst = false;  // the list shows the most-sent phrases first; the stored order stays
  int settingsPage = 0;        // the settings window's page shown last
  bool sendKeyAfterEveryPart = false;  // a phrase with a picture: the send key after the text too, not only at the end
  int hotkey = kDefaultHotkey;  // the key that opens the list while f4Enabled (makeHotkey)
};

enum class PreferenceId { sendKey, residentList, f4, listFontSize, listWidth, mostUsedFirst, settingsPage, sendKeyAfterEveryPart, hotkey };

// How one preference's value (a whole number) is kept as INI text.
struct PreferenceCodec {
  enum class Kind {
    integer,  // the stored text's leading integer
    number,   // the stored text's leading number, its fraction cut off after scaling
    words,    // `yes` for 1, `no` for 0; any other text reads as 0
  };
  Kind kind = Kind::integer;
  int scale = 1, offset = 0;  // integer and number: value = stored × scale + offset
  const wchar_t* yes = nullptr;
  const wchar_t* no = nullptr;
};

// One preference: where it is stored, how, its default (also what a missing key reads as) and the values it
// may take; a stored value outside [min, max] reads as the default.
struct PreferenceRow {
  PreferenceId id;
  const wchar_t* section;
  const wchar_t* key;
  PreferenceCodec codec;
  int defaultValue, min, max;
  int (*get)(const Preferences&);
  void (*set)(Preferences&, int);
};

std::span<const PreferenceRow> preferenceTable();
const PreferenceRow& preferenceRow(PreferenceId id);

// The stored text's value, before the range check; the text a value is stored as.
int decodePreference(const PreferenceCodec& codec, const std::wstring& stored);
std::wstring encodePreference(const PreferenceCodec& codec, int value);
bool inRange(const PreferenceRow& row, int value);

int preferenceValue(const Preferences& p, PreferenceId id);
void setPreferenceValue(Preferences& p, PreferenceId id, int value);

// Every preference from the file; a missing key or a value out of range gives the default.
Preferences readPreferences(const std::wstring& iniPath);
// Stores one preference as it now is in `p`; false when the file could not be written (it then keeps its
// former bytes).
bool writePreference(const std::wstring& iniPath, PreferenceId id, const Preferences& p);
// Stores one value; false when it could not be written.
bool writePreferenceValue(const std::wstring& iniPath, PreferenceId id, int value);
