/*
 * Every shape is reduced to a path: the Draw and Fill methods build a temporary TCheminGP and pass
 * it to TracerChemin for an outline or RemplirChemin for a fill. A context that implements these
 * two therefore receives all the shapes of this code. The path is a plain list of elements in the
 * order they were added, and no geometry is computed here.
 */
#include "framework/dessin/GraphiqueLisse.h"

namespace ql {

void TCheminGP::AjouterArc(const TRectGP& ARect, float ADebut, float ABalayage) {
  // Elements share one layout: type, rectangle, start angle, sweep, points. Fields that a type
  // does not use stay empty or zero.
  FElements.push_back({TTypeElement::Arc, ARect, ADebut, ABalayage, {}});
}

void TCheminGP::AjouterLigne(TPointGP ADepuis, TPointGP AVers) {
  FElements.push_back({TTypeElement::Ligne, {}, 0, 0, {ADepuis, AVers}});
}

// Carries no geometry of its own: it applies to what was added before it, so its place in the list
// matters.
void TCheminGP::Fermer() { FElements.push_back({TTypeElement::Fermeture, {}, 0, 0, {}}); }

void TCheminGP::AjouterEllipse(const TRectGP& ARect) { FElements.push_back({TTypeElement::Ellipse, ARect, 0, 0, {}}); }

void TCheminGP::AjouterRectangle(const TRectGP& ARect) {
  FElements.push_back({TTypeElement::Rectangle, ARect, 0, 0, {}});
}

void TCheminGP::AjouterPolygone(std::span<const TPointGP> APoints, bool AFerme) {
  // The points are copied, so the path does not depend on the caller's buffer. A closed polygon
  // takes two elements, the second being the closure.
  FElements.push_back({TTypeElement::Polygone, {}, 0, 0, {APoints.begin(), APoints.end()}});
  if (AFerme) Fermer();
}

void TCheminGP::AjouterSecteur(const TRectGP& ARect, float ADebut, float ABalayage) {
  FElements.push_back({TTypeElement::Secteur, ARect, ADebut, ABalayage, {}});
}

void TGraphiqueGP::DrawLines(const TStyloGP& AStylo, std::span<const TPointGP> APoints) {
  // A single point makes no segment, so nothing reaches TracerChemin.
  if (APoints.size() < 2) return;
  TCheminGP chemin;
  // Left open: the last point is not joined back to the first.
  chemin.AjouterPolygone(APoints, false);
  TracerChemin(AStylo, chemin);
}

void TGraphiqueGP::DrawLine(const TStyloGP& AStylo, TPointGP ADepuis, TPointGP AVers) {
  TCheminGP chemin;
  chemin.AjouterLigne(ADepuis, AVers);
  TracerChemin(AStylo, chemin);
}

void TGraphiqueGP::FillPolygon(const TPinceauGP& APinceau, std::span<const TPointGP> APoints) {
  // Fewer than three points enclose no area.
  if (APoints.size() < 3) return;
  TCheminGP chemin;
  chemin.AjouterPolygone(APoints);
  RemplirChemin(APinceau, chemin);
}

void TGraphiqueGP::FillPie(const TPinceauGP& APinceau, const TRectGP& ARect, float ADebut, float ABalayage) {
  TCheminGP chemin;
  chemin.AjouterSecteur(ARect, ADebut, ABalayage);
  RemplirChemin(APinceau, chemin);
}

void TGraphiqueGP::DrawPie(const TStyloGP& AStylo, const TRectGP& ARect, float ADebut, float ABalayage) {
  TCheminGP chemin;
  // A sector element, unlike the arc element of DrawArc, also stands for the two sides that join
  // the curve to the centre.
  chemin.AjouterSecteur(ARect, ADebut, ABalayage);
  TracerChemin(AStylo, chemin);
}

void TGraphiqueGP::DrawArc(const TStyloGP& AStylo, const TRectGP& ARect, float ADebut, float ABalayage) {
  TCheminGP chemin;
  chemin.AjouterArc(ARect, ADebut, ABalayage);
  TracerChemin(AStylo, chemin);
}

void TGraphiqueGP::FillEllipse(const TPinceauGP& APinceau, const TRectGP& ARect) {
  TCheminGP chemin;
  chemin.AjouterEllipse(ARect);
  RemplirChemin(APinceau, chemin);
}

void TGraphiqueGP::DrawEllipse(const TStyloGP& AStylo, const TRectGP& ARect) {
  TCheminGP chemin;
  chemin.AjouterEllipse(ARect);
  TracerChemin(AStylo, chemin);
}

void TGraphiqueGP::FillRectangle(const TPinceauGP& APinceau, const TRectGP& ARect) {
  TCheminGP chemin;
  chemin.AjouterRectangle(ARect);
  RemplirChemin(APinceau, chemin);
}

void TGraphiqueGP::DrawRectangle(const TStyloGP& AStylo, const TRectGP& ARect) {
  TCheminGP chemin;
  chemin.AjouterRectangle(ARect);
  TracerChemin(AStylo, chemin);
}

}  // namespace ql
