#include "phraselist/phrase_list_window.h"

HWND phraseListWindow() { return nullptr; }
void loadPhraseList() {}
void refillPhraseList() {}
void placePhraseList() {}
void setListBackground() {}
