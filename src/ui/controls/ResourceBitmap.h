// The program's bitmaps, found by the numeric resource ids the windows use.
#pragma once

#include <QString>

namespace zanbo {

// The Qt resource path of bitmap `id`, or an empty string when the program has none.
QString ResourceBitmapPath(int id);

}  // namespace zanbo
