// The one place where the framework's values become Qt's and back: colours,
// texts, rectangles and points.
//
// A TColor is 0x00BBGGRR; a system colour (negative) is resolved first
// through CouleurEnRgb. As the system's drawing does, only the low 24 bits of
// the value are read: clNone (0x1FFFFFFF) gives white, clDefault black; a
// control that means "no colour" by clNone tests for it before drawing.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include "framework/base/Chaine.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

QColor CouleurQt(TColor ACouleur);
// The opaque colour's TColor (alpha dropped).
TColor CouleurDepuisQt(const QColor& ACouleur);

QString VersQString(StringView ATexte);
String DepuisQString(const QString& ATexte);

// The same pixels: Right and Bottom lie outside both.
QRect RectQt(const TRect& ARect);
TRect RectDepuisQt(const QRect& ARect);
inline QPoint PointQt(TPoint APoint) { return {APoint.X, APoint.Y}; }

}  // namespace ql
