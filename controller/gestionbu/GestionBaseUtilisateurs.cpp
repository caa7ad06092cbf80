#include "controller/gestionbu/GestionBaseUtilisateurs.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/systeme/QLPath.h"

namespace ql {

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation)
    : TImplemente(true), FInstanciateur(std::move(AInstanciateur)), FOptionCreation(AOptionCreation) {}

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IInstanciateurBase> AInstanciateur,
                                                   IPtr<IGestionGlobaleEvenements> AEvenements,
                                                   IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                                   const IPtr<IDossierSpecial>& ADossiers, StringView AFichier,
                                                   bool AOption)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FInstanciateur(std::move(AInstanciateur)),
      FEvenements(std::move(AEvenements)),
      FNotifieurEvents(std::move(ANotifieurEvents)),
      FOptionCreation(AOption ? 1u : 0u) {
  if (ADossiers && !AFichier.empty()) FCheminFichier = TPath::Make(ADossiers->GetDossierDonnees(), AFichier);
}

TGestionBaseUtilisateurs::~TGestionBaseUtilisateurs() {
  try {
    Fermer();
  } catch (...) {
    // A copy whose controller cannot be told is let go all the same.
  }
}

IPtr<TNetBase> TGestionBaseUtilisateurs::InstancierBase(int32_t AGenre) {
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  if (AGenre == 0) Fermer();
  FInstanciateur->InstancierBase(AGenre, base, netBase);
  if (AGenre == 0) {
    FNetBase = netBase;
    FBaseAnnexeInstanciee = false;
  } else if (AGenre == 1) {
    FBaseAnnexeInstanciee = true;
  }
  return netBase;
}

void TGestionBaseUtilisateurs::Ouvrir() {
  if (!FNetBase) InstancierBase(0);
  FNetBase->LireBase();
}

int32_t TGestionBaseUtilisateurs::OuvrirFichier(bool, bool, bool) {
  if (FResultatOuverture) return *FResultatOuverture;
  if (FCheminFichier.empty()) return 0;
  try {
    Ouvrir();
  } catch (const Exception&) {
    return 3;
  }
  return 4;
}

void TGestionBaseUtilisateurs::Fermer() {
  if (!FNetBase) return;
  const IPtr<TNetBase> netBase = std::move(FNetBase);
  FNetBase = nullptr;
  if (netBase->GetBase()->GetOuverte()) netBase->Fermer();
}

TBaseXiUTI* TGestionBaseUtilisateurs::GetBase() {
  return FNetBase ? dynamic_cast<TBaseXiUTI*>(FNetBase->GetBase()) : nullptr;
}

}  // namespace ql
