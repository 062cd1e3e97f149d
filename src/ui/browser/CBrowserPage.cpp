#include "ui/browser/CBrowserPage.h"

#include <QDialog>

namespace zanbo {

int CBrowserPage::TabIndex() const {
  int index = 0;
  for (const CBrowserPage* page = previous; page; page = page->previous) ++index;
  return index;
}

// Queued: the engine is still inside its navigation callback.
void CBrowserPage::OnAppCmd(const QString& command) {
  if (command.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0) return;
  if (auto* window = qobject_cast<QDialog*>(parentWidget()))
    QMetaObject::invokeMethod(window, &QDialog::accept, Qt::QueuedConnection);
}

}  // namespace zanbo
