#include "controller/administration/GestionAdministrationADistance.h"

#include "framework/base/Exception.h"
#include "framework/traces/TraceSimple.h"
#include "platform/systeme/Processus.h"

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

TPersistanceInfosServeursAdministres& TGestionAdministrationADistance::ListeServeursAdministres() {
  if (!FListeServeurs)
    FListeServeurs = std::make_unique<TPersistanceInfosServeursAdministres>(FInformation, FDossierSpecial, FIDComposant);
  return *FListeServeurs;
}

void TGestionAdministrationADistance::MettreAJourVersionInstallation(const String& AExecutable,
                                                                     const TypeVersion& AVersion) {
  ListeServeursAdministres().MettreAJourVersionInstallation(AExecutable, AVersion);
}

TypeInfosServeurAdministre TGestionAdministrationADistance::InfosServeurCourant() {
  TypeInfosServeurAdministre infos;
  if (FParametresServicesNT) {
    infos.IdentifiantServiceWindows = FParametresServicesNT->GetIdentifiant();
    infos.Nom = FParametresServicesNT->GetTitre();
    infos.Descriptif = FParametresServicesNT->GetDescription();
  }
  infos.CheminCompletExe = Utf8VersString(platform::CheminExecutable());
  infos.Version = FInformation->GetVersion();
  infos.Plateforme = FInformation->Plateforme();
  infos.PaysDistribution = FInformation->Pays();
  return infos;
}

void TGestionAdministrationADistance::Activer(int32_t AOptions) {
  FAppels.Noter("Activer(" + std::to_string(AOptions) + ")");
  if ((AOptions & kActivationInscription) == 0) return;
  try {
    TypeVersion ancienneVersion;
    // False: the list already held this controller as it is.
    static_cast<void>(ListeServeursAdministres().AjouterInfosServeur(InfosServeurCourant(), ancienneVersion));
  } catch (const Exception& e) {
    TracerDebug(GestionAdministrationADistance_RS_EchecInscription_S, e.Message());
  }
}

}  // namespace ql
