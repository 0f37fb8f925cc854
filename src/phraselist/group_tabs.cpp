/*
 * Keeps the group names, the chosen tab and the tabs' measured rectangles. measure() has to run
 * again after setGroups() for rect() and at() to match the new tabs.
 */
#include "phraselist/group_tabs.h"

#include "core/handles.h"

void GroupTabs::setGroups(std::vector<std::wstring> names) {
  names_ = std::move(names);
  // Tabs run from 0 to names_.size(), so chosen_ 3 survives three groups but falls to 0 with two,
  // or with fewer than two groups.
  if (chosen_ > static_cast<int>(names_.size()) || !shown()) chosen_ = 0;
}

std::vector<std::wstring> GroupTabs::captions() const {
  if (!shown()) return {};
  std::vector<std::wstring> captions{L"全部"};
  captions.insert(captions.end(), names_.begin(), names_.end());
  return captions;
}

bool GroupTabs::choose(int tab) {
  if (tab < 0 || tab > static_cast<int>(names_.size()) || !shown() || tab == chosen_) return false;
  chosen_ = tab;
  return true;
}

void GroupTabs::measure(HWND window, HFONT font, const RECT& area, int padding) {
  rects_.clear();
  const std::vector<std::wstring> all = captions();
  if (all.empty() || !window) return;
  HDC dc = GetDC(window);
  {
    SelectedObject selected(dc, font);
    LONG left = area.left;
    for (const std::wstring& caption : all) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      // Tabs touch with no gap between them; a 28-pixel caption with padding 16 makes a tab 44
      // wide.
      rects_.push_back({left, area.top, left + extent.cx + padding, area.bottom});
      left = rects_.back().right;
    }
  }
  ReleaseDC(window, dc);
}

RECT GroupTabs::rect(int tab) const {
  return tab >= 0 && tab < static_cast<int>(rects_.size()) ? rects_[static_cast<size_t>(tab)] : RECT{};
}

int GroupTabs::at(POINT p) const {
  for (size_t tab = 0; tab < rects_.size(); ++tab)
    if (PtInRect(&rects_[tab], p)) return static_cast<int>(tab);
  return -1;
}
