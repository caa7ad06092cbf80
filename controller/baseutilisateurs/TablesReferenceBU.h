// The user base's reference tables: families that classify users and usage
// profiles, the usage profiles (user groups), countries, regions, cities,
// and the assignment models that place users into profiles for a
// data-server model. Each table refuses only what its unique keys, its
// references and its protected profiles forbid; the messages for the user
// belong to the services and screens, which use the lookups below first.
//
//   auto groupes = Creer<TXiGroupeUtilisateurs>(AOptions);
//   TypeGroupeUtilisateurs groupe;
//   groupes->PreparerNouvelArticle(&groupe);          // GA_Modif, 7200 s, Synchronise
//   groupe.Nom = u"Direction";
//   const uint32_t numero = groupes->CreerArticle(groupe);
//   groupes->ChercherNumeroParNom(u"DIRECTION");      // numero: names compare without case
#pragma once

#include <cstdint>
#include <vector>

#include "data/tables/XiCS.h"
#include "framework/application/Type_GenreAutorisation.h"
#include "framework/application/Type_GenreClientMetier.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(TablesReferenceBU_RS_GenreUtilisateur, u"Utilisateurs")
QL_RESOURCESTRING(TablesReferenceBU_RS_GenreGroupeUtilisateurs, u"Profils d'utilisation")
QL_RESOURCESTRING(TablesReferenceBU_RS_AppelInterdit, u"Appel de cette fonction interdite dans ce contexte")

// What a family classifies.
QL_ENUMERATION(TypeGenreFamilleBU, GFBU_Utilisateur, GFBU_GroupeUtilisateurs)
using TypeGenresFamillesBU = TSetOf<TypeGenreFamilleBU>;

// Who created a profile: an administrator (OCGU_Utilisateur), or the system
// for a fixed role (at most one profile each).
QL_ENUMERATION(TypeOrigineCreationGroupeUtilisateur, OCGU_Utilisateur, OCGU_Admin, OCGU_CPE, OCGU_Surveillant,
               OCGU_Conseiller, OCGU_Encadrement, OCGU_Infirmerie, OCGU_Medecin, OCGU_ConseildeClasse, OCGU_Mairie)

// "Utilisateurs", "Profils d'utilisation"; empty for any other value.
String LibelleGenreFamilleBU(TypeGenreFamilleBU AGenre);
// The labels of the kinds in the set (bits 0 to 7), sorted as texts and
// joined with ", "; empty for the empty set.
String LibelleGenresFamillesBU(const TypeGenresFamillesBU& AGenres);

// ---- Records

struct TypeFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  TypeGenresFamillesBU GenresFamilles;
};
QL_ARTICLE(TypeFamilleBU, Ident, GUID, Nom, GenresFamilles)

// A usage profile.
struct TypeGroupeUtilisateurs {
  uint32_t Ident = 0;
  String Nom;
  TypeGenreAutorisation Autorisations = GA_Admin;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee{};
  std::vector<uint8_t> Droits;  // opaque here: the rights subsystems read them
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;  // seconds of inactivity
  bool Synchronise = false;
  TypeOrigineCreationGroupeUtilisateur OrigineCreation = OCGU_Utilisateur;
};
QL_ARTICLE(TypeGroupeUtilisateurs, Ident, Nom, Autorisations, ConnexionAutorisee, Droits, DeconnexionAuto,
           DelaiDeconnexion, Synchronise, OrigineCreation)

struct TypePaysBU {
  uint32_t Ident = 0;
  String Code;
  String Nom;
  String Nationalite;
};
QL_ARTICLE(TypePaysBU, Ident, Code, Nom, Nationalite)

struct TypeRegionBU {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TypeRegionBU, Ident, Nom)

struct TypeVilleBU {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TypeVilleBU, Ident, Nom)

// One user placed into one profile within a data-server model.
struct TypeModeleAffectationUtilisateur {
  uint32_t Ident = 0;
  uint32_t NumeroModeleServeurDonnees = 0;
  uint32_t NumeroGroupeUtilisateurs = 0;
  uint32_t NumeroUtilisateur = 0;
  bool Synchronise = false;
};
QL_ARTICLE(TypeModeleAffectationUtilisateur, Ident, NumeroModeleServeurDonnees, NumeroGroupeUtilisateurs,
           NumeroUtilisateur, Synchronise)

// ---- Families

class TXiFamilleBU_Base : public TXiClientServeur<TypeFamilleBU> {
  QL_CLASSE(TXiFamilleBU_Base, TXiClientServeur_)

 public:
  // Unique indexes on GUID, then on Nom.
  TXiFamilleBU_Base();

  // The families whose kinds hold AGenre, in name order (none above 7).
  std::vector<uint32_t> GetNumerosParGenre(TypeGenreFamilleBU AGenre) const;
  int32_t GetNbParGenre(TypeGenreFamilleBU AGenre) const;
  const TIndexComparaison_* GetIndexNom() const { return FIndexNom; }

 private:
  TIndexComparaison_* FIndexGUID;
  TIndexComparaison_* FIndexNom;
};

class TXiFamilleBU : public TXiFamilleBU_Base {
  QL_CLASSE(TXiFamilleBU, TXiFamilleBU_Base)
};

// ---- Usage profiles

class TXiGroupeUtilisateurs_Base : public TXiClientServeur<TypeGroupeUtilisateurs> {
  QL_CLASSE(TXiGroupeUtilisateurs_Base, TXiClientServeur_)

 public:
  // Indexes: Nom (unique), (Autorisations, Nom), OrigineCreation in the mode
  // ModeIndexOrigineCreation gives.
  TXiGroupeUtilisateurs_Base();

  // 0 when no profile has that name (in any case).
  uint32_t ChercherNumeroParNom(StringView ANom) const;
  // Every profile in name order.
  std::vector<uint32_t> GetNumerosParNom() const;
  // The profiles of that kind, in name order.
  std::vector<uint32_t> GetNumerosParAutorisation(TypeGenreAutorisation AAutorisation) const;
  // The system profile of that origin; 0 for an origin the index leaves out
  // (OCGU_Utilisateur) or when none has it.
  uint32_t ChercherNumeroParOrigineCreation(TypeOrigineCreationGroupeUtilisateur AOrigine) const;
  // Raises EExceptionArticleInexistant for a number of no profile.
  bool EstGroupeAdministrateurs(uint32_t ANumero) const;

 protected:
  // How the origin index holds a profile.
  virtual TypeModeIndexation ModeIndexOrigineCreation(const TypeGroupeUtilisateurs& AContenu) const = 0;

 private:
  static TypeModeIndexation ModeOrigineDeTable(const void* ATable, const void* AContenu);

  TIndexComparaison_* FIndexNom;
  TIndexComparaison_* FIndexAutorisation;
  TIndexComparaison_* FIndexOrigine;
};

class TXiGroupeUtilisateurs : public TXiGroupeUtilisateurs_Base {
  QL_CLASSE(TXiGroupeUtilisateurs, TXiGroupeUtilisateurs_Base)

 public:
  // Bit 0 of the user base's option byte AOptions set: the administrators'
  // profile is designated explicitly (SetNumeroGroupeAdministrateurs).
  explicit TXiGroupeUtilisateurs(uint8_t AOptions);

  // With bit 0, the designated profile (0 until one is); without, the
  // GA_Admin profile first by name, 0 when none.
  uint32_t GetNumeroGroupeAdministrateurs() const;
  // Designates and protects ANumero; without bit 0 raises Exception
  // "Appel de cette fonction interdite dans ce contexte" and changes nothing.
  void SetNumeroGroupeAdministrateurs(uint32_t ANumero);
  // True when ANumero was not protected yet. Protected numbers stay so.
  bool AjouterNumeroProtege(uint32_t ANumero);
  bool EstNumeroProtege(uint32_t ANumero) const;

  // A protected profile may be neither changed nor deleted; the table's hook
  // asks these, so that the table itself refuses.
  bool ArticleModifiable(uint32_t ANumero) override;
  bool ArticleSupprimable(uint32_t ANumero) override;
  // Forgets the designated profile (the protected numbers stay).
  void ViderTable() override;
  // A new profile: GA_Modif, no automatic disconnection, 7200 seconds,
  // Synchronise, OCGU_Utilisateur, no client kind, no rights.
  void InitialiserNouvelArticle(void* AContenu) override;

 protected:
  // Unique for the origins 1 to 9, left out otherwise.
  TypeModeIndexation ModeIndexOrigineCreation(const TypeGroupeUtilisateurs& AContenu) const override;

 private:
  uint8_t FOptions;
  std::vector<uint32_t> FNumerosProteges;  // sorted
  // The designated profile follows the transactions: a rollback gives back
  // the one of the level's start.
  TValeurTransactionnelle<uint32_t> FNumeroGroupeAdministrateurs{*this};
};

// ---- Countries, regions, cities

class TXiPaysBU_Base : public TXiClientServeur<TypePaysBU> {
  QL_CLASSE(TXiPaysBU_Base, TXiClientServeur_)

 public:
  // Unique indexes on Nom, then on Nationalite.
  TXiPaysBU_Base();
  uint32_t ChercherNumeroParNom(StringView ANom) const;
  uint32_t ChercherNumeroParNationalite(StringView ANationalite) const;

 private:
  TIndexComparaison_* FIndexNom;
  TIndexComparaison_* FIndexNationalite;
};

class TXiPaysBU : public TXiPaysBU_Base {
  QL_CLASSE(TXiPaysBU, TXiPaysBU_Base)
};

class TXiRegionBU_Base : public TXiClientServeur<TypeRegionBU> {
  QL_CLASSE(TXiRegionBU_Base, TXiClientServeur_)

 public:
  // A unique index on Nom.
  TXiRegionBU_Base();
  uint32_t ChercherNumeroParNom(StringView ANom) const;

 private:
  TIndexComparaison_* FIndexNom;
};

class TXiRegionBU : public TXiRegionBU_Base {
  QL_CLASSE(TXiRegionBU, TXiRegionBU_Base)
};

class TXiVilleBU_Base : public TXiClientServeur<TypeVilleBU> {
  QL_CLASSE(TXiVilleBU_Base, TXiClientServeur_)

 public:
  // A unique index on Nom.
  TXiVilleBU_Base();
  uint32_t ChercherNumeroParNom(StringView ANom) const;

 private:
  TIndexComparaison_* FIndexNom;
};

class TXiVilleBU : public TXiVilleBU_Base {
  QL_CLASSE(TXiVilleBU, TXiVilleBU_Base)
};

// ---- Assignment models

class TXiModeleAffectationUtilisateur_Base : public TXiClientServeur<TypeModeleAffectationUtilisateur> {
  QL_CLASSE(TXiModeleAffectationUtilisateur_Base, TXiClientServeur_)

 public:
  // Indexes: (model, user) unique, profile, user.
  TXiModeleAffectationUtilisateur_Base();

  // The model's records, by user number.
  std::vector<uint32_t> GetNumerosDuModele(uint32_t ANumeroModele) const;
  // The user's records, in index order.
  std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The distinct profiles the model uses, ascending.
  std::vector<uint32_t> GetGroupesDuModele(uint32_t ANumeroModele) const;
  // The distinct users the model places into that profile, ascending.
  std::vector<uint32_t> GetUtilisateursDuGroupeDansModele(uint32_t ANumeroModele, uint32_t ANumeroGroupe) const;

 private:
  TIndexComparaison_* FIndexModeleUtilisateur;
  TIndexComparaison_* FIndexGroupe;
  TIndexComparaison_* FIndexUtilisateur;
};

class TXiModeleAffectationUtilisateur : public TXiModeleAffectationUtilisateur_Base {
  QL_CLASSE(TXiModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur_Base)

 public:
  // The profiles, data-server models and users tables, kept for the
  // references (none owned).
  TXiModeleAffectationUtilisateur(TXiClientServeur_* ATableGroupes, TXiClientServeur_* ATableModelesServeursDonnees,
                                  TXiClientServeur_* ATableUtilisateurs)
      : FTableGroupes(ATableGroupes),
        FTableModelesServeursDonnees(ATableModelesServeursDonnees),
        FTableUtilisateurs(ATableUtilisateurs) {}

  // The profile, the model and the user: each must designate a live article.
  void DeclarerReferencements() override;

 private:
  TXiClientServeur_* FTableGroupes;
  TXiClientServeur_* FTableModelesServeursDonnees;
  TXiClientServeur_* FTableUtilisateurs;
};

}  // namespace ql
