/*
 * Keeps personalisations in one owned list per declared class, the lists being held by the
 * underlying class dictionary. A class must be declared before objects of it can be added, since
 * the declaration creates its list. GetPUMultiple searches that list by name and, on request, has
 * the class's instantiator create what is missing, then adds it through AjouterPUMultiple. The
 * pointers it returns stay owned by the registry.
 */
#include "data/sessions/PersonnalisationUtilisateur.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

// ---- Personalisations

TPersonnalisationUtilisateur::TPersonnalisationUtilisateur(uint8_t AOption, int16_t ANombre1, int16_t ANombre2,
                                                           String ANom)
    : TImplemente(false), FNombre1(ANombre1), FNombre2(ANombre2), FNom(std::move(ANom)), FOption(AOption) {}

String TPersonnalisationUtilisateur::GetNom() const { return FNom.empty() ? ClassName() : FNom; }

void TPersonnalisationUtilisateur::Ecrire(TStream&) {}

bool TPersonnalisationUtilisateur::Lire(TStream&) { return false; }

// ---- Registry

// The personalisations of one multiple class, in insertion order.
struct TPersonnalisationsUtilisateur_::TListePUMultiple {
  std::vector<TObjetPossede<TPersonnalisationUtilisateur>> Objets;
};

TPersonnalisationsUtilisateur_::TPersonnalisationsUtilisateur_(TCleCreation) {}

// The dictionary frees the lists, and with them the personalisations.
TPersonnalisationsUtilisateur_::~TPersonnalisationsUtilisateur_() = default;

TPersonnalisationsUtilisateur_::TListePUMultiple* TPersonnalisationsUtilisateur_::ListeDe(TClasse AClassType) const {
  // Stays null when the class has no list; callers take null as "not declared". The cast back is
  // sound because DeclarerPUMultiple registers this very type.
  void* liste = nullptr;
  TryGet_(*AClassType->Type, liste);
  return static_cast<TListePUMultiple*>(liste);
}

void TPersonnalisationsUtilisateur_::DeclarerPUMultiple(TClasse AClassType, std::vector<String> AMasques,
                                                        IPtr<IInstanciateurPU> AInstanciateur) {
  // A second declaration must not replace the list, which would lose the personalisations already
  // in it.
  if (ListeDe(AClassType) == nullptr) {
    auto liste = std::make_unique<TListePUMultiple>();
    // The unique_ptr keeps the list until registration has returned, so an exception there does
    // not leak it.
    EnregistrerObjetPourClasse(*AClassType->Type, liste.get(), true);
    liste.release();  // the dictionary owns it now
  }
  // Appended even for a class declared before: GetInstanciateurPU relies on this order to find the
  // latest instantiator.
  FListePUM.push_back({AClassType, std::move(AMasques), std::move(AInstanciateur)});
}

void TPersonnalisationsUtilisateur_::AjouterPUMultiple(TObjetPossede<TPersonnalisationUtilisateur> AObjet) {
  // Tested first, because the list is chosen by the class the object itself reports.
  if (AObjet == nullptr) LeverArgumentNonValide();
  TListePUMultiple* liste = ListeDe(AObjet->ClassType());
  if (liste == nullptr) {
    throw Exception(ChargerChaineRessource(PersonnalisationUtilisateur_RS_DeclarationPrecoceObligatoire));
  }
  liste->Objets.push_back(std::move(AObjet));
}

TPersonnalisationUtilisateur* TPersonnalisationsUtilisateur_::GetPUMultiple(TClasse AClassType,
                                                                            const std::vector<String>& ANoms,
                                                                            bool AAccepterAbsent, bool ACreerSiAbsent) {
  // The parts {"Listes", "Notes"} give the name "Listes/Notes".
  String nom;
  for (std::size_t i = 0; i < ANoms.size(); ++i) {
    if (i > 0) nom += u'/';
    nom += ANoms[i];
  }
  TListePUMultiple* liste = ListeDe(AClassType);
  // Comes before both flags are looked at: an undeclared class gives nil even when absence is not
  // accepted.
  if (liste == nullptr) return nullptr;
  for (const TObjetPossede<TPersonnalisationUtilisateur>& objet : liste->Objets) {
    // Compares with GetNom, so an object built with an empty name is found under its class name.
    if (objet->GetNom() == nom) return objet.get();
  }
  if (ACreerSiAbsent) {
    // A class declared without instantiator creates nothing, nor one whose
    // instantiator gives an object of another class (it would not be found
    // under this class): the absence is then handled as without creation.
    const IPtr<IInstanciateurPU> instanciateur = GetInstanciateurPU(AClassType);
    TObjetPossede<TPersonnalisationUtilisateur> objet;
    if (instanciateur != nullptr) objet = instanciateur->Instancier(nom);
    if (objet != nullptr && objet->ClassType() == AClassType) {
      // Defaults are set before the object is listed; if this raises, the registry is left
      // unchanged.
      objet->Initialiser();
      // Taken before the move, which hands ownership to the list.
      TPersonnalisationUtilisateur* cree = objet.get();
      AjouterPUMultiple(std::move(objet));
      return cree;
    }
  }
  if (AAccepterAbsent) return nullptr;
  throw Exception(Format(PersonnalisationUtilisateur_RS_ObjetIntrouvable, AClassType->ClassName(), nom));
}

IPtr<IInstanciateurPU> TPersonnalisationsUtilisateur_::GetInstanciateurPU(TClasse AClassType) const {
  IPtr<IInstanciateurPU> instanciateur;
  for (const TypeInfosPUMultiple& infos : FListePUM) {
    // No early exit: a later declaration of the same class overrides the earlier one, even with a
    // nil instantiator.
    if (infos.ClassType == AClassType) instanciateur = infos.Instanciateur;
  }
  return instanciateur;
}

}  // namespace ql
