// The window's edge of the engine's GBK byte strings.
#pragma once

#include <QString>
#include <string>

#include "platform/Gbk.h"

namespace zanbo {

inline QString FromGbk(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }
inline std::string ToGbk(const QString& text) { return Utf8ToGbk(text.toStdString()); }

}  // namespace zanbo
