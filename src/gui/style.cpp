#include "gui/style.h"

namespace gui {

QFont tahoma(int pixelSize, bool bold) {
  QFont font;
  // Linux rarely has Tahoma; Noto Sans is the nearest in width and shape.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont courierNew(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                    QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

QColor fontColor(window::FontColor color, const QColor& standard) {
  switch (color) {
    case window::FontColor::Blue: return colors::blue;
    case window::FontColor::White: return colors::white;
    case window::FontColor::Red: return colors::red;
    case window::FontColor::Standard: break;
  }
  return standard;
}

QColor buttonFace(window::FontColor caption, const QColor& standard) {
  // A light face under white text cannot be read.
  return caption == window::FontColor::White ? colors::blinkFace : standard;
}

}  // namespace gui
