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
#include "comm/Type_ParametresPublication.h"
#include "data/bases/BaseXi.h"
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

// A data server: one server process per planning base.
struct TypeServeurDonnees {
  uint32_t Ident = 0;
  String GUID;        // unique
  String NomSysteme;  // unique, without regard to case
  String NomPublie;   // unique among the servers that have one
  String FichierBase;
  TypeParametresPublication ParametresPublication;
  TypeEtatServeur Etat = ES_Arrete;
  TGUID UtilisePar;  // the interlocutor of the running process; null when none
  bool Synchronise = false;
};
QL_ARTICLE(TypeServeurDonnees, Ident, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication, Etat,
           UtilisePar, Synchronise)

class TXiServeurDonnees_Base : public TXiClientServeur<TypeServeurDonnees> {
  QL_CLASSE(TXiServeurDonnees_Base, TXiClientServeur_)

 public:
  // Unique indexes on GUID and on NomSysteme; NomPublie unique among the
  // servers that AvecNomPublie accepts.
  TXiServeurDonnees_Base();

  // 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParGUID(StringView AGUID) const;
  [[nodiscard]] uint32_t ChercherNumeroParNomSysteme(StringView ANomSysteme) const;
  // 0 at once for an empty name.
  [[nodiscard]] uint32_t ChercherNumeroParNomPublie(StringView ANomPublie) const;
  // Whether the published-name index holds the server: only with a name.
  virtual bool AvecNomPublie(const TypeServeurDonnees& AServeur) const { return !AServeur.NomPublie.empty(); }
  // A new server: cleared, then Synchronise.
  void InitialiserArticle(TypeServeurDonnees& AServeur) override;

 private:
  static TypeModeIndexation ModeIndexNomPublie(const void* ATable, const void* AContenu);

  TIndexComparaison<TypeServeurDonnees> FIndexGUID;
  TIndexComparaison<TypeServeurDonnees> FIndexNomSysteme;
  TIndexComparaison<TypeServeurDonnees> FIndexNomPublie;
};

class TXiServeurDonnees : public TXiServeurDonnees_Base {
  QL_CLASSE(TXiServeurDonnees, TXiServeurDonnees_Base)

 public:
  TXiServeurDonnees();

  // The base serves a single data server; set once, right after the base
  // is made.
  bool ModeMonoServeur() const { return FModeMonoServeur; }
  void SetModeMonoServeur(bool AMode) { FModeMonoServeur = AMode; }
  // The single data server, which cannot be deleted; 0 without the single
  // server mode, where setting it is ignored. It follows the transactions.
  uint32_t NumeroServeurDonneesUnique() const { return FNumeroServeurDonneesUnique.Valeur; }
  void SetNumeroServeurDonneesUnique(uint32_t ANumero) {
    FNumeroServeurDonneesUnique.Valeur = FModeMonoServeur ? ANumero : 0;
  }
  // The table's counter a user-base import translates:
  // NumeroServeurDonneesUnique.
  uint32_t GetCompteurInterne() const { return NumeroServeurDonneesUnique(); }

  bool ArticleSupprimable(uint32_t ANumero) override;
  // Forgets the single server.
  void ViderTable() override;
  TCustomXi* DebutTransaction() override;
  TCustomXi* ValiderTransaction() override;
  TCustomXi* AnnulerTransaction() override;

 private:
  bool FModeMonoServeur = false;
  TValeurTransactionnelle<uint32_t> FNumeroServeurDonneesUnique;
};

// A web server, web-service server, relay or data-exchange client attached
// to one data server.
struct TypeServeurSecondaire {
  uint32_t Ident = 0;
  String GUID;  // unique
  String NomPublie;
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  uint32_t NumeroServeurDonnees = 0;  // never 0 in the table
  TypeParametresPublication ParametresPublication;
  TypeEtatServeur Etat = ES_Arrete;
  TGUID UtilisePar;
  bool Synchronise = false;
};
QL_ARTICLE(TypeServeurSecondaire, Ident, GUID, NomPublie, Genre, NumeroServeurDonnees, ParametresPublication, Etat,
           UtilisePar, Synchronise)

class TXiServeurSecondaire_Base : public TXiClientServeur<TypeServeurSecondaire> {
  QL_CLASSE(TXiServeurSecondaire_Base, TXiClientServeur_)

 public:
  // Unique indexes on GUID and on (NumeroServeurDonnees, Genre, NomPublie);
  // the data-servers table is kept for the reference (not owned).
  explicit TXiServeurSecondaire_Base(TXiClientServeur_* ATableServeursDonnees);

  // Every secondary server is attached to a live data server.
  void DeclarerReferencements() override;
  // A new secondary server: cleared, then Synchronise.
  void InitialiserArticle(TypeServeurSecondaire& AServeur) override;

  // 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParGUID(StringView AGUID) const;
  [[nodiscard]] uint32_t ChercherNumeroParCle(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                              StringView ANomPublie) const;
  // The secondary servers of that data server (of that kind), in key order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParServeurDonneesEtGenre(uint32_t ANumeroServeurDonnees,
                                                                         TypeGenreServeurSecondaire AGenre) const;

 private:
  TXiClientServeur_* FTableServeursDonnees;
  TIndexComparaison<TypeServeurSecondaire> FIndexGUID;
  TIndexComparaison<TypeServeurSecondaire> FIndexCle;
};

class TXiServeurSecondaire : public TXiServeurSecondaire_Base {
  QL_CLASSE(TXiServeurSecondaire, TXiServeurSecondaire_Base)

 public:
  using TXiServeurSecondaire_Base::TXiServeurSecondaire_Base;
};

// The queries over the data servers: they bind the table to the base.
class TRequetesVisuServeurDonnees : public TRequetesXi {
  QL_CLASSE(TRequetesVisuServeurDonnees, TRequetesXi)

 public:
  explicit TRequetesVisuServeurDonnees(const TXiServeurDonnees* ATableServeursDonnees)
      : FTableServeursDonnees(ATableServeursDonnees) {}
  const TXiServeurDonnees* GetTableServeursDonnees() const { return FTableServeursDonnees; }

 private:
  const TXiServeurDonnees* FTableServeursDonnees;
};

// The queries over the secondary servers and their data servers.
class TRequetesVisuServeurSecondaire : public TRequetesXi {
  QL_CLASSE(TRequetesVisuServeurSecondaire, TRequetesXi)

 public:
  TRequetesVisuServeurSecondaire(const TXiServeurDonnees* ATableServeursDonnees,
                                 const TXiServeurSecondaire* ATableServeursSecondaires)
      : FTableServeursDonnees(ATableServeursDonnees), FTableServeursSecondaires(ATableServeursSecondaires) {}
  const TXiServeurDonnees* GetTableServeursDonnees() const { return FTableServeursDonnees; }
  const TXiServeurSecondaire* GetTableServeursSecondaires() const { return FTableServeursSecondaires; }

 private:
  const TXiServeurDonnees* FTableServeursDonnees;
  const TXiServeurSecondaire* FTableServeursSecondaires;
};

}  // namespace ql
