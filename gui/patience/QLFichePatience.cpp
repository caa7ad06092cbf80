/*
 * Maps identifiers to wait windows and forwards the calls made on a progress to the right one. An
 * identifier is held either in FMeres, once its window exists, or in FDifferees, as a record of
 * settings; Afficher moves it from the second to the first and replays the record on the new
 * window. The setters go through SurMereOuInfo, which picks whichever of the two is there. The
 * factory deletes its windows itself, and a window's destructor calls back Retirer, so both sides
 * must agree on when a map entry goes.
 */
#include "gui/patience/QLFichePatience.h"

#include <utility>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/patience/QLMerePatience.h"

namespace ql {

TypeInfoCreationDiffereeMerePatience TypeInfoCreationDiffereeMerePatience::Create(TQLPatienceOptions AOptions,
                                                                                 const String& ACaption) {
  TypeInfoCreationDiffereeMerePatience info;
  // The owner is chosen before Desactiver runs, while the other windows are still as the user left
  // them.
  info.ProprietaireInit = GetProprietaireDialogue();
  info.Options = AOptions;
  info.Caption = ACaption;
  info.DesactivateurFenetres = CreerDesactivateurFenetres();
  // Disabling starts here, not when the window shows. The window later receives this deactivator
  // already active, and so does not disable the others again on its first display.
  info.DesactivateurFenetres->Desactiver();
  return info;
}

QWidget* TypeInfoCreationDiffereeMerePatience::Proprietaire() const {
  // The QPointer turns null if the owner was destroyed while the record waited, so the test covers
  // both a deleted and a hidden owner.
  if (ProprietaireInit && ProprietaireInit->isVisible()) return ProprietaireInit.data();
  return GetProprietaireDialogue();
}

TFabriqueMerePatience::TFabriqueMerePatience(bool ADiffere) : TImplemente(true), FDiffere(ADiffere) {}

TFabriqueMerePatience::~TFabriqueMerePatience() {
  std::unordered_map<TGUID, TQLMerePatience*> meres;
  // The map is emptied before the deletions because each window's destructor calls Retirer, which
  // erases from FMeres. Erasing from the map being walked would invalidate the loop's iterator.
  meres.swap(FMeres);
  for (auto& [identifiant, mere] : meres) delete mere;
}

TQLMerePatience* TFabriqueMerePatience::Mere(const TGUID& AIdentifiant) const {
  const auto it = FMeres.find(AIdentifiant);
  return it != FMeres.end() ? it->second : nullptr;
}

void TFabriqueMerePatience::Instancier(const TGUID& AIdentifiant, TQLPatienceOptions AOptions,
                                       const String& ACaption) {
  // An identifier used again replaces its window or record. Without this, emplace would keep the
  // old record, and the assignment below would lose the pointer to the old window.
  if (FMeres.contains(AIdentifiant) || FDifferees.contains(AIdentifiant)) Liberer(AIdentifiant);
  if (FDiffere) {
    FDifferees.emplace(AIdentifiant, TypeInfoCreationDiffereeMerePatience::Create(AOptions, ACaption));
    return;
  }
  // The null deactivator tells the window to make its own and to disable the others only when it
  // shows.
  FMeres[AIdentifiant] =
      CreerFiche<TQLMerePatience>(GetProprietaireDialogue(), nullptr, this, AIdentifiant, &ACaption, AOptions);
}

void TFabriqueMerePatience::Liberer(const TGUID& AIdentifiant) {
  if (TQLMerePatience* mere = Mere(AIdentifiant)) {
    // Erased before the deletion, so that the map does not hold a pointer to a window being
    // destroyed; the Retirer call from the destructor then finds nothing.
    FMeres.erase(AIdentifiant);
    delete mere;
    return;
  }
  // Its deactivator goes with it: the other windows come back.
  FDifferees.erase(AIdentifiant);
}

void TFabriqueMerePatience::Afficher(const TGUID& AIdentifiant) {
  if (TQLMerePatience* mere = Mere(AIdentifiant)) {
    mere->Afficher();
    return;
  }
  const auto it = FDifferees.find(AIdentifiant);
  if (it == FDifferees.end()) return;
  // The record is moved out and erased before the window is made, so the identifier is no longer
  // pending while creation runs.
  const TypeInfoCreationDiffereeMerePatience info = std::move(it->second);
  FDifferees.erase(it);
  auto* mere = CreerFiche<TQLMerePatience>(info.Proprietaire(), info.DesactivateurFenetres, this, AIdentifiant,
                                           &info.Caption, info.Options);
  FMeres[AIdentifiant] = mere;
  // Only the settings marked as changed are replayed; the others keep the defaults the window gave
  // itself. The order matters: when counting up, SetValeurMin sets the value to the minimum, and
  // when counting down SetValeurMax sets it to the maximum. With a minimum of 10 and a value of
  // 40, setting the value last leaves 40, while setting it first would end at 10.
  if (info.ChangeTitreModifie) mere->SetTexteTitre(info.ChangeTitre);
  if (info.TexteInfoModifie) mere->SetTexteInfo(info.TexteInfo);
  if (info.ValeurMinModifiee) mere->SetValeurMin(info.ValeurMin);
  if (info.ValeurMaxModifiee) mere->SetValeurMax(info.ValeurMax);
  if (info.ValeurModifiee) mere->SetValeur(info.Valeur);
  mere->Afficher();
}

void TFabriqueMerePatience::Masquer(const TGUID& AIdentifiant) {
  // A pending record is left as it is, its deactivator included.
  if (TQLMerePatience* mere = Mere(AIdentifiant)) mere->Masquer();
}

// An identifier found in neither map is ignored. The window is looked up first, and the record is
// changed in place, to be read by Afficher.
template <class TSurMere, class TSurInfo>
void TFabriqueMerePatience::SurMereOuInfo(const TGUID& AIdentifiant, TSurMere ASurMere, TSurInfo ASurInfo) {
  if (TQLMerePatience* mere = Mere(AIdentifiant)) {
    ASurMere(*mere);
  } else if (auto it = FDifferees.find(AIdentifiant); it != FDifferees.end()) {
    ASurInfo(it->second);
  }
}

void TFabriqueMerePatience::SetChangeTitre(const TGUID& AIdentifiant, const String& ATexte) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetTexteTitre(ATexte); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) {
        AInfo.ChangeTitre = ATexte;
        // The flag is what makes Afficher replay the text, so that an empty title set on purpose
        // differs from one that was not set.
        AInfo.ChangeTitreModifie = true;
      });
}

void TFabriqueMerePatience::SetTexteInfo(const TGUID& AIdentifiant, const String& ATexte) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetTexteInfo(ATexte); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) {
        AInfo.TexteInfo = ATexte;
        AInfo.TexteInfoModifie = true;
      });
}

void TFabriqueMerePatience::SetValeur(const TGUID& AIdentifiant, int32_t AValeur) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetValeur(AValeur); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) {
        AInfo.Valeur = AValeur;
        // The flag separates a requested 0 from the field's initial 0.
        AInfo.ValeurModifiee = true;
      });
}

void TFabriqueMerePatience::SetValeurMin(const TGUID& AIdentifiant, int32_t AValeurMin) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetValeurMin(AValeurMin); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) {
        AInfo.ValeurMin = AValeurMin;
        AInfo.ValeurMinModifiee = true;
      });
}

void TFabriqueMerePatience::SetValeurMax(const TGUID& AIdentifiant, int32_t AValeurMax) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetValeurMax(AValeurMax); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) {
        AInfo.ValeurMax = AValeurMax;
        AInfo.ValeurMaxModifiee = true;
      });
}

void TFabriqueMerePatience::SetOptions(const TGUID& AIdentifiant, TQLPatienceOptions AOptions) {
  SurMereOuInfo(
      AIdentifiant, [&](TQLMerePatience& AMere) { AMere.SetOptions(AOptions); },
      [&](TypeInfoCreationDiffereeMerePatience& AInfo) { AInfo.Options = AOptions; });
}

bool TFabriqueMerePatience::Interruption(const TGUID& AIdentifiant) {
  TQLMerePatience* mere = Mere(AIdentifiant);
  // A pending record counts as no window. With a window, EstInterrompu may process the
  // application's messages first, so other handlers can run during this call.
  return mere == nullptr || mere->EstInterrompu();
}

void TFabriqueMerePatience::NettoyerInterruption(const TGUID& AIdentifiant) {
  (void)NettoyerInterruptionFenetre(AIdentifiant);
}

bool TFabriqueMerePatience::NettoyerInterruptionFenetre(const TGUID& AIdentifiant) {
  TQLMerePatience* mere = Mere(AIdentifiant);
  if (mere == nullptr) return false;
  mere->NettoyerInterruption();
  return true;
}

TRect TFabriqueMerePatience::GetScreenRect(const TGUID& AIdentifiant) {
  TQLMerePatience* mere = Mere(AIdentifiant);
  if (mere == nullptr) return TRect{};
  // A window's bounds are on the screen already, its frame included.
  return mere->isWindow() ? RectDepuisQt(mere->frameGeometry()) : GetRectEcran(mere);
}

// Forgets the pointer without deleting it: the caller is the window's own destructor.
void TFabriqueMerePatience::Retirer(const TGUID& AIdentifiant) { FMeres.erase(AIdentifiant); }

IPtr<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere, IPtr<IHorlogeTicks> AHorloge) {
  return CreerFabriqueProgression(Creer<TFabriqueMerePatience>(ADiffere), std::move(AHorloge));
}

IPtr<IProgression> CreerProgressionPatience(TQLPatienceOptions AOptions, const String& ACaption) {
  // The false makes the window exist as soon as its identifier is instantiated, instead of at its
  // first display.
  return CreerFabriqueProgressionPatience(false)->CreerProgression(AOptions, ACaption);
}

}  // namespace ql
