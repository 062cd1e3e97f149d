// The program's title: the main window's caption, the title of its message boxes and, with
// the user's name, the identity of a running copy.
#pragma once

#include <QString>

namespace zanbo {

inline QString WindowTitle() { return QStringLiteral("Zanbo网页下载器3.3"); }

}  // namespace zanbo
