/*
 * Fills and copies series of chart values, reports their changes, and tests whether a point lies
 * in a polygon. AjouterValeur and CopierSerie both need an owning series and add through Ajouter,
 * which calls Notifier once the value is in the list. Notifier numbers a fresh value, clears the
 * sorted flag and then calls OnChange, so listeners see a finished value.
 */
#include "framework/graphique/QLGraphObjects.h"

#include <cmath>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/graphique/Droite2D.h"

namespace ql {

void TGraphValue::Assign(const TGraphValue& AGraphValue) {
  ValId = AGraphValue.ValId;
  ValSerie = AGraphValue.ValSerie;
  ValSelected = AGraphValue.ValSelected;
  ValColor = AGraphValue.ValColor;
  ValTxtColor = AGraphValue.ValTxtColor;
  ValTxtBrushColor = AGraphValue.ValTxtBrushColor;
  ValName = AGraphValue.ValName;
  ValDouble = AGraphValue.ValDouble;
  ValBrushStyle = AGraphValue.ValBrushStyle;
  ValPenStyle = AGraphValue.ValPenStyle;
  ValPenWidth = AGraphValue.ValPenWidth;
  ValObject = AGraphValue.ValObject;
  ValTag = AGraphValue.ValTag;
  ValPieInfo = AGraphValue.ValPieInfo;
  ValHint = AGraphValue.ValHint;
  ValBrushAlpha = AGraphValue.ValBrushAlpha;
  VecCenterGraphCenterRect.Assign(AGraphValue.VecCenterGraphCenterRect);
}

void TGraphValue::AssignValuesVector(double AX, double AY) {
  VecCenterGraphCenterRect.SetX(AX);
  VecCenterGraphCenterRect.SetY(AY);
}

double TGraphValue::ValDoubleNoNan() const { return std::isnan(ValDouble) ? 0.0 : ValDouble; }

void LeverIndexObjetsTriesHorsLimites(int32_t AIndice) {
  throw EListError(Format(TextesBibliotheque_RS_IndexListeHorsLimites, AIndice));
}

void LeverObjetTrieNul() { LeverArgumentNonValide(); }

TSerie::~TSerie() = default;

void TSerie::VerifierPossedeValeurs() const {
  if (!PossedeObjets()) throw EListError(ChargerChaineRessource(QLGraphObjects_RS_SerieSansSesValeurs));
}

void TSerie::CopierSerie(const TSerie& ASource) {
  // Without this exit, Vider would empty the source before its values are read.
  if (&ASource == this) return;
  // Checked before anything is modified, so a refused copy leaves this series as it was.
  VerifierPossedeValeurs();
  Attributs = ASource.Attributs;
  if (FSousObjet && FSousObjet->ContientValeurs()) FSousObjet->Assign(ASource.FSousObjet.get());
  Vider();
  for (const TGraphValue* valeur : ASource) {
    auto copie = std::make_unique<TGraphValue>();
    // Assign also brings the source's ValId, so a copy numbered 5 stays 5 whatever its position;
    // Notifier numbers just those with -1 and no series.
    copie->Assign(*valeur);
    // A copy that belonged to a series belongs to this one now, not to the
    // one it was copied from.
    if (copie->ValSerie != nullptr) copie->ValSerie = this;
    Ajouter(copie.release());
  }
}

TGraphValue& TSerie::AjouterValeur(StringView ANom, double AValeur, TColor ACouleur, TBrushStyle AStyle) {
  VerifierPossedeValeurs();
  auto valeur = std::make_unique<TGraphValue>();
  valeur->ValName = String(ANom);
  valeur->ValDouble = AValeur;
  valeur->ValColor = ACouleur;
  valeur->ValBrushStyle = AStyle;
  // Taken before release() empties the pointer; it stays valid as long as the series keeps the
  // value.
  TGraphValue& ajoutee = *valeur;
  Ajouter(valeur.release());
  return ajoutee;
}

void TSerie::Notifier(TGraphValue& AValeur, TypeNotificationListe AAction) {
  if (AAction == nlAjout && PossedeObjets() && AValeur.ValId == -1 && AValeur.ValSerie == nullptr) {
    // The value is already in the list, so its position is the count less one.
    AValeur.ValId = Nombre() - 1;
    AValeur.ValSerie = this;
  }
  // The base runs first because it clears the sorted flag: a listener that sorts the series then
  // leaves it marked sorted. On nlSuppression the value is out of the list but not yet freed.
  TObjectsSorted<TGraphValue>::Notifier(AValeur, AAction);
  if (OnChange) OnChange(*this, AValeur, AAction);
}

bool PointDansPolygone(double x, double y, std::span<const TPoint> APolygone) {
  const std::size_t nombre = APolygone.size();
  TDroite2D cote;
  int32_t traversees = 0;
  for (std::size_t i = 0; i < nombre; ++i) {
    const TPoint& debut = APolygone[i];
    // The modulo joins the last point to the first. An empty polygon never enters the loop, so
    // there is no division by zero and the answer is false.
    const TPoint& fin = APolygone[(i + 1) % nombre];
    const bool entreLesHauteurs = (debut.Y <= y && y <= fin.Y) || (fin.Y <= y && y <= debut.Y);
    if (!entreLesHauteurs) continue;
    cote.ConstructFrom2Point(TPoint2D(debut.X, debut.Y), TPoint2D(fin.X, fin.Y));
    double abscisse = 0.0;
    // No abscissa for a horizontal edge (or a point repeated).
    if (cote.CalcXFromY(y, abscisse) && abscisse > x) ++traversees;
  }
  // In the square from (0, 0) to (10, 10), the point (5, 5) counts the right edge at 10 but not
  // the left one at 0: one crossing, so inside.
  return traversees % 2 == 1;
}

}  // namespace ql
