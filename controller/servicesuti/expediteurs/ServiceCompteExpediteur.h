// The remote services of the sender accounts: renaming and deleting an
// account, and its asynchronous twin, which rewrites an account whole.
// Accounts are made by the sender-information service when a user first
// sends under an address; deleting an account here leaves the information
// records that use it as they are. Every operation needs the session's
// IDroitBEE; addresses and recovery keys stay enciphered and no message
// names them.
//
//   CreerService<TServiceCompteExpediteur>(liste, base, netBase);
//   GetServiceBaseUTI<IServiceCompteExpediteur>(*base)->ModifierNom(compte, u"Service courrier");
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiCompteExpediteur;

class TServiceCompteExpediteur : public TImplemente<TServiceBaseUtilisateurs, IServiceCompteExpediteur> {
  QL_CLASSE(TServiceCompteExpediteur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The account's Nom becomes ANomExpediteur (obfuscated); refused as the
  // table refuses a change.
  void ModifierNom(uint32_t ANumeroCompteExpediteur, const String& ANomExpediteur) override;
  // Refused as the table refuses a deletion, or while an information record
  // uses the account.
  void Supprimer(uint32_t ANumeroCompteExpediteur) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiCompteExpediteur& Comptes() const;
};

class TServiceCompteExpediteurAsync : public TImplemente<TServiceBaseUtilisateurs, IServiceCompteExpediteurAsync> {
  QL_CLASSE(TServiceCompteExpediteurAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The account becomes ACompteExpediteur, keeping its stored Ident. A
  // missing account raises EExceptionArticleInexistant and nothing is
  // written.
  void ModifierAsync(uint32_t ANumeroCompteExpediteur, const TypeCompteExpediteur& ACompteExpediteur) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiCompteExpediteur& Comptes() const;
};

}  // namespace ql
