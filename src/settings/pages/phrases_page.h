#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/handles.h"
#include "core/phrase_library.h"
#include "settings/pages/page.h"

// "短语": the phrase editor with the number of every phrase in list order, the groups' row, import and export,
// and most-used first. The page reads and changes the phrases through the library, in a few private functions.
class PhrasesPage final : public SettingsPage {
 public:
  PhrasesPage(Host& host, PhraseLibrary& library, PictureCheck pictureCheck = {})
      : SettingsPage(host), library_(library), pictureCheck_(std::move(pictureCheck)) {}
  const wchar_t* title() const override { return L"短语"; }

  // The first phrase in the editor and the numbers of all; a missing store is created empty, and a store that
  // cannot be created leaves "添加" disabled.
  void showInitialState();
  // After the store was replaced behind the page: the first phrase again.
  void showStoreFromStart();
  // Selects the phrase's number entry and shows its text and group; a phrase that is gone changes nothing.
  void pointAt(long long phraseId);
  void showPreferences(const Preferences& now) override;
  HWND firstFocus() const override { return editor_; }
  HWND editor() const { return editor_; }

 private:
  layout::Item createControls() override;
  bool onCommand(int id, int code) override;
  void onDpiChanged() override;

  // The phrases and groups as the library holds them, after a change when one is given.
  struct StoreState {
    bool saved = false;
    std::vector<PhraseLibrary::Phrase> phrases;
    std::vector<PhraseLibrary::Group> groups;
  };
  StoreState readStore() const;
  StoreState changeStore(const std::function<bool(PhraseLibrary&)>& change) const;
  std::optional<PhraseLibrary::Phrase> storedPhrase(long long id) const;

  std::wstring editorText() const;
  void setEditorText(const std::wstring& phrase);
  void focusEditor();
  void setEditorFontSize(int points);
  void fillNumberList(const std::vector<PhraseLibrary::Phrase>& phrases);
  int entryOf(long long phraseId) const;
  long long selectedPhraseId() const;
  void showPhrase(const PhraseLibrary::Phrase& phrase);
  void showPhrases(const std::vector<PhraseLibrary::Phrase>& phrases, int position);
  void fillGroupChooser(const std::vector<PhraseLibrary::Group>& groups);
  void chooseGroup(long long groupId);
  long long chosenGroup() const;

  void onNumberChosen();
  void addPhrase();
  void modifyPhrase();
  void deletePhrase();
  void clearEditor();
  void insertMark(std::wstring_view mark);
  void importPhrases();
  void exportPhrases();
  void choosePicture();
  void removePicture();
  void showPictureName(const std::wstring& picturePath);

  std::wstring groupName(long long groupId) const;
  std::optional<std::wstring> acceptableGroupName(const std::wstring& typed, long long renamed, const wchar_t* title);
  void addGroup();
  void renameGroup();
  void deleteGroup();

  PhraseLibrary& library_;
  PictureCheck pictureCheck_;
  HWND pictureName_ = nullptr;
  HWND numberList_ = nullptr;
  HWND add_ = nullptr;
  HWND editor_ = nullptr;
  HWND group_ = nullptr;
  UniqueFont editorFont_;
  int editorPoints_ = 0;
  std::vector<long long> entryIds_;          // the phrase of each number entry
  std::vector<PhraseLibrary::Group> groups_;  // the group of each chooser entry
};
