// The in-process service that moves a secondary server's record between its
// states (stopped, launched by a process, in service) and tells the
// product's subscribers of each change. Only the controller's own components
// call it, inside the session of the call they serve: it offers no remote
// proxy and checks no right of its own.
//
//   GetServiceBaseUTI<IServiceEtatServeurSecondaire>(*base)->ServeurSecondaireEnService(numero, 0);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiServeurSecondaire;
struct TypeServeurSecondaire;

class TServiceEtatServeurSecondaire : public TImplemente<TServiceBaseUtilisateurs, IServiceEtatServeurSecondaire> {
  QL_CLASSE(TServiceEtatServeurSecondaire, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // As a data server's stop.
  void ServeurSecondaireArrete(uint32_t ANumeroServeurSecondaire, int32_t AIdentConnexion) override;
  // Without ADepuisServeurLicences the caller must be a user ("Émetteur
  // inconnu"). Stopped: refused with ADepuisServeurLicences or when the
  // caller does not administer the server's data server
  // (EExceptionPublicationDroitsInsuffisants), else registered with the
  // launch watcher and the station recorded as host. Already launched:
  // nothing. Then launched, used by the caller's interlocutor.
  void ServeurSecondaireLance(uint32_t ANumeroServeurSecondaire, bool ADepuisServeurLicences,
                              const String& ANomPosteHote, const std::vector<String>& AAdressesIPLocales) override;
  // Only a launched server, by the interlocutor that uses it; AIdentConnexion
  // is not used.
  void ServeurSecondaireEnService(uint32_t ANumeroServeurSecondaire, int32_t AIdentConnexion) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiServeurSecondaire& Serveurs() const;
  void Enregistrer(uint32_t ANumeroServeurSecondaire, const TypeServeurSecondaire& AServeur);
};

}  // namespace ql
