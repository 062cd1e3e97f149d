// The font every dialog template of the program is laid out with.
#pragma once

#include <QFont>
#include <QString>

namespace zanbo {

// The templates' own fonts are not on this system. The CJK font that stands in is taken at
// the size whose metrics give the templates' proportions at 96 dpi (6 x 13 pixel base
// units): the main window's kind icons are painted at fixed pixels and must stay beside
// their boxes.
inline QFont DialogFont() { return QFont(QStringLiteral("WenQuanYi Micro Hei"), 8); }

}  // namespace zanbo
