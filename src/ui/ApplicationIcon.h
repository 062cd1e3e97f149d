// Icon 128: the program's icon, on the main window and the dialogs.
#pragma once

#include <QIcon>

namespace zanbo {

QIcon ApplicationIcon();

}  // namespace zanbo
