#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/preferences.h"
#include "core/window.h"
#include "settings/layout.h"

// The check a picture file passes before a phrase takes it, the same the picture panel's slots use: the
// extension its copy gets (".PNG", ...) when it shows, nothing when it does not.
using PictureCheck = std::function<std::optional<std::wstring>(const std::wstring& file)>;

// One page of the settings window: a child window over the tab control's display area holding its controls.
// A page creates its controls in layout order (which is then the tab order) and describes where they stand
// with `layout`; controls bound to a preference row change it and report through the frame by themselves.
class SettingsPage : public Window<SettingsPage> {
 public:
  // What a page asks of the frame around it.
  class Host {
   public:
    virtual const Preferences& preferences() const = 0;
    // The user chose a value: the frame keeps it, reports it and shows it on every page.
    virtual void preferenceChosen(PreferenceId which, int value) = 0;
    virtual void phrasesChanged() = 0;
    virtual void dataRestored() = 0;  // the data folder was replaced from a backup
    virtual void exitRequested() = 0;

   protected:
    ~Host() = default;
  };

  virtual ~SettingsPage();

  // Creates the page hidden, with its controls, as a child of the frame; false when it could not be.
  bool create(HWND frame, UINT dpi);
  virtual const wchar_t* title() const = 0;

  // The content's size at 96 DPI, margins included.
  SIZE designedSize() const;
  // Puts the page at `area` (the frame's client pixels) and its controls within `designed` (96-DPI units of the
  // page) at `dpi`.
  void layOut(const RECT& area, SIZE designed, UINT dpi);

  // Shows the values on the bound controls without reporting anything.
  virtual void showPreferences(const Preferences& now);
  // The control that takes the focus when the page is brought up.
  virtual HWND firstFocus() const;
  // The page's controls that Tab stops at, in order.
  std::vector<HWND> tabStops() const;
  HWND control(int id) const { return window_ ? GetDlgItem(window_, id) : nullptr; }

 protected:
  explicit SettingsPage(Host& host) : host_(host) {}

  virtual layout::Item createControls() = 0;
  // A command from a control that is bound to no preference; true when handled.
  virtual bool onCommand(int id, int code) = 0;
  virtual void onDpiChanged() {}
  // A notification from a control (WM_NOTIFY); the page's result.
  virtual LRESULT onNotify(const NMHDR&) { return 0; }

  HWND addControl(const wchar_t* cls, const wchar_t* caption, DWORD style, int id, DWORD exStyle = 0);
  HWND addButton(int id, const wchar_t* caption);
  HWND addCheckBox(int id, const wchar_t* caption);
  HWND addLabel(int id, const wchar_t* caption);
  HWND addGroupBox(int id, const wchar_t* caption);
  HWND addDropDown(int id);

  // A check box that sets the row to `ticked` when ticked and to `unticked` when not, and shows ticked while
  // the row holds `ticked`.
  void bindCheckBox(HWND box, PreferenceId row, int ticked = 1, int unticked = 0);
  // A drop-down list whose entries carry the row's values (CB_SETITEMDATA); it selects the entry of the value.
  void bindDropDown(HWND list, PreferenceId row);

  int showMessage(const std::wstring& message, const std::wstring& title, UINT type = MB_OK);
  HWND owner() const { return GetParent(window_); }

  Host& host_;
  UINT dpi_ = 96;

 private:
  friend class Window<SettingsPage>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool onBoundCommand(HWND control, int code);

  struct Binding {
    HWND control;
    PreferenceId row;
    bool dropDown;
    int ticked, unticked;
  };
  std::vector<Binding> bindings_;
  layout::Item layout_;
};
