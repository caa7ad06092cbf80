/*
 * Checks the data behind a chart: values, the series that hold them, and a point-in-polygon test.
 * A series either owns its values, numbering and freeing them, or is a plain list that refers to
 * values owned elsewhere. Additions, extractions and deletions go through an event, which the
 * tests record to check order and count. Copying a series, replacing its sub-object and a throwing
 * event are tested for ownership, because a mistake there leaks or frees twice.
 */
#include "framework/graphique/QLGraphObjects.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_QLGraphObjects {
namespace {

TEST(GraphValue, NewValueAndNan) {
  TGraphValue valeur;
  // -1 stands for "no number yet"; together with a null series it lets an owning series fill in
  // both on adding.
  EXPECT_EQ(valeur.ValId, -1);
  EXPECT_EQ(valeur.ValSerie, nullptr);
  EXPECT_EQ(valeur.ValColor, clNone);
  EXPECT_EQ(valeur.ValTxtColor, clNone);
  EXPECT_EQ(valeur.ValTxtBrushColor, clNone);
  EXPECT_EQ(valeur.ValPieInfo, TPieValueRec());
  EXPECT_TRUE(valeur.VecCenterGraphCenterRect.EstVecteurNul());

  valeur.ValDouble = std::numeric_limits<double>::quiet_NaN();
  // NaN alone is replaced by 0; infinity, checked below, passes through unchanged.
  EXPECT_EQ(valeur.ValDoubleNoNan(), 0.0);
  valeur.ValDouble = -2.5;
  EXPECT_EQ(valeur.ValDoubleNoNan(), -2.5);
  valeur.ValDouble = std::numeric_limits<double>::infinity();
  EXPECT_EQ(valeur.ValDoubleNoNan(), std::numeric_limits<double>::infinity());
}

TEST(GraphValue, AssignCopiesTheListedFieldsOnly) {
  TSerie serie;
  TObject objet;
  TGraphValue source;
  source.ValId = 4;
  source.ValSerie = &serie;
  source.ValSelected = true;
  source.ValColor = 0x112233;
  source.ValTxtColor = 0x445566;
  source.ValTxtBrushColor = clBtnFace;
  source.ValName = u"Nom";
  source.ValHint = u"Bulle";
  source.ValDouble = 12.5;
  source.ValBrushStyle = bsDiagCross;
  source.ValPenStyle = psDot;
  source.ValPenWidth = 3;
  source.ValObject = &objet;
  source.ValTag = 77;
  source.ValPieInfo.ValGrouped = true;
  source.ValPieInfo.ValM2 = {5, 6};
  source.ValPieInfo.ValSweepAngle = 45.0f;
  source.ValBrushAlpha = 128;
  // Fills VecCenterGraphCenterRect, which the copy is expected to carry over.
  source.AssignValuesVector(1.5, -2.5);
  // Left out of the copy.
  source.ValDomain = 9;
  source.ValDoubleBackup = 8.0;
  source.ValPerCent = 33.0;
  source.ValRect = {1, 2, 3, 4};

  TGraphValue copie;
  copie.Assign(source);
  EXPECT_EQ(copie.ValId, 4);
  EXPECT_EQ(copie.ValSerie, &serie);
  EXPECT_TRUE(copie.ValSelected);
  EXPECT_EQ(copie.ValColor, 0x112233);
  EXPECT_EQ(copie.ValTxtColor, 0x445566);
  EXPECT_EQ(copie.ValTxtBrushColor, clBtnFace);
  EXPECT_EQ(copie.ValName, u"Nom");
  EXPECT_EQ(copie.ValHint, u"Bulle");
  EXPECT_EQ(copie.ValDouble, 12.5);
  EXPECT_EQ(copie.ValBrushStyle, bsDiagCross);
  EXPECT_EQ(copie.ValPenStyle, psDot);
  EXPECT_EQ(copie.ValPenWidth, 3);
  EXPECT_EQ(copie.ValObject, &objet);
  EXPECT_EQ(copie.ValTag, 77);
  EXPECT_EQ(copie.ValPieInfo, source.ValPieInfo);
  EXPECT_EQ(copie.ValBrushAlpha, 128);
  EXPECT_EQ(copie.VecCenterGraphCenterRect.X(), 1.5);
  EXPECT_EQ(copie.VecCenterGraphCenterRect.Y(), -2.5);
  // The copy is a fresh object, so the fields left out must still have their defaults, not the 9,
  // 8.0 and 33.0 of the source.
  EXPECT_EQ(copie.ValDomain, 0);
  EXPECT_EQ(copie.ValDoubleBackup, 0.0);
  EXPECT_EQ(copie.ValPerCent, 0.0);
  EXPECT_EQ(copie.ValRect, TRect());
}

struct TChangement {
  // An address, not a copy: after a deletion it may point to a freed value, so compare it but do
  // not read through it.
  TGraphValue* Valeur;
  TypeNotificationListe Action;
};

// A series whose changes are recorded.
struct TSerieSuivie {
  TSerie Serie;
  std::vector<TChangement> Changements;

  explicit TSerieSuivie(bool APossede = true) : Serie(APossede) {
    // The handler captures this, so the object must stay where it was built; in a copy it would
    // still record into the original.
    Serie.OnChange = [this](TSerie& ASerie, TGraphValue& AValeur, TypeNotificationListe AAction) {
      EXPECT_EQ(&ASerie, &Serie);
      Changements.push_back({&AValeur, AAction});
    };
  }
};

TEST(Serie, AddedValueGetsItsPositionAndTheSeries) {
  TSerieSuivie suivie;
  TSerie& serie = suivie.Serie;
  TGraphValue& premiere = serie.AjouterValeur(u"Un", 1.0, 0x0000FF);
  TGraphValue& seconde = serie.AjouterValeur(u"Deux", 2.0, 0x00FF00, bsClear);
  // Numbers are the positions at the time of adding, counted from 0.
  EXPECT_EQ(premiere.ValId, 0);
  EXPECT_EQ(seconde.ValId, 1);
  EXPECT_EQ(premiere.ValSerie, &serie);
  EXPECT_EQ(seconde.ValSerie, &serie);
  EXPECT_EQ(premiere.ValBrushStyle, bsSolid);
  EXPECT_EQ(seconde.ValBrushStyle, bsClear);
  EXPECT_EQ(seconde.ValName, u"Deux");
  EXPECT_EQ(seconde.ValColor, 0x00FF00);
  EXPECT_EQ(seconde.ValTag, 0);
  EXPECT_EQ(seconde.ValObject, nullptr);
  ASSERT_EQ(suivie.Changements.size(), 2u);
  EXPECT_EQ(suivie.Changements[1].Valeur, &seconde);
  EXPECT_EQ(suivie.Changements[1].Action, nlAjout);

  // A value that has a number, or a series, keeps what it has.
  TSerie autre;
  auto numerotee = std::make_unique<TGraphValue>();
  numerotee->ValId = 40;
  // The address is kept before release, since the series owns the value from then on.
  TGraphValue* pNumerotee = numerotee.get();
  serie.Ajouter(numerotee.release());
  auto rattachee = std::make_unique<TGraphValue>();
  rattachee->ValSerie = &autre;
  TGraphValue* pRattachee = rattachee.get();
  serie.Ajouter(rattachee.release());
  EXPECT_EQ(pNumerotee->ValId, 40);
  // Having a number is enough to leave the series unset too: the two fields are filled together or
  // not at all.
  EXPECT_EQ(pNumerotee->ValSerie, nullptr);
  EXPECT_EQ(pRattachee->ValId, -1);
  EXPECT_EQ(pRattachee->ValSerie, &autre);
  EXPECT_EQ(serie.IndiceDe(pRattachee), 3);
  EXPECT_EQ(suivie.Changements.size(), 4u);
}

TEST(Serie, PlainListNeitherNumbersNorOwns) {
  TSerie proprietaire;
  TGraphValue& valeur = proprietaire.AjouterValeur(u"A", 1.0, clNone);
  // Lives on the stack, so a list that tried to delete it would fail at once.
  TGraphValue libre;
  {
    TSerieSuivie suivie(false);
    suivie.Serie.Ajouter(&libre);
    suivie.Serie.Ajouter(&valeur);
    EXPECT_EQ(libre.ValId, -1);
    EXPECT_EQ(libre.ValSerie, nullptr);
    EXPECT_EQ(suivie.Changements.size(), 2u);
    // It would own no value it created.
    EXPECT_THROW(suivie.Serie.AjouterValeur(u"B", 2.0, clNone), EListError);
    EXPECT_THROW(suivie.Serie.CopierSerie(proprietaire), EListError);
    // Both refused calls left the list as it was, with its two values.
    EXPECT_EQ(suivie.Serie.Nombre(), 2);
    // Takes the value out of the list without freeing it, as does Vider below.
    suivie.Serie.Supprimer(0);
    suivie.Serie.Vider();
  }
  // Both values outlive the plain list (ASan would report a double free).
  EXPECT_EQ(proprietaire.Nombre(), 1);
  EXPECT_EQ(valeur.ValName, u"A");
}

TEST(Serie, ChangesClearTheSortedFlagAndAreTold) {
  TSerieSuivie suivie;
  TSerie& serie = suivie.Serie;
  for (const double nombre : {3.0, 1.0, 2.0}) serie.AjouterValeur(u"", nombre, clNone);
  EXPECT_FALSE(serie.EstTrie());
  const auto parNombre = [](const TGraphValue& A, const TGraphValue& B) { return A.ValDouble < B.ValDouble; };
  // The values are now 1, 2, 3 and the flag is set, so each change that follows can be seen to
  // clear it.
  serie.Trier(parNombre);
  EXPECT_TRUE(serie.EstTrie());
  EXPECT_EQ(serie[0].ValDouble, 1.0);
  EXPECT_EQ(serie[2].ValDouble, 3.0);

  TGraphValue* extraite = serie.Extraire(&serie[1]);
  ASSERT_NE(extraite, nullptr);
  // Extraire hands ownership to the caller, unlike Retirer, which is announced as a deletion;
  // without this holder the value would leak.
  std::unique_ptr<TGraphValue> possedee(extraite);
  EXPECT_FALSE(serie.EstTrie());
  EXPECT_EQ(suivie.Changements.back().Action, nlExtraction);
  // The value is no longer in the list, so there is nothing to hand over.
  EXPECT_EQ(serie.Extraire(extraite), nullptr);

  serie.Trier(parNombre);
  // The list holds 1 and 3; this removes the 3 and returns the index it had.
  EXPECT_EQ(serie.Retirer(&serie[1]), 1);
  EXPECT_FALSE(serie.EstTrie());
  EXPECT_EQ(suivie.Changements.back().Action, nlSuppression);
  EXPECT_EQ(serie.Retirer(extraite), -1);

  // One value is left, so index 0 is the last valid one.
  EXPECT_THROW(serie.Items(1), EListError);
  EXPECT_THROW(serie.Items(-1), EListError);
  EXPECT_THROW(serie.Supprimer(5), EListError);
  EXPECT_THROW(serie.Ajouter(nullptr), EArgumentException);

  const std::size_t avant = suivie.Changements.size();
  serie.Vider();
  EXPECT_TRUE(serie.EstVide());
  // One event for the one value that remained.
  EXPECT_EQ(suivie.Changements.size(), avant + 1);
}

// A sub-object that counts the assignments it receives.
class TSousObjetCompteur : public TSousObjetSerie {
  QL_CLASSE(TSousObjetCompteur, TSousObjetSerie)

 public:
  TSousObjetCompteur(int32_t AValeurs, int32_t* ADetruits) : Valeurs(AValeurs), FDetruits(ADetruits) {}
  // Counts through a pointer, so the counter must outlive the sub-object; the tests declare it
  // before the series.
  ~TSousObjetCompteur() override { ++*FDetruits; }
  bool ContientValeurs() const override { return Valeurs > 0; }
  void Assign(const TSousObjetSerie* ASource) override {
    ++Affectations;
    // A null source empties the object. The cast is unchecked and needs a source of this same
    // class.
    Valeurs = ASource == nullptr ? 0 : static_cast<const TSousObjetCompteur*>(ASource)->Valeurs;
  }

  int32_t Valeurs;
  int32_t Affectations = 0;

 private:
  int32_t* FDetruits;
};

TEST(Serie, CopierSerieReplacesTheValuesByCopies) {
  int32_t detruits = 0;
  TSerie source;
  source.Attributs.SerName = u"Source";
  source.Attributs.SerColor = 0x123456;
  source.Attributs.SerPenStyle = psDashDot;
  source.Attributs.SerMax = 99.0;
  source.Attributs.SerVisible = true;
  source.SetSousObjet(std::make_unique<TSousObjetCompteur>(7, &detruits));
  // The returned reference gives access to a field that AjouterValeur does not take. The colours
  // are 0, 0x10 and 0x20.
  for (int32_t i = 0; i < 3; ++i) source.AjouterValeur(u"S", i * 10.0, 0x10 * i).ValTag = i;

  TSerieSuivie suivie;
  TSerie& cible = suivie.Serie;
  for (int32_t i = 0; i < 5; ++i) cible.AjouterValeur(u"C", -1.0, clNone);
  cible.SetSousObjet(std::make_unique<TSousObjetCompteur>(1, &detruits));
  // Forgets the five additions above, so that the events counted later come from CopierSerie
  // alone.
  suivie.Changements.clear();

  cible.CopierSerie(source);
  EXPECT_EQ(cible.Attributs, source.Attributs);
  auto* sousObjet = static_cast<TSousObjetCompteur*>(cible.SousObjet());
  // The target keeps its own sub-object and has it assigned from the source's, going from 1 to 7,
  // rather than taking a new one.
  EXPECT_EQ(sousObjet->Affectations, 1);
  EXPECT_EQ(sousObjet->Valeurs, 7);
  ASSERT_EQ(cible.Nombre(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(&cible[i], &source[i]);
    EXPECT_EQ(cible[i].ValId, i);
    EXPECT_EQ(cible[i].ValTag, i);
    EXPECT_EQ(cible[i].ValDouble, i * 10.0);
    EXPECT_EQ(cible[i].ValColor, 0x10 * i);
    // The copies belong to the series that holds them.
    EXPECT_EQ(cible[i].ValSerie, &cible);
  }
  // Five deletions, then three additions.
  ASSERT_EQ(suivie.Changements.size(), 8u);
  EXPECT_EQ(suivie.Changements[4].Action, nlSuppression);
  EXPECT_EQ(suivie.Changements[5].Action, nlAjout);

  // A sub-object without values is left alone; copying into itself changes
  // nothing.
  sousObjet->Valeurs = 0;
  cible.CopierSerie(source);
  // The target's content decides: the source still holds 7, but the target was emptied, so no
  // second assignment happens.
  EXPECT_EQ(sousObjet->Affectations, 1);
  cible.CopierSerie(cible);
  // Since copying deletes the target's values first, a series copied into itself would lose them
  // if it were not treated apart.
  EXPECT_EQ(cible.Nombre(), 3);
  // No copy replaced or freed a sub-object.
  EXPECT_EQ(detruits, 0);
}

TEST(Serie, FreeingASeriesFreesItsValuesAndSubObject) {
  int32_t detruits = 0;
  {
    TSerie serie;
    serie.SetSousObjet(std::make_unique<TSousObjetCompteur>(0, &detruits));
    for (int32_t i = 0; i < 4; ++i) serie.AjouterValeur(u"V", i, clNone);
    // Replacing the sub-object frees the former one.
    serie.SetSousObjet(std::make_unique<TSousObjetCompteur>(0, &detruits));
    EXPECT_EQ(detruits, 1);
  }
  // ASan reports the values if they leak.
  EXPECT_EQ(detruits, 2);
}

// An event that fails leaves the list whole: the object added stays owned,
// the object deleted is freed, the others of a Vider are freed too.
TEST(Serie, FailingEventLosesNothing) {
  TSerie serie;
  for (int32_t i = 0; i < 3; ++i) serie.AjouterValeur(u"", i, clNone);
  // Set after the three additions, so those succeed and the failures start from a known list of
  // three.
  serie.OnChange = [](TSerie&, TGraphValue&, TypeNotificationListe) { throw EAbort(u""); };
  EXPECT_THROW(serie.AjouterValeur(u"", 3, clNone), EAbort);
  // The event comes after the insertion, so the fourth value is in the list and owned despite the
  // exception.
  EXPECT_EQ(serie.Nombre(), 4);
  EXPECT_THROW(serie.Supprimer(0), EAbort);
  EXPECT_EQ(serie.Nombre(), 3);
  EXPECT_THROW(serie.Vider(), EAbort);
  // The exception reaches the caller, yet no value is left behind.
  EXPECT_TRUE(serie.EstVide());
}

TEST(PointDansPolygone, EvenOddRule) {
  // The first corner is not repeated at the end: the function closes the outline itself. The point
  // (-1, 5) needs that closing edge, since it then has two crossings to its right and is outside.
  const TPoint carre[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TPoint losange[] = {{0, -5}, {5, 0}, {0, 5}, {-5, 0}};
  const TPoint triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  const struct {
    const char* Cas;
    std::span<const TPoint> Polygone;
    double X, Y;
    bool Dedans;
  } cas[] = {
      {"centre du carré", carre, 5, 5, true},
      {"à droite du carré", carre, 11, 5, false},
      {"à gauche du carré", carre, -1, 5, false},
      {"au-dessus du carré", carre, 5, 11, false},
      {"près du bord gauche", carre, 0.5, 9.5, true},
      // Level with the top and bottom edges: those are horizontal and do not
      // count; the right edge counts (bounds included), the left one is not
      // to the right.
      {"hauteur du bord bas", carre, 5, 0, true},
      {"hauteur du bord haut", carre, 5, 10, true},
      // Level with the vertex (5, 0) on its right: both of that vertex's
      // edges count, and the point reads as outside.
      {"hauteur d'un sommet", losange, 0, 0, false},
      {"au-dessus du sommet", losange, 0, 1, true},
      {"sous le sommet", losange, 0, -1, true},
      {"sur l'hypoténuse", triangle, 4, 4, false},
      {"dans le triangle", triangle, 2, 2, true},
      {"hors du triangle", triangle, 5, 5, false},
  };
  // Edges crossed to the right of the point are counted, and an odd number means inside. In the
  // triangle, (2, 2) has the slanted edge at x = 6 on its right, one crossing; for (5, 5) that
  // edge is at x = 3, so there is none.
  for (const auto& c : cas) EXPECT_EQ(PointDansPolygone(c.X, c.Y, c.Polygone), c.Dedans) << c.Cas;

  // No polygon, one point, a segment: nothing is inside.
  EXPECT_FALSE(PointDansPolygone(0, 0, {}));
  const TPoint point[] = {{3, 3}};
  EXPECT_FALSE(PointDansPolygone(3, 3, point));
  const TPoint segment[] = {{0, 0}, {4, 4}};
  // Closed, a segment has the same edge twice: the crossing at x = 2 would count two times, an
  // even number.
  EXPECT_FALSE(PointDansPolygone(1, 2, segment));
}

}  // namespace
}  // namespace ql::test_QLGraphObjects
