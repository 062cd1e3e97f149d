// The program's images (res/), found by the numeric resource ids the windows use.
#pragma once

#include <QString>

namespace zanbo {

// The images are compiled into the static window library, whose resource object the linker
// would drop unless something refers to it. Idempotent; ResourceBitmapPath calls it, code
// that opens a ":/res/..." path by itself (the application icon) calls it first.
void RegisterResourceImages();

// The Qt resource path of bitmap `id`, or an empty string when the program has none.
QString ResourceBitmapPath(int id);

}  // namespace zanbo
