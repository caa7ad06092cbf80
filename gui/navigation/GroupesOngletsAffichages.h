// The model of the console's navigation: display objects (tabs), each
// possibly holding a collection of sub-tabs, grouped into work groups. Each
// collection knows its current object, each object whether it is visible and
// active. A refresh asks callbacks for the visibility, activity and texts of
// a whole tree; a selection asks every object on the path whether it may be
// left or entered, then makes the path current and announces it. No Qt: the
// tab bar and the display engine read it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ListeChaines.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "gui/skin/Type_JeuCouleur.h"

namespace ql {

class TDictionnaireObjetParClasse;
class TDictionnaireExtensions;
class TBitmap;
class TObjetAffichage;

// What a refresh changed: visibility or activity, or texts.
enum TypeChangementUpdateCollectionAffichage : uint8_t { CUCA_Structure, CUCA_Libelles };

struct TypeChangementsUpdateCollectionAffichage {
  bool Structure = false;
  bool Libelles = false;

  [[nodiscard]] bool Contient(TypeChangementUpdateCollectionAffichage AChangement) const {
    return AChangement == CUCA_Structure ? Structure : Libelles;
  }
  void Ajouter(TypeChangementUpdateCollectionAffichage AChangement) {
    (AChangement == CUCA_Structure ? Structure : Libelles) = true;
  }
  void Ajouter(const TypeChangementsUpdateCollectionAffichage& AAutres) {
    Structure = Structure || AAutres.Structure;
    Libelles = Libelles || AAutres.Libelles;
  }
  [[nodiscard]] bool EstVide() const { return !Structure && !Libelles; }
};

// The state a refresh hands to OnMiseAJour. Force: count as a structure
// change even when nothing changed.
struct TypeEtatObjetAffichage {
  bool Visible = true;
  bool Actif = true;
  bool Force = false;
};

// The context of a refresh or a selection, given through to the callbacks.
using TContexteAffichage = TObject*;

using TEvenementMiseAJourAffichage =
    std::function<void(TContexteAffichage AContexte, TObjetAffichage& AObjet, TypeEtatObjetAffichage& AEtat)>;
using TEvenementActivationAffichage =
    std::function<void(TObjetAffichage& AObjet, TContexteAffichage AContexte, bool AEstCible)>;
using TEvenementDemandeActivationAffichage =
    std::function<void(TObjetAffichage& AObjet, TContexteAffichage AContexte, bool& AAccepte)>;
using TEvenementDesactivationAffichage = std::function<void(TObjetAffichage& AObjet, TContexteAffichage AContexte)>;

class TCollectionAffichage {
 public:
  // AOwner: the object whose sub-collection this is, nil for the root.
  explicit TCollectionAffichage(TObjetAffichage* AOwner);
  // Frees every object it holds.
  ~TCollectionAffichage();
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  // The dictionaries given to every object added; not owned.
  void AffecterDictionnaires(TDictionnaireObjetParClasse* AObjets, TDictionnaireExtensions* AExtensions);

  // Takes AObjet over and answers its position; -1 when an object of the same
  // identifier (without regard to case) is already there: AObjet then stays
  // the caller's and nothing changes.
  int32_t Ajouter(TObjetAffichage* AObjet);

  [[nodiscard]] TObjetAffichage* GetItem(int32_t AIndex) const;
  [[nodiscard]] TObjetAffichage* GetItemFromID(StringView AID) const;
  [[nodiscard]] int32_t IndexOf(const TObjetAffichage* AObjet) const;
  [[nodiscard]] int32_t Nombre() const { return static_cast<int32_t>(FList.size()); }
  [[nodiscard]] int32_t NombreVisibles() const;
  [[nodiscard]] TObjetAffichage* ObjetAffichageCourant() const { return FObjetAffichageCourant; }
  void SetObjetAffichageCourant(TObjetAffichage* AObjet) { FObjetAffichageCourant = AObjet; }
  [[nodiscard]] TObjetAffichage* Owner() const { return FOwner; }
  [[nodiscard]] TDictionnaireObjetParClasse* DictionnaireObjets() const { return FDictionnaireObjets; }
  [[nodiscard]] TDictionnaireExtensions* Extensions() const { return FExtensions; }

  // Refreshes visibility, activity and texts of every object from their
  // OnMiseAJour, sub-collections included, and says what changed.
  void Update(TContexteAffichage AContexte, TypeChangementsUpdateCollectionAffichage& AChangements);

 private:
  TDictionnaireObjetParClasse* FDictionnaireObjets = nullptr;
  TDictionnaireExtensions* FExtensions = nullptr;
  TObjetAffichage* FObjetAffichageCourant = nullptr;
  std::vector<TObjetPossede<TObjetAffichage>> FList;
  TObjetAffichage* FOwner;
};

class TObjetAffichage : public TObjetInterfacable {
  QL_CLASSE(TObjetAffichage, TObjetInterfacable)

 public:
  // Visible and active; added to ACollection when one is given (an
  // identifier already there leaves it outside: Collection() is then nil).
  TObjetAffichage(TCollectionAffichage* ACollection, const String& AID);
  ~TObjetAffichage() override;

  TEvenementMiseAJourAffichage OnMiseAJour;
  TEvenementActivationAffichage OnActivation;
  TEvenementDemandeActivationAffichage OnDemandeActivation;
  TEvenementDesactivationAffichage OnDesactivation;

  [[nodiscard]] const String& ID() const { return FID; }
  String FLibelle;
  String FLibelleCourt;
  TypeInfoChar FIcone;
  String FHint;
  // The text of the tab: the short one when asked and set.
  [[nodiscard]] const String& Libelle(bool ACourt) const {
    return ACourt && !FLibelleCourt.empty() ? FLibelleCourt : FLibelle;
  }

  [[nodiscard]] bool Visible() const { return FVisible; }
  [[nodiscard]] bool Actif() const { return FActif; }
  [[nodiscard]] TCollectionAffichage* Collection() const { return FCollection; }
  [[nodiscard]] TCollectionAffichage* SousCollection() const { return FSousCollection.get(); }
  [[nodiscard]] TStringList& Chaines() { return FChaines; }
  [[nodiscard]] TDictionnaireObjetParClasse* DictionnaireObjets() const { return FDictionnaireObjets; }
  [[nodiscard]] TDictionnaireExtensions* Extensions() const { return FExtensions; }

  [[nodiscard]] int32_t Position() const;
  [[nodiscard]] bool EstCourant() const;
  [[nodiscard]] TObjetAffichage* Proprietaire() const;
  // Owns ACollection from then on and gives it the object's dictionaries.
  void SetSousCollection(std::unique_ptr<TCollectionAffichage> ACollection);

  // Active and visible, and so is every owner above it.
  [[nodiscard]] bool EstDisponible() const;
  // The first other available object of its collection; unless
  // ASeulementFreres, failing that the same search from the owner upwards
  // (only when the owner is available).
  [[nodiscard]] TObjetAffichage* ObjetSuivantDisponible(bool ASeulementFreres) const;
  // Asks the path (the current objects below AObjet, AObjet, and its owners
  // when AAvecProprietaires) from the root down; at the first refusal answers
  // false with nothing changed. Else makes the path current, firing
  // OnDesactivation on the objects left and OnActivation on those entered.
  static bool SelectionnerObjetAffichage(TObjetAffichage& AObjet, bool AAvecProprietaires,
                                         TContexteAffichage AContexte);

  // Colours of the tab bar: fill, tab background, accent, contrast.
  [[nodiscard]] virtual TColor CouleurRemplissage() const;
  [[nodiscard]] virtual TColor CouleurFondOnglet() const;
  [[nodiscard]] virtual TColor CouleurAccentuation() const;
  [[nodiscard]] virtual TColor CouleurContraste() const;
  // The bitmap shown when the object is listed as a menu item; nil.
  [[nodiscard]] virtual TBitmap* BitmapMenu() const;

 private:
  friend class TCollectionAffichage;
  friend class TSetupObjetAffichage;

  // Fires OnDesactivation on this object then down its current sub-objects.
  void Desactiver(TContexteAffichage AContexte);

  TDictionnaireObjetParClasse* FDictionnaireObjets = nullptr;
  TDictionnaireExtensions* FExtensions = nullptr;
  TStringList FChaines;
  TCollectionAffichage* FCollection = nullptr;
  String FID;
  bool FVisible = true;
  bool FActif = true;
  std::unique_ptr<TCollectionAffichage> FSousCollection;
};

// A work group: a display object with a colour set.
class TGroupeDeTravail : public TObjetAffichage {
  QL_CLASSE(TGroupeDeTravail, TObjetAffichage)

 public:
  TGroupeDeTravail(TCollectionAffichage* ACollection, const String& AID, const TJeuxCouleurs& AJeuCouleurs);

  [[nodiscard]] TColor CouleurRemplissage() const override { return FJeuCouleurs.CouleurFoncee; }
  [[nodiscard]] TColor CouleurFondOnglet() const override { return FJeuCouleurs.CouleurClaire; }
  [[nodiscard]] TColor CouleurAccentuation() const override { return FJeuCouleurs.CouleurFoncee; }
  [[nodiscard]] TColor CouleurContraste() const override { return FJeuCouleurs.CouleurClaire; }
  virtual void GetJeuCouleurs(TJeuxCouleurs& AJeuCouleurs) const { AJeuCouleurs = FJeuCouleurs; }

 private:
  TJeuxCouleurs FJeuCouleurs;
};

// Stores visibility and activity; both forced true under the library option
// AffichagesToujoursVisibles.
class TSetupObjetAffichage {
 public:
  static void SetActif(TObjetAffichage& AObjet, bool AActif);
  static void SetVisible(TObjetAffichage& AObjet, bool AVisible);
};

}  // namespace ql
