#pragma once
// The strip of eight 16 x 16 icons that both lists draw from: raster image,
// sound, text, sprite, vector image, video, closed folder, open folder. The
// user's strip (the preference "IconFilePath": a BMP or JPEG of exactly
// 128 x 16) replaces the built-in one; any other file is ignored.
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <string>

namespace tesmiro::gui {

inline constexpr int kIconSize = 16;
inline constexpr int kIconCells = 8;

// The strip for the current preference (read again when the path changes):
// the user's as it is, else the built-in one for icons drawn on `ground`.
const QPixmap& IconStrip(const QColor& ground = Qt::white);
// The strip the program ships, its outlines made out on `ground` (the
// colour the palette gives the row; on white, as it always looked).
QPixmap BuiltInIconStrip(const QColor& ground = Qt::white);
// The user's strip at the path, or a null pixmap when it is not usable.
QPixmap LoadIconStrip(const std::string& path);
// A dark picture's colour on `ground`: as it is on any ground where dark
// reads better than light (every light palette's), else lightened just
// enough to be made out (3:1).
QColor PictureInk(const QColor& ink, const QColor& ground);
// Cell k (1 to 8) of the strip.
inline QRect IconCell(int k) { return QRect((k - 1) * kIconSize, 0, kIconSize, kIconSize); }

}  // namespace tesmiro::gui
