// One page of the browser window: a node of the window's doubly linked page list, whose
// order is the order of the tabs. The window owns every page.
#pragma once

#include <QString>

#include "ui/browser/CHtmlCtrl.h"

namespace zanbo {

class CBrowserPage : public CHtmlCtrl {
  Q_OBJECT

 public:
  using CHtmlCtrl::CHtmlCtrl;

  // The address this page was last told to load by the window (not one the user followed
  // inside the page).
  QString address;
  CBrowserPage* previous = nullptr;
  CBrowserPage* next = nullptr;

 protected:
  // The number of pages before this one: right however many tabs came and went since the
  // page was made.
  int TabIndex() const override;
  // "ok" (any case) hides the window with its pages kept; anything else is ignored.
  void OnAppCmd(const QString& command) override;
};

}  // namespace zanbo
