#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The strip of group tabs: "全部", then each group, side by side from the left, each as wide as its caption
// in the strip font; the last ones may lie past the window's edge. There are tabs only with two groups or more.
class GroupTabs {
 public:
  // New groups keep the chosen tab when it still exists, else "全部".
  void setGroups(std::vector<std::wstring> names);
  bool shown() const { return names_.size() > 1; }
  // The captions, "全部" first; empty without tabs.
  std::vector<std::wstring> captions() const;
  // 0 for "全部", n for group n − 1.
  int chosen() const { return chosen_; }
  // False when the tab is no tab or already chosen.
  bool choose(int tab);
  // Whether a row of the group shows under the chosen tab.
  bool shows(int group) const { return chosen_ == 0 || group == chosen_ - 1; }

  // Measures the tabs in the font, within the tabs' rectangle.
  void measure(HWND window, HFONT font, const RECT& area, int padding);
  const std::vector<RECT>& rects() const { return rects_; }
  RECT rect(int tab) const;
  int at(POINT p) const;  // −1 for none

 private:
  std::vector<std::wstring> names_;
  int chosen_ = 0;
  std::vector<RECT> rects_;
};
