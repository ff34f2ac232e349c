// Fonts and colours of the updater's windows: the families and sizes the
// screens were drawn with, and the few colours they name.
#pragma once

#include <QColor>
#include <QFont>

#include "window/control.h"

namespace gui {

// Tahoma at a pixel size; where the machine has no Tahoma, the nearest face it has.
QFont tahoma(int pixelSize, bool bold = false);
// The fixed-pitch face of the error list.
QFont courierNew(int pixelSize);

namespace colors {
inline const QColor blue{0, 62, 190};
inline const QColor red{204, 20, 20};
inline const QColor white{255, 255, 255};
// The highlight blue the selection dialog writes its cells in.
inline const QColor menuHighlight{0, 102, 204};
// Odd rows of the selection dialog.
inline const QColor oddRow{236, 236, 230};
// The face of a button while its caption blinks white: dark enough for white to
// read. The Fusion style lightens a dark face as it paints its gradient (by about
// a quarter), so this one comes out near the Windows window's blinking blue (0, 62, 190).
inline const QColor blinkFace{0, 50, 152};
// Background of the journal's section rows (the system's button face).
inline const QColor buttonFace{228, 228, 228};
// The window colour under the journal's icon cells.
inline const QColor windowBackground{255, 255, 255};
// The error list's paper (the system's tooltip colour).
inline const QColor tooltipBackground{255, 255, 225};
}  // namespace colors

// The colour a control's font colour stands for; Standard gives `standard`.
QColor fontColor(window::FontColor color, const QColor& standard);
// The face a button needs under a caption of that colour; `standard` where the
// button's own face reads well.
QColor buttonFace(window::FontColor caption, const QColor& standard);

}  // namespace gui
