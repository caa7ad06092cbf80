// The remote services of the sender information: the records that tie a
// user (of the user base, or one a data server declares) on one data server
// to a sender account. The synchronous service edits them one by one; its
// asynchronous twin adds a user's sending address, making or updating the
// account of that address, and forwards the other edits to the synchronous
// service. Deleting the last information of an account deletes the account.
// Every operation needs the session's IDroitBEE and none opens a
// transaction: a later step's failure leaves the earlier steps done.
//
//   CreerService<TServiceInformationsExpediteur>(liste, base, netBase);
//   CreerService<TServiceInformationsExpediteurAsync>(liste, base, netBase);
//   GetServiceBaseUTI<IServiceInformationsExpediteurAsync>(*base)->AjouterAsync(
//       utilisateur, TypeLoginOffusque(u"Dupont@Exemple.fr"), TypeMotDePasseOffusque(cle), false, serveur);
//
// The address is kept lower-cased and enciphered with the accounts table's
// cipher, the recovery key enciphered the same way; their clear copies are
// wiped once enciphered, and no message names them.
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiCompteExpediteur;
class TXiInformationsExpediteur;

class TServiceInformationsExpediteur : public TImplemente<TServiceBaseUtilisateurs, IServiceInformationsExpediteur> {
  QL_CLASSE(TServiceInformationsExpediteur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // EExceptionReferencementInvalide for a user, account or data server
  // that does not exist. AInformationsExpediteur comes back as stored.
  void Creer(TypeInformationsExpediteur& AInformationsExpediteur, uint32_t& ANumeroCree) override;
  // The record becomes AInformationsExpediteur, keeping its stored Ident; a
  // missing number raises EExceptionArticleInexistant and nothing is
  // written. AInformationsExpediteur comes back as stored.
  void Modifier(uint32_t ANumeroInformationsExpediteur, TypeInformationsExpediteur& AInformationsExpediteur) override;
  // Deletes the record, then its account when no other record used it (a
  // record without account has no account step), through the accounts
  // service of the base.
  void Supprimer(uint32_t ANumeroInformationsExpediteur) override;
  // Supprimer for each number under AOption, without a transaction: with
  // OOT_AnnulerSiErreur the records deleted before the failure stay deleted.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauInformationsExpediteur,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiInformationsExpediteur& Informations() const;
};

class TServiceInformationsExpediteurAsync
    : public TImplemente<TServiceBaseUtilisateurs, IServiceInformationsExpediteurAsync> {
  QL_CLASSE(TServiceInformationsExpediteurAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The account of the address (compared lower-cased) takes the new
  // recovery key, or is made (empty name, AEstPartagee); then the user's
  // information on that account and data server is made unless it exists.
  void AjouterAsync(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& AAdresseExpediteur,
                    const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                    uint32_t ANumeroServeurDonnees) override;
  // The same for the data servers' user of identifier AIdentifiant, made
  // through the base's service of those users when unknown; a new account
  // is named ANomUtilisateur.
  void AjouterPourUtilisateurDonneesAsync(const TGUID& AIdentifiant, const TypeLoginOffusque& ANomUtilisateur,
                                          const TypeLoginOffusque& AAdresseExpediteur,
                                          const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                                          uint32_t ANumeroServeurDonnees) override;
  // The synchronous service's operations; ModifierAsync reads the stored
  // record first (a missing number fails) and keeps its Ident.
  void CreerAsync(const TypeInformationsExpediteur& AInformationsExpediteur) override;
  void ModifierAsync(uint32_t ANumeroInformationsExpediteur,
                     const TypeInformationsExpediteur& AInformationsExpediteur) override;
  void SupprimerAsync(uint32_t ANumeroInformationsExpediteur) override;
  void SupprimerTableauAsync(std::span<const uint32_t> ATableauInformationsExpediteur,
                             TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiCompteExpediteur& Comptes() const;
  TXiInformationsExpediteur& Informations() const;
  // The account of the address: its recovery key replaced, or made with
  // ANom (none: empty) and AEstPartagee. Answers its number.
  uint32_t EnregistrerCompte(const TypeLoginOffusque& AAdresse, const TypeMotDePasseOffusque& ACle, bool AEstPartagee,
                             const TypeLoginOffusque* ANom);
  // The information of (account, user, kind, data server), made unless it
  // exists.
  void AjouterInformation(uint32_t ACompte, uint32_t AUtilisateur, TypeGenreUtilisateur AGenre,
                          uint32_t ANumeroServeurDonnees);
};

}  // namespace ql
