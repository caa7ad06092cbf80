// A straight line of the plane given by one of its points and its direction,
// with its equation A·x + B·y + C = 0 and the solving of one coordinate from
// the other.
#pragma once

#include "framework/base/Classe.h"
#include "framework/graphique/Point2D.h"

namespace ql {

class TDroite2D : public TObject {
  QL_CLASSE(TDroite2D, TObject)

 public:
  // Direction (0, 0) and point (0, 0): a line without equation.
  TDroite2D() = default;
  // With AEstVecteur, the line through APoint with direction AVecteur;
  // otherwise the line through the two points AVecteur and APoint (direction
  // APoint minus AVecteur, point AVecteur).
  TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur);

  // The line through A and B: direction B minus A, point A.
  void ConstructFrom2Point(const TPoint2D& A, const TPoint2D& B);

  const TPoint2D& Vecteur() const { return FVecteur; }
  const TPoint2D& Point() const { return FPoint; }
  // Both copy the coordinates of the point given.
  void SetVecteur(const TPoint2D& AVecteur) { FVecteur.Assign(AVecteur); }
  void SetPoint(const TPoint2D& APoint) { FPoint.Assign(APoint); }

  // AA = direction y, AB = -direction x, AC = direction x · point y - point
  // x · direction y. A null direction has no equation: the three are 0 and
  // the answer is false.
  bool GetEquationForme(double& AA, double& AB, double& AC) const;
  // The x of the line's point at height y; false (and x = 0) without an
  // equation or for a horizontal line.
  bool CalcXFromY(double y, double& x) const;
  // The y of the line's point at abscissa x; false (and y = 0) without an
  // equation or for a vertical line.
  bool CalcYFromX(double x, double& y) const;

 private:
  TPoint2D FVecteur;  // the direction
  TPoint2D FPoint;    // a point of the line
};

}  // namespace ql
