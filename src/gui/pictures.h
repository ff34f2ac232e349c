// The pictures of the updater's windows, drawn from the SVG artwork kept as
// resources under ":/icons/<name>.svg".
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace gui {

// The resource path of a picture by name ("sucesso", "download", ...).
QString picturePath(const QString& name);

// The picture drawn at `size` on a transparent ground; cached. A null pixmap
// when the artwork is missing or unreadable.
QPixmap picture(const QString& name, QSize size);

// A button's picture, drawn sharp at the sizes a button asks for.
QIcon buttonIcon(const QString& name, QSize size);

}  // namespace gui
