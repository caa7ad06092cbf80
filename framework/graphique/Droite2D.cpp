/*
 * Holds a line as a point and a direction, and solves its equation for either coordinate. The
 * coefficients are recomputed on each call, so a changed point or direction takes effect at once.
 */
#include "framework/graphique/Droite2D.h"

namespace ql {

TDroite2D::TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur) {
  if (AEstVecteur) {
    FVecteur.Assign(AVecteur);
    FPoint.Assign(APoint);
  } else {
    ConstructFrom2Point(AVecteur, APoint);
  }
}

void TDroite2D::ConstructFrom2Point(const TPoint2D& A, const TPoint2D& B) {
  FVecteur = B.Moins(A);
  FPoint.Assign(A);
}

bool TDroite2D::GetEquationForme(double& AA, double& AB, double& AC) const {
  if (FVecteur.EstVecteurNul()) {
    AA = 0.0;
    AB = 0.0;
    AC = 0.0;
    return false;
  }
  AA = FVecteur.Y();
  AB = -FVecteur.X();
  AC = FVecteur.X() * FPoint.Y() - FPoint.X() * FVecteur.Y();
  return true;
}

bool TDroite2D::CalcXFromY(double y, double& x) const {
  x = 0.0;
  double a = 0.0, b = 0.0, c = 0.0;
  if (!GetEquationForme(a, b, c) || a == 0.0) return false;
  // For the line through (1, 2) and (3, 6), a = 4, b = -2 and c = 0, so y = 4 gives x = 2.
  x = -(b * y + c) / a;
  return true;
}

bool TDroite2D::CalcYFromX(double x, double& y) const {
  y = 0.0;
  double a = 0.0, b = 0.0, c = 0.0;
  if (!GetEquationForme(a, b, c) || b == 0.0) return false;
  y = -(a * x + c) / b;
  return true;
}

}  // namespace ql
