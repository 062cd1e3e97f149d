// The maker's web site: named in the status bar's welcome line and opened from the menu.
#pragma once

#include <QString>

namespace zanbo {

inline QString MakerSiteAddress() { return QStringLiteral("http://www.zanbo.example/"); }

// The same site as a bare host name: the browser's home page.
inline QString MakerSiteHost() { return QStringLiteral("www.zanbo.example"); }

}  // namespace zanbo
