// The data of the console's charts: one value with its label, number,
// colours, styles and the geometry its pie slice was laid out with
// (TGraphValue), a series of values (TSerie) on an owning list that
// remembers whether it is sorted (TObjectsSorted), and the point-in-polygon
// test that finds the slice under the mouse.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/graphique/Point2D.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"
#include "framework/valeurs/Type_StylesCanvas.h"

namespace ql {

QL_RESOURCESTRING(QLGraphObjects_RS_SerieSansSesValeurs,
                  u"Une série qui ne possède pas ses valeurs ne peut pas en créer")

class TSerie;

// Where a pie chart laid out a value: all zero until it is laid out.
struct TPieValueRec {
  bool ValGrouped = false;  // regrouped with the other small values
  TRect ValLgdRect;         // the value's row in the legend
  TPoint ValM1;             // start of the label line, on the circle
  TPoint ValM2;             // the label's anchor outside
  float ValStartAngle = 0;
  float ValSweepAngle = 0;
  float ValMedianAngle = 0;
  TPoint ValANG1;  // the slice's start and end points on the circle
  TPoint ValANG2;

  friend constexpr bool operator==(const TPieValueRec&, const TPieValueRec&) = default;
};

// One value of a chart. Its fields are set and read by the chart code.
class TGraphValue : public TObject {
  QL_CLASSE(TGraphValue, TObject)

 public:
  // No colour, no series, not numbered (-1), the pie geometry and the
  // vector zero; every other field zero, empty or false.
  TGraphValue() = default;
  // Values are copied field by field with Assign, which leaves some out.
  TGraphValue(const TGraphValue&) = delete;
  TGraphValue& operator=(const TGraphValue&) = delete;

  // Copies the number, series, selection, three colours, name, number, brush
  // and pen styles, pen width, object, tag, pie geometry, hint, opacity and
  // the vector's coordinates; not the domain, the backup number, the
  // percentage nor the rectangle.
  void Assign(const TGraphValue& AGraphValue);
  void AssignValuesVector(double AX, double AY);
  // ValDouble, or 0 when it is not a number.
  double ValDoubleNoNan() const;

  int32_t ValId = -1;          // the value's number in its series
  TSerie* ValSerie = nullptr;  // the series it belongs to, not owned
  // From the chart's centre to the value's drawn centre.
  TPoint2D VecCenterGraphCenterRect;
  int32_t ValDomain = 0;  // the domain the chart code files the value under
  TPieValueRec ValPieInfo;
  bool ValSelected = false;
  TColor ValColor = clNone;
  TColor ValTxtColor = clNone;
  TColor ValTxtBrushColor = clNone;
  String ValName;
  String ValHint;
  double ValDouble = 0;
  double ValDoubleBackup = 0;
  uint8_t ValBrushAlpha = 0;  // the brush opacity
  TBrushStyle ValBrushStyle = bsSolid;
  TPenStyle ValPenStyle = psSolid;
  int32_t ValPenWidth = 0;
  double ValPerCent = 0;  // the value's share of its series
  TRect ValRect;
  TObject* ValObject = nullptr;  // not owned
  int32_t ValTag = 0;
};

// What changed in a list: an object added, extracted (taken out without
// being freed) or deleted.
QL_ENUMERATION(TypeNotificationListe, nlAjout, nlExtraction, nlSuppression)

[[noreturn]] void LeverIndexObjetsTriesHorsLimites(int32_t AIndice);  // EListError
[[noreturn]] void LeverObjetTrieNul();                                // EArgumentException

// A list of objects that remembers whether it is sorted: Trier sets the
// flag, every change of the content clears it. An owning list frees the
// objects it deletes and holds at its end; extracting never frees.
template <class T>
class TObjectsSorted {
 public:
  explicit TObjectsSorted(bool APossedeObjets = true) : FPossedeObjets(APossedeObjets) {}
  TObjectsSorted(const TObjectsSorted&) = delete;
  TObjectsSorted& operator=(const TObjectsSorted&) = delete;
  // Frees the objects owned, without telling anyone.
  virtual ~TObjectsSorted() {
    if (FPossedeObjets) {
      for (T* objet : FObjets) delete objet;
    }
  }

  bool PossedeObjets() const { return FPossedeObjets; }
  bool EstTrie() const { return FTrie; }
  int32_t Nombre() const { return static_cast<int32_t>(FObjets.size()); }
  bool EstVide() const { return FObjets.empty(); }

  T& Items(int32_t AIndice) const {
    if (AIndice < 0 || AIndice >= Nombre()) LeverIndexObjetsTriesHorsLimites(AIndice);
    return *FObjets[static_cast<std::size_t>(AIndice)];
  }
  T& operator[](int32_t AIndice) const { return Items(AIndice); }
  // -1 when the object is not in the list.
  int32_t IndiceDe(const T* AObjet) const {
    const auto trouve = std::find(FObjets.begin(), FObjets.end(), AObjet);
    return trouve == FObjets.end() ? -1 : static_cast<int32_t>(trouve - FObjets.begin());
  }
  bool Contient(const T* AObjet) const { return IndiceDe(AObjet) >= 0; }

  auto begin() const { return FObjets.begin(); }
  auto end() const { return FObjets.end(); }

  // Appends the object and answers its position. An owning list owns it
  // from the call on, and frees it when it cannot be added.
  int32_t Ajouter(T* AObjet) {
    std::unique_ptr<T> garde(FPossedeObjets ? AObjet : nullptr);
    if (AObjet == nullptr) LeverObjetTrieNul();
    FObjets.push_back(AObjet);
    garde.release();
    Notifier(*AObjet, nlAjout);
    return Nombre() - 1;
  }

  // Takes the object out without freeing it; nullptr when it is not there.
  T* Extraire(T* AObjet) {
    const int32_t indice = IndiceDe(AObjet);
    if (indice < 0) return nullptr;
    FObjets.erase(FObjets.begin() + indice);
    Notifier(*AObjet, nlExtraction);
    return AObjet;
  }
  // Takes out the object at AIndice, and frees it when owned.
  void Supprimer(int32_t AIndice) {
    T& objet = Items(AIndice);
    FObjets.erase(FObjets.begin() + AIndice);
    Retire(objet);
  }
  // Takes the object out, freed when owned; its former position, or -1.
  int32_t Retirer(T* AObjet) {
    const int32_t indice = IndiceDe(AObjet);
    if (indice >= 0) Supprimer(indice);
    return indice;
  }
  // Deletes every object, first to last.
  void Vider() {
    std::vector<T*> objets;
    objets.swap(FObjets);
    std::size_t suivant = 0;
    try {
      for (; suivant < objets.size(); ++suivant) Retire(*objets[suivant]);
    } catch (...) {
      // The objects not yet told of are freed all the same.
      if (FPossedeObjets) {
        for (++suivant; suivant < objets.size(); ++suivant) delete objets[suivant];
      }
      throw;
    }
  }

  // Sorts the list by AAvant (a strict order: true when the first object
  // goes before the second), keeping equal objects in their order.
  template <class TAvant>
  void Trier(TAvant AAvant) {
    std::stable_sort(FObjets.begin(), FObjets.end(), [&](const T* A, const T* B) { return AAvant(*A, *B); });
    FTrie = true;
  }

 protected:
  // Told of each change after it is made. Clears the sorted flag.
  virtual void Notifier(T& AObjet, TypeNotificationListe AAction) {
    (void)AObjet;
    (void)AAction;
    FTrie = false;
  }

 private:
  // Tells of an object already taken out, then frees it when owned, even
  // when the notification fails.
  void Retire(T& AObjet) {
    std::unique_ptr<T> garde(FPossedeObjets ? &AObjet : nullptr);
    Notifier(AObjet, nlSuppression);
  }

  std::vector<T*> FObjets;
  bool FPossedeObjets;
  bool FTrie = false;
};

// What the chart code attaches to a series: freed with it, and copied into
// another series' own when that one holds values (CopierSerie).
class TSousObjetSerie : public TObject {
  QL_CLASSE(TSousObjetSerie, TObject)

 public:
  virtual bool ContientValeurs() const = 0;
  // ASource is nullptr when the series copied has none.
  virtual void Assign(const TSousObjetSerie* ASource) = 0;
};

// The display attributes of a series, set and read by the chart code; held
// as one record so that a copy of the series takes them all.
struct TAttributsSerie {
  String SerName;
  String SerHint;
  TColor SerColor = clNone;
  TColor SerTxtColor = clNone;
  TColor SerTxtBrushColor = clNone;
  TBrushStyle SerBrushStyle = bsSolid;
  TPenStyle SerPenStyle = psSolid;
  int32_t SerPenWidth = 0;
  uint8_t SerBrushAlpha = 0;
  double SerMin = 0;
  double SerMax = 0;
  double SerTotal = 0;
  int32_t SerTag = 0;
  bool SerVisible = false;
  bool SerSelected = false;
  bool SerAutoScale = false;

  friend bool operator==(const TAttributsSerie&, const TAttributsSerie&) = default;
};

// Told of each change of a series' content, after it is made.
using TEvenementSerie = std::function<void(TSerie& ASerie, TGraphValue& AValeur, TypeNotificationListe AAction)>;

// A series of chart values. An owning series (the default) numbers a value
// added without number nor series by its position and makes itself its
// series; a plain list only refers to values owned elsewhere.
class TSerie : public TObject, public TObjectsSorted<TGraphValue> {
  QL_CLASSE(TSerie, TObject)

 public:
  explicit TSerie(bool APossedeValeurs = true) : TObjectsSorted<TGraphValue>(APossedeValeurs) {}
  ~TSerie() override;

  // Copies ASource's attributes; when this series' sub-object holds values,
  // assigns ASource's to it; then replaces its values by copies of
  // ASource's, in order, which belong to this series. Copying a series into
  // itself changes nothing; a plain list refuses (it would own no copy).
  void CopierSerie(const TSerie& ASource);

  // A new value with those fields, tag 0 and no object, appended; a plain
  // list refuses (it would own no value).
  TGraphValue& AjouterValeur(StringView ANom, double AValeur, TColor ACouleur, TBrushStyle AStyle = bsSolid);

  // Owned, freed with the series.
  TSousObjetSerie* SousObjet() const { return FSousObjet.get(); }
  void SetSousObjet(std::unique_ptr<TSousObjetSerie> ASousObjet) { FSousObjet = std::move(ASousObjet); }

  TAttributsSerie Attributs;
  TEvenementSerie OnChange;

 protected:
  void Notifier(TGraphValue& AValeur, TypeNotificationListe AAction) override;

 private:
  void VerifierPossedeValeurs() const;

  std::unique_ptr<TSousObjetSerie> FSousObjet;
};

// True when (x, y) lies inside the polygon (closed from its last point to
// its first) by the even-odd rule: an edge counts when it is not horizontal,
// y lies between its ends' heights (both included) and its line crosses
// height y right of x. A vertex at height y right of the point counts once
// for each of its two edges.
bool PointDansPolygone(double x, double y, std::span<const TPoint> APolygone);

}  // namespace ql
