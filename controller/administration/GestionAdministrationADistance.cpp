#include "controller/administration/GestionAdministrationADistance.h"

#include "framework/configuration/XMLUtils.h"

namespace ql {

TGestionAdministrationADistance::TGestionAdministrationADistance(
    IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente, IPtr<IContexteExecution> AContexteExecution,
    IPtr<IDossierSpecial> ADossierSpecial, IPtr<IPersistanceParametresApplicatif> APersistance,
    IPtr<IParametresServicesNT> AParametresServicesNT, String AIDComposant, IPtr<ISessionsClientsHttp> ASessionsHttp,
    IPtr<IRefJsonObject> AInfoProtection)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FAttente(std::move(AAttente)),
      FContexteExecution(std::move(AContexteExecution)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FPersistance(std::move(APersistance)),
      FParametresServicesNT(std::move(AParametresServicesNT)),
      FIDComposant(std::move(AIDComposant)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FInfoProtection(std::move(AInfoProtection)) {}

void TGestionAdministrationADistance::EnregistrerVersionInstallee(const String& AExecutable,
                                                                  const TypeVersion& AVersion) {
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, 0, false);
  TXMLUtils::AffecterAttribut(noeud, FIDComposant, AVersion.EnChaine());
  TXMLUtils::AffecterAttribut(noeud, FIDComposant + kSuffixeExecutable, AExecutable);
  // A refused write is told to the change handler.
  static_cast<void>(FPersistance->EcrireFichier());
}

bool TGestionAdministrationADistance::LireVersionInstallee(String& AExecutable, TypeVersion& AVersion) {
  FPersistance->LireFichier();
  const TNoeudDOM noeud = TXMLUtils::SelectionnerNoeud(FPersistance->GetNodeRoot(), kNoeud);
  if (!noeud || !TypeVersion::TryDepuisChaine(TXMLUtils::ValeurAttribut(noeud, FIDComposant), AVersion)) return false;
  AExecutable = TXMLUtils::ValeurAttribut(noeud, FIDComposant + kSuffixeExecutable);
  return true;
}

}  // namespace ql
