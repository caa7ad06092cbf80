// The addresses under which users send e-mail through the controller: the
// sender accounts (one per sending address, its display name, its recovery
// key for the sent-mail base, whether it is shared) and the sender
// information that ties a user, in the scope of one data server, to an
// account with the user's sending preferences.
//
//   const uint32_t compte = comptes->CreerArticle(TypeCompteExpediteur{0, nom, adresse, cle, false});
//   TypeInformationsExpediteur info = informations->NouveauContenu();   // blind copy, sent on the server
//   info.NumeroCompteExpediteur = compte;
//   info.NumeroServeurDonnees = serveur;
//   info.GenreUtilisateur = GU_ServeurDonnees;   // NumeroUtilisateur: a user of a data server
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// Which table a sender information's user number designates: the users of
// the user base, or the users a data server declares.
QL_ENUMERATION(TypeGenreUtilisateur, GU_BaseUti, GU_ServeurDonnees)

// One sender account.
struct TypeCompteExpediteur {
  uint32_t Ident = 0;
  TypeLoginOffusque Nom;          // display name of the sender
  TypeChaineChiffree Adresse;     // unique
  TypeChaineChiffree CleRecuperation;
  bool EstPartage = false;        // several users send under the address
};
QL_ARTICLE(TypeCompteExpediteur, Ident, Nom, Adresse, CleRecuperation, EstPartage)

// One user's use of a sender account on one data server.
struct TypeInformationsExpediteur {
  uint32_t Ident = 0;
  uint32_t NumeroUtilisateur = 0;  // in the table GenreUtilisateur chooses; 0: none
  TypeChaineChiffree AdresseReponse;
  uint32_t NumeroCompteExpediteur = 0;
  bool TousEnCopieCachee = false;
  bool EnvoyerSurLeServeur = false;
  bool Utilise = false;
  bool AUneQuestionSecrete = false;
  uint32_t NumeroServeurDonnees = 0;
  TypeGenreUtilisateur GenreUtilisateur = GU_BaseUti;
};
QL_ARTICLE(TypeInformationsExpediteur, Ident, NumeroUtilisateur, AdresseReponse, NumeroCompteExpediteur,
           TousEnCopieCachee, EnvoyerSurLeServeur, Utilise, AUneQuestionSecrete, NumeroServeurDonnees,
           GenreUtilisateur)

// ---- Sender accounts

class TXiCompteExpediteur_Base : public TXiClientServeur<TypeCompteExpediteur> {
  QL_CLASSE(TXiCompteExpediteur_Base, TXiClientServeur_)

 public:
  // Index: Adresse, unique (enciphered values compared deciphered).
  TXiCompteExpediteur_Base();

  // The account whose address equals AAdresse once deciphered; 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParAdresse(const TypeChaineChiffree& AAdresse) const;

 private:
  TIndexComparaison<TypeCompteExpediteur> FIndexAdresse;
};

class TXiCompteExpediteur : public TXiCompteExpediteur_Base {
  QL_CLASSE(TXiCompteExpediteur, TXiCompteExpediteur_Base)
};

// ---- Sender information

class TXiInformationsExpediteur_Base : public TXiClientServeur<TypeInformationsExpediteur> {
  QL_CLASSE(TXiInformationsExpediteur_Base, TXiClientServeur_)

 public:
  // Indexes: (account, user, kind, data server) unique; (account, user,
  // kind); (user, kind); data server. The tables are kept (none owned).
  TXiInformationsExpediteur_Base(TXiCompteExpediteur_Base* ATableComptesExpediteurs,
                                 TXiServeurDonnees* ATableServeursDonnees, TXiUtilisateur* ATableUtilisateurs,
                                 TXiUtilisateurServeurDonnees* ATableUtilisateursServeursDonnees);

  // The account and the data server: live articles. The user, in the table
  // the base associates with GenreUtilisateur: a live article or 0.
  void DeclarerReferencements() override;

  // Exact match on the unique index; 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroCompteExpediteur, uint32_t ANumeroUtilisateur,
                                        TypeGenreUtilisateur AGenreUtilisateur, uint32_t ANumeroServeurDonnees) const;
  // In index order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParCompteExpediteur(uint32_t ANumeroCompteExpediteur) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur,
                                                               TypeGenreUtilisateur AGenreUtilisateur) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;

  TXiUtilisateur* GetTableUtilisateurs() const { return FTableUtilisateurs; }
  TXiUtilisateurServeurDonnees* GetTableUtilisateursServeursDonnees() const {
    return FTableUtilisateursServeursDonnees;
  }

 private:
  TXiCompteExpediteur_Base* FTableComptesExpediteurs;
  TXiServeurDonnees* FTableServeursDonnees;
  TXiUtilisateur* FTableUtilisateurs;
  TXiUtilisateurServeurDonnees* FTableUtilisateursServeursDonnees;
  TIndexComparaison<TypeInformationsExpediteur> FIndexCle;
  TIndexComparaison<TypeInformationsExpediteur> FIndexCompteUtilisateur;
  TIndexComparaison<TypeInformationsExpediteur> FIndexUtilisateur;
  TIndexComparaison<TypeInformationsExpediteur> FIndexServeurDonnees;
};

class TXiInformationsExpediteur : public TXiInformationsExpediteur_Base {
  QL_CLASSE(TXiInformationsExpediteur, TXiInformationsExpediteur_Base)

 public:
  using TXiInformationsExpediteur_Base::TXiInformationsExpediteur_Base;
  // Cleared, then TousEnCopieCachee and EnvoyerSurLeServeur.
  void InitialiserArticle(TypeInformationsExpediteur& AInformations) override;
};

}  // namespace ql
