#pragma once
#include <windows.h>

#include <optional>
#include <string>

// The panel of ten picture slots beside the bar. A slot is filled from an image file by a right click
// on its box, cleared by its "×" button and sent by a left click. Each slot's copy lives in the picture
// folder, and "Picture.ini" (section "Picture", keys "1" to "10") names it.

// Slot 1 to 10; its decimal text is its key in "Picture.ini".
using PictureSlot = int;
inline constexpr int kPictureSlotCount = 10;
inline constexpr int kPicturePanelWidth = 178;
inline constexpr int kPicturePanelHeight = 460;

// What the panel reports: a left click on a filled slot chooses its picture. The coordinator sets it.
class PicturePanelEvents {
 public:
  virtual void pictureChosen(const std::wstring& picturePath) = 0;

 protected:
  ~PicturePanelEvents() = default;
};
void setPicturePanelEvents(PicturePanelEvents* events);

HWND picturePanelWindow();  // null until first loaded
void loadPicturePanel();    // creates the panel and shows it without activation
void placePicturePanel(const RECT& bar, SIZE screen);  // beside the bar; nothing while the panel does not exist

// Where the panel goes: under a bar in the upper half of the screen, over a bar in the lower half, and
// kept where it was for a bar exactly at half height; then moved sideways into the screen. The top is
// never clamped.
POINT picturePanelPlace(const RECT& bar, POINT current, SIZE panel, SIZE screen);

// A slot's picture box (its control id is the slot number) and "×" button (slot number + 10).
HWND slotBox(PictureSlot slot);
HWND slotButton(PictureSlot slot);

void loadSlotPictures();
// Asks for a file and puts a copy of it in the slot. A file that does not decode, a copy that fails or a
// record that cannot be written leaves the slot's picture, copy and record as they were, and the user is
// told why (see setPictureMessage).
void replaceSlotPicture(PictureSlot slot);
void clearSlot(PictureSlot slot);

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

// Around a restore of the data folder: the boxes let go of the files they show, then show them again.
void releasePictureFiles();
void reloadPictureFiles();
