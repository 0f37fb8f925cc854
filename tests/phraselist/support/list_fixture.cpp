/*
 * Builds the list the phrase-list tests share. It moves the pointer away, creates the list with
 * its event recorder, sets the layout and rows, places it at the top left, shows it without
 * activation and waits until it is visible.
 */
#include "phraselist/support/list_fixture.h"

#include "core/monitors.h"
#include "core/ui.h"

ShownList::ShownList(std::vector<std::wstring> phrases, int fontSize) {
  movePointerTo(kPointerAway);
  list_ = PhraseList::create(events);
  if (!list_) return;
  list_->setLayout(fontSize, 10);
  list_->setRows(phraseRows(phrases));
  place();
  ui::showQuietly(list_->window());
  pumpUntil([this] { return IsWindowVisible(list_->window()) != FALSE; });
}

ShownList::~ShownList() { movePointerTo(kPointerAway); }

void ShownList::place() const {
  list_->placeBeside(RECT{0, 0, 140, 0}, currentMonitors().front());
}
