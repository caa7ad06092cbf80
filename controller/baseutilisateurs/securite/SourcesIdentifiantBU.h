// Two small tables hanging on the users: the identifier under which an
// outside identity source (a federation or SAML provider, a CAS server, a
// directory, the hosting base) knows a user, and the devices and programs a
// user has connected from. Delegated logins find a user by the identifier its
// provider answers; account securing asks whether a connection comes from a
// known source.
//
//   const uint32_t utilisateur = sources->GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(u"jdupont"));
//   const uint32_t appareil = connues->ChercherNumero(utilisateur, GSC_Navigateur, identifiantChiffre);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/tables/XiCS.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"

namespace ql {

// A user's identifier at one identity source, kept obfuscated.
struct TypeIdSourceIdentifiant {
  uint32_t Ident = 0;
  uint32_t NumeroUtilisateur = 0;
  TypeSrcIdentifiant SourceIdentifiant = SI_WsFed;
  TypeLoginOffusque Identifiant;
};
QL_ARTICLE(TypeIdSourceIdentifiant, Ident, NumeroUtilisateur, SourceIdentifiant, Identifiant)

class TXiIdSourceIdentifiant_Base : public TXiClientServeur<TypeIdSourceIdentifiant> {
  QL_CLASSE(TXiIdSourceIdentifiant_Base, TXiClientServeur_)

 public:
  // Identifiers are compared as logins are, without regard to case or
  // accents. Unique indexes on (SourceIdentifiant, Identifiant), which holds
  // no empty identifier, and on (NumeroUtilisateur, SourceIdentifiant); the
  // users table is kept for the reference (not owned).
  explicit TXiIdSourceIdentifiant_Base(TXiUtilisateur* ATableUtilisateurs);

  // Every record belongs to a live user.
  void DeclarerReferencements() override;

  // The record of that source whose identifier equals AIdentifiant without
  // regard to case or accents; 0 when none (always for an empty one).
  [[nodiscard]] uint32_t ChercherNumeroParIdentifiant(TypeSrcIdentifiant ASource,
                                                      const TypeLoginOffusque& AIdentifiant) const;
  // Its user; 0 when none.
  [[nodiscard]] uint32_t GetNumeroUtilisateur(TypeSrcIdentifiant ASource, const TypeLoginOffusque& AIdentifiant) const;
  // The user's record for that source; 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource) const;
  // All the user's records, by source.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The user's identifier at the source; without one, the empty login a
  // login's SetValeur gives (compared without regard to case).
  [[nodiscard]] TypeLoginOffusque GetIdentifiant(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource) const;

 private:
  // Gives the Identifiant field the logins' comparer, before any index.
  static TXiIdSourceIdentifiant_Base* PreparerComparateurs(TXiIdSourceIdentifiant_Base* AXi);
  // The identifiers' index mode: unique for a record with an identifier,
  // out of the index for an empty one.
  static TFiltreIndexXi FiltreIdentifiantRenseigne();

  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison<TypeIdSourceIdentifiant> FIndexSource;
  TIndexComparaison<TypeIdSourceIdentifiant> FIndexUtilisateur;
};

class TXiIdSourceIdentifiant : public TXiIdSourceIdentifiant_Base {
  QL_CLASSE(TXiIdSourceIdentifiant, TXiIdSourceIdentifiant_Base)

 public:
  using TXiIdSourceIdentifiant_Base::TXiIdSourceIdentifiant_Base;
};

// A device or program a user has connected from, its labels enciphered.
struct TypeSourceConnexionConnue {
  uint32_t Ident = 0;
  uint32_t NumeroUtilisateur = 0;
  TypeGenreSourceConnexion Genre = GSC_ClientLourd;
  TypeChaineChiffree IdentifiantSysteme;  // as the device's system gives it
  TypeChaineChiffree LibelleSysteme;      // as the device's system gives it
  TypeChaineChiffree LibelleSaisi;        // as the user typed it
  TDateTime DatePremiereConnexion = 0;
  TDateTime DateDerniereConnexion = 0;
};
QL_ARTICLE(TypeSourceConnexionConnue, Ident, NumeroUtilisateur, Genre, IdentifiantSysteme, LibelleSysteme,
           LibelleSaisi, DatePremiereConnexion, DateDerniereConnexion)

class TXiSourceConnexionConnue_Base : public TXiClientServeur<TypeSourceConnexionConnue> {
  QL_CLASSE(TXiSourceConnexionConnue_Base, TXiClientServeur_)

 public:
  // Unique indexes on (NumeroUtilisateur, Genre, IdentifiantSysteme) and on
  // (NumeroUtilisateur, Genre, LibelleSysteme, LibelleSaisi), the
  // enciphered fields compared deciphered with the table's cipher; the users
  // table is kept for the reference (not owned).
  explicit TXiSourceConnexionConnue_Base(TXiUtilisateur* ATableUtilisateurs);

  // Every source belongs to a live user.
  void DeclarerReferencements() override;

  // The source with these values; 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                                        const TypeChaineChiffree& AIdentifiantSysteme) const;
  [[nodiscard]] uint32_t ChercherNumeroParLibelles(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                                                   const TypeChaineChiffree& ALibelleSysteme,
                                                   const TypeChaineChiffree& ALibelleSaisi) const;
  // All the user's sources, in the labels' index order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;

  // A new source of the user, first and last seen at AMaintenant.
  uint32_t CreerSource(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                       const TypeChaineChiffree& AIdentifiantSysteme, const TypeChaineChiffree& ALibelleSysteme,
                       const TypeChaineChiffree& ALibelleSaisi, TDateTime AMaintenant);
  // The device of source ANumero now has AIdentifiantSysteme and is known
  // again from AMaintenant (both dates). Raises EExceptionArticleInexistant
  // when there is no such source.
  void ChangerIdentifiantSysteme(uint32_t ANumero, const TypeChaineChiffree& AIdentifiantSysteme,
                                 TDateTime AMaintenant);

 private:
  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison<TypeSourceConnexionConnue> FIndexSysteme;
  TIndexComparaison<TypeSourceConnexionConnue> FIndexLibelles;
};

class TXiSourceConnexionConnue : public TXiSourceConnexionConnue_Base {
  QL_CLASSE(TXiSourceConnexionConnue, TXiSourceConnexionConnue_Base)

 public:
  using TXiSourceConnexionConnue_Base::TXiSourceConnexionConnue_Base;
};

}  // namespace ql
