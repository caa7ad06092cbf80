/*
 * Turns cursor numbers into Qt cursors, drives the application-wide override cursor, lists the
 * monitors and scales system metrics to a dpi. The table of defined cursors and the number of the
 * current screen cursor live in function-local statics. SetCurseurEcran gets its cursor through
 * CurseurNumero, which looks in that table before the built-in shapes. The metrics pass through
 * EchelleMetrique, counted from the primary screen's dpi or from 96.
 */
#include "gui/controles/EcranQL.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <cmath>
#include <map>

namespace ql {

namespace {

// crDefault and crArrow have no case of their own: both come out as the arrow through the default
// branch, like an unknown number.
Qt::CursorShape FormeIntegree(TCursor ANumero) {
  switch (ANumero) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// An entry here hides the built-in shape of the same number until it is erased.
std::map<TCursor, QCursor>& CurseursDefinis() {
  static std::map<TCursor, QCursor> curseurs;
  return curseurs;
}

TCursor& CurseurEcran() {
  static TCursor curseur = crDefault;
  return curseur;
}

// Falls back on 96 when there is no primary screen, so that EchelleMetrique still has a resolution
// to divide by.
int32_t PppEcranPrincipal() {
  const QScreen* ecran = QGuiApplication::primaryScreen();
  return ecran != nullptr ? static_cast<int32_t>(std::lround(ecran->logicalDotsPerInch())) : 96;
}

// Multiplies in 64 bits before dividing, so the product cannot overflow, and drops the fraction:
// 17 from 96 to 120 dpi is 2040 / 96, hence 21.
int32_t EchelleMetrique(int32_t AValeur, int32_t APpp, int32_t APppSource) {
  return static_cast<int32_t>(static_cast<int64_t>(AValeur) * APpp / APppSource);
}

}  // namespace

QCursor CurseurNumero(TCursor ANumero) {
  if (const auto trouve = CurseursDefinis().find(ANumero); trouve != CurseursDefinis().end()) return trouve->second;
  return QCursor(FormeIntegree(ANumero));
}

void DefinirCurseurNumero(TCursor ANumero, const QCursor& ACurseur) { CurseursDefinis()[ANumero] = ACurseur; }

void RetirerCurseurNumero(TCursor ANumero) { CurseursDefinis().erase(ANumero); }

void SetCurseurEcran(TCursor ANumero) {
  TCursor& courant = CurseurEcran();
  if (ANumero == courant) return;
  // Keeps at most one entry of its own on Qt's override stack: leaving crDefault pushes it, going
  // from one cursor to another replaces it, and coming back to crDefault pops it. Pushing at each
  // change would leave the earlier cursor showing after the single restore.
  if (ANumero == crDefault) {
    QApplication::restoreOverrideCursor();
  } else if (courant == crDefault) {
    QApplication::setOverrideCursor(CurseurNumero(ANumero));
  } else {
    QApplication::changeOverrideCursor(CurseurNumero(ANumero));
  }
  courant = ANumero;
}

TCursor GetCurseurEcran() { return CurseurEcran(); }

std::vector<TMoniteur> Moniteurs() {
  std::vector<TMoniteur> moniteurs;
  const QScreen* principal = QGuiApplication::primaryScreen();
  for (const QScreen* ecran : QGuiApplication::screens()) {
    TMoniteur moniteur{ecran->geometry(), ecran->availableGeometry(),
                       static_cast<int32_t>(std::lround(ecran->logicalDotsPerInch())), ecran == principal};
    // Inserting at the front puts the primary monitor first wherever Qt lists it; the others keep
    // Qt's order.
    if (moniteur.Principal) {
      moniteurs.insert(moniteurs.begin(), moniteur);
    } else {
      moniteurs.push_back(moniteur);
    }
  }
  return moniteurs;
}

int32_t MetriqueSystemePourDpi(int32_t AIndex, int32_t APixelsParPouce) {
  const QStyle* style = QApplication::style();
  const int32_t source = PppEcranPrincipal();
  // Widths and heights share one value per pair. With a primary screen at 96 dpi, a scroll bar
  // extent of 16 asked at 144 gives 24.
  switch (AIndex) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return EchelleMetrique(style->pixelMetric(QStyle::PM_ScrollBarExtent), APixelsParPouce, source);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return EchelleMetrique(style->pixelMetric(QStyle::PM_IndicatorHeight), APixelsParPouce, source);
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      // The system's cursors are designed 32 pixels wide at 96 dpi.
      return EchelleMetrique(32, APixelsParPouce, 96);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return EchelleMetrique(QGuiApplication::styleHints()->mouseDoubleClickDistance(), APixelsParPouce, source);
    default:
      return 0;
  }
}

int32_t DelaiDoubleClic() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

}  // namespace ql
