// The controller's update-service client. For now it keeps the start-up
// sequence's shape: Demarrer starts its connection, MettreAJourPrincipal
// answers whether an update is being applied (false unless a test says
// otherwise) and Arreter stops it; it records those calls in order. The
// update decisions and the link to the update service come with the
// low-level client.
#pragma once

#include <string>
#include <vector>

#include "framework/application/I_ClientSvcMaj.h"
#include "framework/base/Classe.h"
#include "controller/JournalAppels.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TClientSvcMajNonGraphiquePrincipal : public TImplemente<TObjetInterfacable, IClientSvcMajPrincipal> {
  QL_CLASSE(TClientSvcMajNonGraphiquePrincipal, TObjetInterfacable)

 public:
  explicit TClientSvcMajNonGraphiquePrincipal(IPtr<IInformationApplication> AInformation);

  // Starts the connection to the update service.
  void Demarrer();
  // Stops the connection.
  void Arreter();
  bool MettreAJourPrincipal(bool ADemarrage) override;

  bool EstConnecte() override { return FConnecte; }
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { FParam = AParam; }
  IPtr<IInformationApplication> GetInformationApplication() override { return FInformation; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FMeilleureVersion = AVersion; }
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }

  // What MettreAJourPrincipal answers.
  void SetMiseAJourEnCours(bool AEnCours) { FMiseAJourEnCours = AEnCours; }
  // "Demarrer", "MettreAJourPrincipal(1)", "Arreter"... in the order called.
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  IPtr<IInformationApplication> FInformation;
  TypeParamClientSvcMaj FParam;
  TypeVersion FMeilleureVersion;
  bool FConnecte = false;
  bool FMiseAJourEnCours = false;
  TJournalAppels FAppels{"ClientSvcMaj"};
};

}  // namespace ql
