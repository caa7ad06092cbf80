// The controller's update-service client, over its low-level client. For
// now it keeps the start-up sequence's shape: Demarrer starts the low-level
// client's connection, MettreAJourPrincipal answers whether an update is
// being applied (false unless a test says otherwise) and Arreter stops it;
// it records those calls in order. The update decisions come with the link
// to the update service.
#pragma once

#include <string>
#include <vector>

#include "controller/journaux/JournalAppels.h"
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TClientSvcMajNonGraphiquePrincipal : public TImplemente<TObjetInterfacable, IClientSvcMajPrincipal> {
  QL_CLASSE(TClientSvcMajNonGraphiquePrincipal, TObjetInterfacable)

 public:
  explicit TClientSvcMajNonGraphiquePrincipal(IPtr<TClientBasNiveauSvcMaj> AClientBasNiveau);

  // Starts the connection to the update service.
  void Demarrer() override;
  // Stops the connection.
  void Arreter() override;
  bool ServiceTelechargementAccessible() override { return FClientBasNiveau->ServiceTelechargementAccessible(); }
  void AttendreConnexion() override { FClientBasNiveau->AttendreConnexion(); }
  // Decides nothing yet: whether the update service has stopped the program.
  bool MettreAJour() override { return FClientBasNiveau->GetArretPourMajDemande(); }
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClientBasNiveau->AjouterAbonne(AAbonne); }
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClientBasNiveau->EnleverAbonne(AAbonne); }
  bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override {
    return FClientBasNiveau->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
  }
  bool MettreAJourPrincipal(bool ADemarrage) override;

  bool EstConnecte() override { return FClientBasNiveau->EstConnecte(); }
  TypeParamClientSvcMaj GetParam() override { return FClientBasNiveau->GetParam(); }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { FClientBasNiveau->SetParam(AParam); }
  IPtr<IInformationApplication> GetInformationApplication() override {
    return FClientBasNiveau->GetInformationApplication();
  }
  TypeVersion GetMeilleureVersion() override { return FClientBasNiveau->GetMeilleureVersion(); }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FClientBasNiveau->SetMeilleureVersion(AVersion); }
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return FClientBasNiveau; }

  // What MettreAJourPrincipal answers.
  void SetMiseAJourEnCours(bool AEnCours) { FMiseAJourEnCours = AEnCours; }
  // "Demarrer", "MettreAJourPrincipal(1)", "Arreter"... in the order called.
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  const IPtr<TClientBasNiveauSvcMaj> FClientBasNiveau;
  bool FMiseAJourEnCours = false;
  TJournalAppels FAppels{"ClientSvcMaj"};
};

}  // namespace ql
