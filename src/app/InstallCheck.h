// `zanbo --check-install`: says where the program finds its tutorial and the Chinese Qt
// translations, without a window, so an installed or unpacked copy can be checked from a
// script.
#pragma once

#include <QTextStream>

class QCoreApplication;

namespace zanbo {

// One line per file: what it is, its path, and "（未找到）" after a missing one.
// The exit status: 0 when every file is found, 1 otherwise.
int CheckInstall(QCoreApplication& application, QTextStream& out);

}  // namespace zanbo
