// The sending identities of data servers: the user accounts a data server
// declares to the controller (an identifier, a name, the server), under
// which it sends mail. Both operations need the right to use the sent-mail
// base (IDroitBEE). Deleting an identity first deletes the sender
// information recorded for it, through the sender-information service of
// the base; nothing is opened as a transaction here, so a caller that needs
// all or nothing opens one around the call. The twin deletes without making
// its caller wait.
//
//   service->Creer(identifiant, u"Secrétariat", serveur, numero);
//   service->Supprimer(numero);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiUtilisateurServeurDonnees;

class TServiceUtilisateurServeurDonnees
    : public TImplemente<TServiceBaseUtilisateurs, IServiceUtilisateurServeurDonnees> {
  QL_CLASSE(TServiceUtilisateurServeurDonnees, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Nothing is validated beyond the table's own checks.
  void Creer(const TGUID& AIdentifiant, const String& ANom, uint32_t ANumeroServeurDonnees,
             uint32_t& ANumeroCree) override;
  void Supprimer(uint32_t ANumero) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiUtilisateurServeurDonnees& Identites() const;
};

class TServiceUtilisateurServeurDonneesAsync
    : public TImplemente<TServiceBaseUtilisateurs, IServiceUtilisateurServeurDonneesAsync> {
  QL_CLASSE(TServiceUtilisateurServeurDonneesAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Checks IDroitBEE, then calls Supprimer of the synchronous service.
  void Supprimer(uint32_t ANumero) override;

 protected:
  void DeclarerProxies() override;
};

}  // namespace ql
