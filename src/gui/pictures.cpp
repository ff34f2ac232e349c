#include "gui/pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

static void registerPictureResources() { Q_INIT_RESOURCE(icons); }

namespace gui {

QString picturePath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QPixmap picture(const QString& name, QSize size) {
  // The resources live in a static library: register them before the first use.
  static const bool registered = (registerPictureResources(), true);
  (void)registered;
  static QHash<QString, QPixmap> cache;
  const QString key =
      name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
  if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;

  QSvgRenderer renderer(picturePath(name));
  QPixmap pixmap;
  if (renderer.isValid()) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    pixmap = QPixmap::fromImage(image);
  }
  cache.insert(key, pixmap);
  return pixmap;
}

QIcon buttonIcon(const QString& name, QSize size) {
  QIcon icon;
  icon.addPixmap(picture(name, size));
  icon.addPixmap(picture(name, size * 2));
  return icon;
}

}  // namespace gui
