/*
 * Builds the settings window's two group dialogs as in-memory templates and runs them modally.
 * Each ask function adds its controls to a DialogTemplate and passes the address of a question
 * struct as the dialog's init parameter. The dialog procedure stores that pointer in DWLP_USER on
 * WM_INITDIALOG and writes the answer through it on WM_COMMAND, and the ask function returns the
 * answer once DialogBoxIndirectParamW returns. Both procedures run inside guarded, so exceptions
 * are reported instead of escaping.
 */
#include "settings/group_prompts.h"

#include <cstring>
#include <exception>

#include "core/diagnostics.h"
#include "core/dpi.h"
#include "core/ui.h"

namespace group_prompts {

namespace {

// These are the predefined class atoms that an item template names after 0xFFFF instead of a class
// name.
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082, kComboBoxClass = 0x0085;
// Labels use the id 0xFFFF because they are never addressed.
constexpr WORD kNameEdit = 100, kGroupList = 101, kDeleteWithGroup = 102;

// A dialog template in memory: the header, then each control on a DWORD boundary. Sizes are dialog units.
class DialogTemplate {
 public:
  DialogTemplate(const std::wstring& title, short width, short height) {
    // cdit starts at zero and the position at 0, 0; DS_CENTER centres the dialog. DS_SHELLFONT
    // requires the point size and typeface written after the title.
    const DLGTEMPLATE header{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SHELLFONT, 0, 0, 0, 0, width,
                             height};
    append(&header, sizeof(header));
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    appendText(title);
    words_.push_back(9);  // points
    appendText(L"MS Shell Dlg");
  }

  void add(WORD cls, const std::wstring& caption, DWORD style, short x, short y, short width, short height, WORD id) {
    // words_ counts 2-byte units, so an odd count means the next item would start off a DWORD
    // boundary; one WORD pads it.
    if (words_.size() % 2) words_.push_back(0);
    const DLGITEMTEMPLATE item{WS_CHILD | WS_VISIBLE | style, 0, x, y, width, height, id};
    append(&item, sizeof(item));
    words_.push_back(0xFFFF);
    words_.push_back(cls);
    appendText(caption);
    words_.push_back(0);  // no creation data
    // Style and extended style fill words 0 to 3, so word 4 is the control count the system reads.
    ++words_[4];          // DLGTEMPLATE::cdit, after the two DWORD styles
  }

  // The pointer stays valid only until the next add, which may reallocate the vector.
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void append(const void* data, size_t bytes) {
    const size_t at = words_.size();
    // Both template structures have an even size, so halving the byte count drops nothing.
    words_.resize(at + bytes / sizeof(WORD));
    std::memcpy(words_.data() + at, data, bytes);
  }
  void appendText(const std::wstring& s) {
    // On Windows a wchar_t is 16 bits, one WORD per character.
    words_.insert(words_.end(), s.begin(), s.end());
    words_.push_back(0);
  }

  std::vector<WORD> words_;  // a vector's storage is aligned for any type, so DWORD boundaries hold
};

// The controls take the font the settings window's controls have.
void useWindowFont(HWND dialog) {
  // The font follows the DPI of the dialog's own monitor.
  HFONT font = ui::defaultFont(dpi::ofWindow(dialog));
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ui::setFont(child, font);
}

void reportFailure(const char* what) { diagnostics::report(L"group prompt", what); }

struct NameQuestion {
  // This is a reference to askName's argument; it stays valid because the dialog ends before
  // askName returns.
  const std::wstring& initial;
  std::optional<std::wstring> answer;
};

INT_PTR handleNameDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // lParam here is the init parameter given to DialogBoxIndirectParamW.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      useWindowFont(dialog);
      const auto* question = reinterpret_cast<const NameQuestion*>(lParam);
      HWND edit = GetDlgItem(dialog, kNameEdit);
      SetWindowTextW(edit, question->initial.c_str());
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      // Returning FALSE keeps the system from moving the focus to the first tab stop.
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      auto* question = reinterpret_cast<NameQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER));
      if (LOWORD(wParam) == IDOK) {
        // Enter also arrives as IDOK through the default button. An empty edit box still gives an
        // answer: an empty string, not nothing.
        question->answer = ui::windowText(GetDlgItem(dialog, kNameEdit));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Escape and the close box arrive as IDCANCEL, which leaves answer empty.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

struct PlaceQuestion {
  const std::vector<std::wstring>& groups;
  // The answer starts as cancel and stays so unless a button sets it.
  PhrasesGo answer;
};

INT_PTR handlePlaceDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      useWindowFont(dialog);
      const auto* question = reinterpret_cast<const PlaceQuestion*>(lParam);
      HWND list = GetDlgItem(dialog, kGroupList);
      for (const std::wstring& group : question->groups)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group.c_str()));
      // With no groups offered there is nothing to select, so 移动 later finds CB_ERR.
      SendMessageW(list, CB_SETCURSEL, 0, 0);
      SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND: {
      auto* question = reinterpret_cast<PlaceQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER));
      switch (LOWORD(wParam)) {
        case IDOK: {
          const LRESULT chosen = SendMessageW(GetDlgItem(dialog, kGroupList), CB_GETCURSEL, 0, 0);
          // Returning without EndDialog keeps the dialog open.
          if (chosen == CB_ERR) return TRUE;  // no group to move them to
          // The combo box has no CBS_SORT, so indexes follow the order of otherGroups.
          question->answer = {PhrasesGo::Action::move, static_cast<size_t>(chosen)};
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case kDeleteWithGroup:
          question->answer = {PhrasesGo::Action::deleteWithGroup, 0};
          EndDialog(dialog, kDeleteWithGroup);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

// A dialog procedure lets nothing escape: what a handler throws is reported.
template <INT_PTR (*handle)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK guarded(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    return handle(dialog, message, wParam, lParam);
  } catch (const std::exception& e) {
    reportFailure(e.what());
  } catch (...) {
    reportFailure("unknown exception");
  }
  return FALSE;
}

}  // namespace

std::optional<std::wstring> askName(HWND owner, const std::wstring& title, const std::wstring& initial) {
  // Sizes and positions here are dialog units.
  DialogTemplate dialog(title, 200, 62);
  dialog.add(kStaticClass, L"分组名称：", SS_LEFT, 7, 7, 186, 10, 0xFFFF);
  dialog.add(kEditClass, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 19, 186, 14, kNameEdit);
  dialog.add(kButtonClass, L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, 89, 41, 50, 14, IDOK);
  dialog.add(kButtonClass, L"取消", WS_TABSTOP | BS_PUSHBUTTON, 143, 41, 50, 14, IDCANCEL);
  NameQuestion question{initial, std::nullopt};
  // If the dialog cannot be created, the answer stays empty, the same as a cancel.
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, guarded<handleNameDialog>, reinterpret_cast<LPARAM>(&question));
  return question.answer;
}

PhrasesGo askWherePhrasesGo(HWND owner, const std::wstring& title, const std::wstring& question,
                            const std::vector<std::wstring>& otherGroups) {
  DialogTemplate dialog(title, 230, 80);
  dialog.add(kStaticClass, question, SS_LEFT, 7, 7, 216, 20, 0xFFFF);
  // The height of 100 covers the closed field plus its open list.
  dialog.add(kComboBoxClass, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 7, 31, 216, 100, kGroupList);
  dialog.add(kButtonClass, L"移动", WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 59, 60, 14, IDOK);
  dialog.add(kButtonClass, L"连同短语删除", WS_TABSTOP | BS_PUSHBUTTON, 85, 59, 70, 14, kDeleteWithGroup);
  dialog.add(kButtonClass, L"取消", WS_TABSTOP | BS_PUSHBUTTON, 173, 59, 50, 14, IDCANCEL);
  // A cancel or a dialog that could not be created returns the default PhrasesGo, which is cancel.
  PlaceQuestion asked{otherGroups, {}};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, guarded<handlePlaceDialog>, reinterpret_cast<LPARAM>(&asked));
  return asked.answer;
}

}  // namespace group_prompts
