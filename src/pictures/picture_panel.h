#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "core/handles.h"
#include "core/monitors.h"
#include "core/window.h"

// The panel of ten picture slots beside the bar. A slot is filled from an image file by a right click
// on its box, cleared by its "×" button and sent by a left click. Each slot's copy lives in the picture
// folder, and "Picture.ini" (section "Picture", keys "1" to "10") names it.

// Slot 1 to 10; its decimal text is its key in "Picture.ini".
using PictureSlot = int;
inline constexpr int kPictureSlotCount = 10;
// The panel's size at 96 DPI; it is scaled by the DPI of the bar's monitor.
inline constexpr int kPicturePanelWidth = 178;
inline constexpr int kPicturePanelHeight = 460;

// Where the panel goes, on the bar's monitor (its full rectangle): under a bar in the upper half of the
// monitor, over a bar in the lower half, and kept where it was for a bar exactly at half height; then moved
// sideways into the monitor. The top is never clamped.
POINT picturePanelPlace(const RECT& bar, POINT current, SIZE panel, const RECT& monitor);

// The panel window. It never takes the activation; a left click on a filled slot reports the slot's picture,
// a right click replaces it from a file the user chooses, the "×" button clears it.
class PicturePanel final : public Window<PicturePanel> {
 public:
  class Events {
   public:
    virtual void pictureChosen(const std::wstring& picturePath) = 0;
    virtual void dialogClosed() = 0;  // the open-file dialog or a message of the panel has closed

   protected:
    ~Events() = default;
  };

  struct Places {
    std::wstring folder;   // the picture folder, created when missing
    std::wstring iniPath;  // "Picture.ini" in it
  };

  // Created hidden, with the pictures the records name; null when it could not be created.
  static std::unique_ptr<PicturePanel> create(Events& events, Places places);
  ~PicturePanel();

  // Sized for the monitor's DPI and placed on it beside the bar.
  void placeBeside(const RECT& bar, const MonitorArea& monitor);

  // A slot's picture box (its control id is the slot number) and "×" button (slot number + 10).
  HWND slotBox(PictureSlot slot) const;
  HWND slotButton(PictureSlot slot) const;

  // Asks for a file and puts a copy of it in the slot. A file that does not decode, a copy that fails or a
  // record that cannot be written leaves the slot's picture, copy and record as they were, and the user is
  // told why (see setPictureMessage).
  void replaceSlotPicture(PictureSlot slot);
  void clearSlot(PictureSlot slot);
  // Shows what the records name now (a slot without a record shows empty); a record whose file is gone is
  // emptied.
  void loadSlotPictures();

 private:
  PicturePanel(Events& events, Places places) : events_(events), places_(std::move(places)) {}
  friend class Window<PicturePanel>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void onCreate();
  void onCommand(int id, int code);
  void onDpiChanged(UINT dpi, const RECT& suggested);
  void layOut(UINT dpi);
  LRESULT onHintColour(HDC dc) const;
  void createControls();
  void chooseSlotPicture(PictureSlot slot);
  void showSlot(PictureSlot slot, const std::wstring& path);
  void tellUser(HWND typing, const std::wstring& text);
  std::wstring slotRecord(PictureSlot slot) const;
  bool writeSlotRecord(PictureSlot slot, const std::wstring& path) const;
  std::optional<std::wstring> newCopyPath(PictureSlot slot, const std::wstring& kind) const;

  Events& events_;
  const Places places_;
  UniqueBrush hintBrush_;
  UniqueFont hintFont_;
  UINT dpi_ = 96;           // the DPI the controls are laid out for
  bool placing_ = false;    // placeBeside is moving the panel: its own rectangle, not the system's, counts
};

// Asks the user for a picture file, starting in the given folder; nothing when cancelled.
using PictureFileChooser = std::optional<std::wstring> (*)(HWND owner, const std::wstring& initialFolder);
// Replaces the open-file dialog (tests); null puts the dialog back.
void setPictureFileChooser(PictureFileChooser chooser);

// Tells the user why a chosen file did not replace a slot's picture (a message box owned by the panel);
// tests replace it so that nobody has to close a box. Null puts the message box back.
using PictureMessage = void (*)(HWND owner, const std::wstring& text, const std::wstring& title);
void setPictureMessage(PictureMessage show);

// Draws the number of a new copy's name, 15585 to 95850 (tests); null puts the random draw back.
using PictureNumberDraw = int (*)();
void setPictureNumberDraw(PictureNumberDraw draw);
