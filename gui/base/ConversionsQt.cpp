/*
 * Converts by value between framework and Qt types; colours are taken apart and rebuilt byte by
 * byte, with red lowest, and texts go by explicit length, without relying on a terminator.
 */
#include "gui/base/ConversionsQt.h"

namespace ql {

QColor CouleurQt(TColor ACouleur) {
  const uint32_t rgb = static_cast<uint32_t>(CouleurEnRgb(ACouleur));
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

TColor CouleurDepuisQt(const QColor& ACouleur) {
  return static_cast<TColor>(static_cast<uint32_t>(ACouleur.red()) | (static_cast<uint32_t>(ACouleur.green()) << 8) |
                             (static_cast<uint32_t>(ACouleur.blue()) << 16));
}

QString VersQString(StringView ATexte) {
  return QString::fromUtf16(ATexte.data(), static_cast<qsizetype>(ATexte.size()));
}

String DepuisQString(const QString& ATexte) {
  return String(reinterpret_cast<const char16_t*>(ATexte.utf16()), static_cast<size_t>(ATexte.size()));
}

QRect RectQt(const TRect& ARect) {
  return QRect(ARect.Left, ARect.Top, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top);
}

// Adds the width to the left because QRect::right() is one less: left 10 and width 5 give Right
// 15, not 14.
TRect RectDepuisQt(const QRect& ARect) {
  return {ARect.left(), ARect.top(), ARect.left() + ARect.width(), ARect.top() + ARect.height()};
}

}  // namespace ql
