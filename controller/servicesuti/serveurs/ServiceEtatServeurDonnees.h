// The in-process service that moves a data server's record between its
// states (stopped, launched by a process, in service) and tells the
// product's subscribers of each change. Only the controller's own components
// call it (the loading service, the launch watcher, the administration
// services), inside the session of the call they serve: it offers no remote
// proxy and checks no right of its own.
//
//   GetServiceBaseUTI<IServiceEtatServeurDonnees>(*base)->ServeurDonneesArrete(numero, IDENT_CONNEXION_CONTROLEUR);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiServeurDonnees;
struct TypeServeurDonnees;

QL_RESOURCESTRING(ServiceEtatServeurDonnees_RS_EmetteurInconnu, u"Émetteur inconnu")
QL_RESOURCESTRING(ServiceEtatServeurDonnees_RS_MiseEnServiceServeurArrete,
                  u"Impossible de mettre en service un Serveur arrêté")
QL_RESOURCESTRING(ServiceEtatServeurDonnees_RS_InterlocuteursDifferents_SS, u"%s <> %s")

class TServiceEtatServeurDonnees : public TImplemente<TServiceBaseUtilisateurs, IServiceEtatServeurDonnees> {
  QL_CLASSE(TServiceEtatServeurDonnees, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Stopped and unused: nothing. Else refused ("Impossible d'arrêter ce
  // Serveur depuis ce poste !?!?!?") unless asked by the interlocutor that
  // uses it or with IDENT_CONNEXION_CONTROLEUR; then stopped and unused.
  void ServeurDonneesArrete(uint32_t ANumeroServeurDonnees, int32_t AIdentConnexion) override;
  // The caller must be a user who administers the server ("Émetteur
  // inconnu", EExceptionPublicationDroitsInsuffisants). Already launched:
  // nothing. Stopped: registered with the launch watcher, the station
  // recorded as the server's host. Then launched, used by the caller's
  // interlocutor.
  void ServeurDonneesLance(uint32_t ANumeroServeurDonnees, const String& ANomPosteHote,
                           const std::vector<String>& AAdressesIPLocales) override;
  // Stopped: refused. Used by another interlocutor:
  // EExceptionPublicationDroitsInsuffisants "caller <> user". Then in
  // service on the listen port APort (again when it already was).
  void ServeurDonneesEnService(uint32_t ANumeroServeurDonnees, uint16_t APort) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiServeurDonnees& Serveurs() const;
  // Writes the record and tells the subscribers.
  void Enregistrer(uint32_t ANumeroServeurDonnees, const TypeServeurDonnees& AServeur);
};

}  // namespace ql
