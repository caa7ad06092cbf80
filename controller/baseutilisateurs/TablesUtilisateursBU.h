// The least of the user base's own tables that the reference tables, the
// family relations, the initial articles and the session fillers need:
// sub-families (with their keys and their family), users with their login and
// functions, data servers and secondary servers with their state, and the
// data-server models as destinations of references. The user base's full
// tables take their place behind the same names.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "data/tables/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

// A sub-family of a family.
struct TypeSousFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  uint32_t NumeroFamille = 0;
};
QL_ARTICLE(TypeSousFamilleBU, Ident, GUID, Nom, NumeroFamille)

class TXiSousFamilleBU : public TXiClientServeur<TypeSousFamilleBU> {
  QL_CLASSE(TXiSousFamilleBU, TXiClientServeur_)

 public:
  // Unique indexes on (NumeroFamille, Nom) and on GUID; the families table
  // is kept for the reference (not owned).
  explicit TXiSousFamilleBU(TXiFamilleBU* ATableFamilles);

  // Every sub-family belongs to a live family.
  void DeclarerReferencements() override;
  // By family, then by name.
  const TIndexComparaison_* GetIndexFamilleNom() const { return FIndexFamilleNom; }

 private:
  TXiFamilleBU* FTableFamilles;
  TIndexComparaison_* FIndexFamilleNom;
  TIndexComparaison_* FIndexGUID;
};

// The functions a user may hold (a set of them fits one byte).
QL_ENUMERATION(TypeFonctionUtilisateur, FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel,
               FU_Enseignant, FU_Directeur, FU_Supprime, FU_SuperAdministrateur, FU_SPRHistorique)
using TypeFonctionsUtilisateur = TSetOfOctet<TypeFonctionUtilisateur>;

struct TypeUtilisateur {
  uint32_t Ident = 0;
  String Nom;
  String Login;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
};
QL_ARTICLE(TypeUtilisateur, Ident, Nom, Login, FonctionsUtilisateur)

class TXiUtilisateur : public TXiClientServeur<TypeUtilisateur> {
  QL_CLASSE(TXiUtilisateur, TXiClientServeur_)

 public:
  // The first user, in number order, whose functions hold AFonction; 0 when
  // none.
  uint32_t ChercherPremierAvecFonction(TypeFonctionUtilisateur AFonction) const;
  // ANumero designates a user holding FU_SuperAdministrateur.
  bool EstSuperAdministrateur(uint32_t ANumero) const;
  // The active super administrators in number order: the users holding
  // FU_SuperAdministrateur whose account is not deleted (FU_Supprime).
  std::vector<uint32_t> ListerSuperAdministrateursActifs() const;
  // The supervisor's number (0 when none is recorded).
  uint32_t GetNumeroSuperviseur() const { return FNumeroSuperviseur; }
  void SetNumeroSuperviseur(uint32_t ANumero) { FNumeroSuperviseur = ANumero; }
  // The numbers kept for the system's own users, sorted, each once.
  void AjouterNumeroReserve(uint32_t ANumero);
  bool EstNumeroReserve(uint32_t ANumero) const;

 private:
  uint32_t FNumeroSuperviseur = 0;
  std::vector<uint32_t> FNumerosReserves;
};

struct TypeModeleServeurDonnees {
  uint32_t Ident = 0;
  String NomModeleServeurDonnees;
};
QL_ARTICLE(TypeModeleServeurDonnees, Ident, NomModeleServeurDonnees)

class TXiModeleServeurDonnees : public TXiClientServeur<TypeModeleServeurDonnees> {
  QL_CLASSE(TXiModeleServeurDonnees, TXiClientServeur_)
};

// ---- Data servers and secondary servers

struct TypeServeurDonnees {
  uint32_t Ident = 0;
  String NomSysteme;
  TypeEtatServeur Etat = ES_Arrete;
  TGUID UtilisePar;  // who uses the server; null when nobody
};
QL_ARTICLE(TypeServeurDonnees, Ident, NomSysteme, Etat, UtilisePar)

class TXiServeurDonnees : public TXiClientServeur<TypeServeurDonnees> {
  QL_CLASSE(TXiServeurDonnees, TXiClientServeur_)

 public:
  // A unique index on NomSysteme.
  TXiServeurDonnees();

  // 0 when no data server has that system name (in any case).
  uint32_t ChercherNumeroParNomSysteme(StringView ANomSysteme) const;
  // The data server of the single-server configuration (0 when none).
  uint32_t GetNumeroServeurUnique() const { return FNumeroServeurUnique; }
  void SetNumeroServeurUnique(uint32_t ANumero) { FNumeroServeurUnique = ANumero; }

 private:
  TIndexComparaison_* FIndexNomSysteme;
  uint32_t FNumeroServeurUnique = 0;
};

// A web server, web-service server, relay or data-exchange client attached
// to one data server.
struct TypeServeurSecondaire {
  uint32_t Ident = 0;
  String NomPublie;
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  uint32_t NumeroServeurDonnees = 0;  // never 0 in the table
  TypeEtatServeur Etat = ES_Arrete;
  TGUID UtilisePar;
};
QL_ARTICLE(TypeServeurSecondaire, Ident, NomPublie, Genre, NumeroServeurDonnees, Etat, UtilisePar)

class TXiServeurSecondaire : public TXiClientServeur<TypeServeurSecondaire> {
  QL_CLASSE(TXiServeurSecondaire, TXiClientServeur_)

 public:
  // A unique index on (NumeroServeurDonnees, Genre, NomPublie); the
  // data-servers table is kept for the reference (not owned).
  explicit TXiServeurSecondaire(TXiClientServeur_* ATableServeursDonnees);

  // Every secondary server is attached to a live data server.
  void DeclarerReferencements() override;
  // The secondary servers attached to that data server, in key order.
  std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;

 private:
  TXiClientServeur_* FTableServeursDonnees;
  TIndexComparaison_* FIndexCle;
};

}  // namespace ql
