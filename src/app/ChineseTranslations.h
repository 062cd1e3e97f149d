// Qt's own texts in Chinese: the standard buttons of message boxes ("确定", "是", "否"),
// the file and folder dialogs and the context menus of edit fields.
#pragma once

class QCoreApplication;

namespace zanbo {

// Dates and times that Qt formats in the system's locale (the file dialogs' columns) are
// written the Chinese way, when the system has the Chinese locale. Before the application
// object exists, which reads the setting.
void UseChineseDates();

// Installs Qt's Chinese catalogues (Debian qt6-translations-l10n), with the few texts they
// lack, on the application and makes Chinese the default locale. Before any window is made;
// false when the catalogue of Qt's widgets is not installed (the program still runs, those
// texts then in English).
bool InstallChineseTranslations(QCoreApplication& application);

}  // namespace zanbo
