// A point, or a vector, of the plane with double coordinates: what chart
// drawing places its elements with and intersects lines through.
#pragma once

#include <array>

#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"

namespace ql {

// The way a vector turns: clockwise, anticlockwise, or not at all.
QL_ENUMERATION(TypeSensRotation, srHoraire, srTrigonometrique, srAucun)

class TPoint2D : public TObject {
  QL_CLASSE(TPoint2D, TObject)

 public:
  // The point (0, 0).
  TPoint2D() = default;
  TPoint2D(double x, double y) : FCoord{x, y} {}
  TPoint2D(const TPoint2D& APoint) = default;
  TPoint2D& operator=(const TPoint2D& APoint) = default;

  double X() const { return FCoord[0]; }
  double Y() const { return FCoord[1]; }
  void SetX(double x) { FCoord[0] = x; }
  void SetY(double y) { FCoord[1] = y; }

  // Copies both coordinates.
  void Assign(const TPoint2D& APoint) { FCoord = APoint.FCoord; }
  // This point minus APoint: the vector from APoint to this point.
  TPoint2D Moins(const TPoint2D& APoint) const;
  // Both coordinates 0.
  void SetNull() { FCoord = {0.0, 0.0}; }
  // True when both coordinates equal 0; a coordinate that is not a number
  // makes it false.
  bool EstVecteurNul() const { return FCoord[0] == 0.0 && FCoord[1] == 0.0; }

 private:
  std::array<double, 2> FCoord{0.0, 0.0};  // x, then y
};

}  // namespace ql
