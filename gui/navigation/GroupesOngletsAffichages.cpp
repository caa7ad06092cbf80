/*
 * Keeps a tree of display objects in which each collection owns its objects and may point at one
 * of them as current, while objects point back to their collection without owning it. Proprietaire
 * climbs through that back pointer and the collection's owner; Desactiver and
 * SelectionnerObjetAffichage go down through the current pointers. Update recomputes the visible
 * and active flags from callbacks and replaces a current object that became unavailable, whereas
 * SelectionnerObjetAffichage moves the pointers only once the whole path agrees. Flag changes go
 * through TSetupObjetAffichage, where a library option can force them to true.
 */
#include "gui/navigation/GroupesOngletsAffichages.h"

#include <algorithm>

#include "framework/base/Comparaisons.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

// TColor holds blue in the high byte and red in the low one: 0x00E47501 is red 01, green 75, blue
// E4.
constexpr TColor kCouleurAccentuationDefaut = 0x00E47501;  // #0175E4

bool ToujoursVisibles() { return OptionsLibrairies().AffichagesToujoursVisibles; }

}  // namespace

// ---- TCollectionAffichage ----

TCollectionAffichage::TCollectionAffichage(TObjetAffichage* AOwner) : FOwner(AOwner) {}

TCollectionAffichage::~TCollectionAffichage() {
  // Cleared first so that the pointer does not outlast the object it designates.
  FObjetAffichageCourant = nullptr;
  FList.clear();
}

void TCollectionAffichage::AffecterDictionnaires(TDictionnaireObjetParClasse* AObjets,
                                                 TDictionnaireExtensions* AExtensions) {
  // Ajouter copies these pointers into the objects it takes, so set them before adding objects
  // that need them.
  FDictionnaireObjets = AObjets;
  FExtensions = AExtensions;
}

int32_t TCollectionAffichage::Ajouter(TObjetAffichage* AObjet) {
  // A null object also gives -1.
  if (AObjet == nullptr || GetItemFromID(AObjet->FID) != nullptr) return -1;
  FList.emplace_back(AObjet);
  AObjet->FCollection = this;
  AObjet->FDictionnaireObjets = FDictionnaireObjets;
  AObjet->FExtensions = FExtensions;
  return Nombre() - 1;
}

TObjetAffichage* TCollectionAffichage::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Nombre()) return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

TObjetAffichage* TCollectionAffichage::GetItemFromID(StringView AID) const {
  for (const auto& objet : FList) {
    if (MemeTexte(objet->FID, AID)) return objet.get();
  }
  return nullptr;
}

int32_t TCollectionAffichage::IndexOf(const TObjetAffichage* AObjet) const {
  for (size_t i = 0; i < FList.size(); ++i) {
    if (FList[i].get() == AObjet) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TCollectionAffichage::NombreVisibles() const {
  // Counts visible objects even when inactive, so an inactive sub-tab still keeps its owner shown
  // in Update.
  return static_cast<int32_t>(std::count_if(FList.begin(), FList.end(), [](const auto& o) { return o->FVisible; }));
}

void TCollectionAffichage::Update(TContexteAffichage AContexte, TypeChangementsUpdateCollectionAffichage& AChangements) {
  AChangements = {};
  for (const auto& possede : FList) {
    TObjetAffichage& objet = *possede;
    // Visibility starts from true, not from FVisible: an object hidden by an earlier refresh comes
    // back unless its callback or its sub-tabs hide it again.
    TypeEtatObjetAffichage etat{true, objet.FActif, false};
    // The callback writes the texts straight into the object, so copies are needed to detect a
    // change.
    const String libelle = objet.FLibelle;
    const String libelleCourt = objet.FLibelleCourt;
    const String hint = objet.FHint;
    if (objet.OnMiseAJour) {
      objet.OnMiseAJour(AContexte, objet, etat);
      if (ToujoursVisibles()) {
        etat.Visible = true;
        etat.Actif = true;
      }
    }
    if (objet.FLibelle != libelle || objet.FLibelleCourt != libelleCourt || objet.FHint != hint) {
      AChangements.Ajouter(CUCA_Libelles);
    }
    TCollectionAffichage* sous = objet.FSousCollection.get();
    // The children of a hidden or inactive object are not refreshed and keep their flags.
    if (sous != nullptr && sous->Nombre() > 0 && etat.Visible && etat.Actif) {
      TypeChangementsUpdateCollectionAffichage changementsSous;
      sous->Update(AContexte, changementsSous);
      AChangements.Ajouter(changementsSous);
      // Overrides the callback's answer: with three sub-tabs all hidden the count is 0 and the
      // owner is hidden too.
      etat.Visible = sous->NombreVisibles() > 0;
    }
    if (etat.Visible != objet.FVisible || etat.Actif != objet.FActif || etat.Force) {
      AChangements.Ajouter(CUCA_Structure);
      TSetupObjetAffichage::SetVisible(objet, etat.Visible);
      TSetupObjetAffichage::SetActif(objet, etat.Actif);
    }
  }
  TObjetAffichage* courant = FObjetAffichageCourant;
  // The pointer is assigned directly, without firing OnActivation or OnDesactivation. When no
  // sibling is available the current object stays.
  if (AChangements.Structure && courant != nullptr && !(courant->FVisible && courant->FActif)) {
    if (TObjetAffichage* suivant = courant->ObjetSuivantDisponible(true)) FObjetAffichageCourant = suivant;
  }
}

// ---- TObjetAffichage ----

TObjetAffichage::TObjetAffichage(TCollectionAffichage* ACollection, const String& AID)
    : TObjetInterfacable(false), FID(AID) {
  if (ACollection != nullptr) ACollection->Ajouter(this);
}

TObjetAffichage::~TObjetAffichage() = default;

int32_t TObjetAffichage::Position() const { return FCollection == nullptr ? -1 : FCollection->IndexOf(this); }

bool TObjetAffichage::EstCourant() const {
  return FCollection != nullptr && FCollection->ObjetAffichageCourant() == this;
}

TObjetAffichage* TObjetAffichage::Proprietaire() const {
  return FCollection == nullptr ? nullptr : FCollection->Owner();
}

void TObjetAffichage::SetSousCollection(std::unique_ptr<TCollectionAffichage> ACollection) {
  // Frees any previous sub-collection with its objects. ACollection must have been built with this
  // object as AOwner, since nothing here sets it and Proprietaire depends on it.
  FSousCollection = std::move(ACollection);
  if (FSousCollection) FSousCollection->AffecterDictionnaires(FDictionnaireObjets, FExtensions);
}

bool TObjetAffichage::EstDisponible() const {
  for (const TObjetAffichage* objet = this; objet != nullptr; objet = objet->Proprietaire()) {
    if (!objet->FActif || !objet->FVisible) return false;
  }
  return true;
}

// Takes the first available sibling in list order, not the one after this object. If a1 is alone
// under A, and A and B are available at the root, the search from a1 finds no sibling, moves up to
// A and answers B; with ASeulementFreres it answers nil.
TObjetAffichage* TObjetAffichage::ObjetSuivantDisponible(bool ASeulementFreres) const {
  // Bounded by the depth of the tree: each step goes one owner up.
  const TObjetAffichage* depart = this;
  bool seulementFreres = ASeulementFreres;
  while (depart != nullptr) {
    TObjetAffichage* frere = nullptr;
    if (depart->FCollection != nullptr) {
      for (int32_t i = 0; i < depart->FCollection->Nombre() && frere == nullptr; ++i) {
        TObjetAffichage* objet = depart->FCollection->GetItem(i);
        if (objet != depart && objet->FActif && objet->FVisible) frere = objet;
      }
    }
    TObjetAffichage* proprietaire = depart->Proprietaire();
    // Comes before the owner's check: a search among siblings only ignores whether the owner is
    // available.
    if (proprietaire == nullptr || seulementFreres) return frere;
    if (!proprietaire->EstDisponible()) return nullptr;
    if (frere != nullptr) return frere;
    depart = proprietaire;
    seulementFreres = false;
  }
  return nullptr;
}

void TObjetAffichage::Desactiver(TContexteAffichage AContexte) {
  for (TObjetAffichage* objet = this; objet != nullptr;) {
    if (objet->OnDesactivation) objet->OnDesactivation(*objet, AContexte);
    objet = objet->FSousCollection ? objet->FSousCollection->ObjetAffichageCourant() : nullptr;
  }
}

bool TObjetAffichage::SelectionnerObjetAffichage(TObjetAffichage& AObjet, bool AAvecProprietaires,
                                                 TContexteAffichage AContexte) {
  // The path from the root down to the deepest current object under AObjet.
  std::vector<TObjetAffichage*> chemin;
  if (AAvecProprietaires) {
    for (TObjetAffichage* p = AObjet.Proprietaire(); p != nullptr; p = p->Proprietaire()) chemin.push_back(p);
    std::reverse(chemin.begin(), chemin.end());
  }
  chemin.push_back(&AObjet);
  // With AObjet = B under A, and C current under B, the path is A, B, C, or B, C without the
  // owners.
  for (TObjetAffichage* o = &AObjet; o->FSousCollection && o->FSousCollection->ObjetAffichageCourant() != nullptr;) {
    o = o->FSousCollection->ObjetAffichageCourant();
    chemin.push_back(o);
  }
  // A separate pass, so that a late refusal comes before any pointer has moved or any activation
  // event has fired.
  for (TObjetAffichage* objet : chemin) {
    if (!objet->OnDemandeActivation) continue;
    bool accepte = true;
    objet->OnDemandeActivation(*objet, AContexte, accepte);
    if (!accepte) return false;
  }
  for (TObjetAffichage* objet : chemin) {
    TCollectionAffichage* collection = objet->FCollection;
    if (collection == nullptr) continue;
    // The old object's OnDesactivation runs while it is still current; the pointer then moves
    // before OnActivation, which therefore sees the new one.
    if (TObjetAffichage* ancien = collection->ObjetAffichageCourant()) ancien->Desactiver(AContexte);
    collection->SetObjetAffichageCourant(objet);
    // The last argument is true just for AObjet, not for the owners or sub-objects entered with
    // it.
    if (objet->OnActivation) objet->OnActivation(*objet, AContexte, objet == &AObjet);
  }
  return true;
}

TColor TObjetAffichage::CouleurRemplissage() const { return clRed; }
TColor TObjetAffichage::CouleurFondOnglet() const { return clBtnFace; }
TColor TObjetAffichage::CouleurAccentuation() const { return kCouleurAccentuationDefaut; }
TColor TObjetAffichage::CouleurContraste() const { return clBlack; }
TBitmap* TObjetAffichage::BitmapMenu() const { return nullptr; }

// ---- TGroupeDeTravail ----

TGroupeDeTravail::TGroupeDeTravail(TCollectionAffichage* ACollection, const String& AID,
                                   const TJeuxCouleurs& AJeuCouleurs)
    : TObjetAffichage(nullptr, AID), FJeuCouleurs(AJeuCouleurs) {
  // The base was given no collection, so the group joins only here, once its colour set is built.
  if (ACollection != nullptr) ACollection->Ajouter(this);
}

// ---- TSetupObjetAffichage ----

void TSetupObjetAffichage::SetActif(TObjetAffichage& AObjet, bool AActif) {
  // With the option on, false is stored as true, so read the flag back rather than rely on the
  // argument.
  AObjet.FActif = AActif || ToujoursVisibles();
}

void TSetupObjetAffichage::SetVisible(TObjetAffichage& AObjet, bool AVisible) {
  AObjet.FVisible = AVisible || ToujoursVisibles();
}

}  // namespace ql
