// What the program sets on its Qt application before the window is made:
// title, look and the Portuguese texts of Qt's own buttons and dialogs.
#pragma once

#include <QApplication>
#include <QString>

namespace gui {

// Sets the application title, the Fusion look with a light palette, and loads
// Qt's pt_BR translations. Returns false when the translations could not be loaded
// (the buttons then read in English).
bool prepareApplication(QApplication& application, const QString& applicationTitle);

}  // namespace gui
