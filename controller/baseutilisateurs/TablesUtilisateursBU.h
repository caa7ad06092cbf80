// The least of the user base's own tables that the reference tables, the
// family relations, the initial articles and the session fillers need:
// sub-families (with their keys and their family), users with their login and
// functions, data servers and secondary servers with their state, and the
// data-server models as destinations of references. The user base's full
// tables take their place behind the same names.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/Type_ParametresPublication.h"
#include "controller/baseutilisateurs/I_RequetesVisuIndividu.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "data/bases/BaseXi.h"
#include "data/tables/XiCS.h"
#include "framework/application/Type_Telephone.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

// A sub-family of a family.
struct TypeSousFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  uint32_t NumeroFamille = 0;
};
QL_ARTICLE(TypeSousFamilleBU, Ident, GUID, Nom, NumeroFamille)

class TXiSousFamilleBU_Base : public TXiClientServeur<TypeSousFamilleBU> {
  QL_CLASSE(TXiSousFamilleBU_Base, TXiClientServeur_)

 public:
  // Unique indexes on (NumeroFamille, Nom) and on GUID; the families table
  // is kept for the reference (not owned).
  explicit TXiSousFamilleBU_Base(TXiFamilleBU* ATableFamilles);

  // Every sub-family belongs to a live family.
  void DeclarerReferencements() override;
  // By family, then by name.
  const TIndexComparaison_* GetIndexFamilleNom() const { return FIndexFamilleNom.Index(); }

  // The family's sub-family of that name (compared as the index compares
  // names); 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParFamilleEtNom(uint32_t ANumeroFamille, StringView ANom) const;
  // All 16 bytes compared; 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParGUID(const TGUID& AGUID) const;
  // The family's sub-families by name; empty when it has none.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParFamille(uint32_t ANumeroFamille) const;
  // 0 for a sub-family that does not exist.
  [[nodiscard]] uint32_t GetNumeroFamille(uint32_t ANumeroSousFamille) const;

 private:
  TXiFamilleBU* FTableFamilles;
  TIndexComparaison<TypeSousFamilleBU> FIndexFamilleNom;
  TIndexComparaison<TypeSousFamilleBU> FIndexGUID;
};

class TXiSousFamilleBU : public TXiSousFamilleBU_Base {
  QL_CLASSE(TXiSousFamilleBU, TXiSousFamilleBU_Base)

 public:
  using TXiSousFamilleBU_Base::TXiSousFamilleBU_Base;
};

// The functions a user may hold (a set of them fits one byte).
QL_ENUMERATION(TypeFonctionUtilisateur, FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel,
               FU_Enseignant, FU_Directeur, FU_Supprime, FU_SuperAdministrateur, FU_SPRHistorique)
using TypeFonctionsUtilisateur = TSetOfOctet<TypeFonctionUtilisateur>;
// A new user's functions: FU_UtilisateurBase and FU_AdminBasePotentiel (the
// byte 5).
inline constexpr TypeFonctionsUtilisateur kFonctionsNouvelUtilisateur{FU_UtilisateurBase, FU_AdminBasePotentiel};

// Characteristics of a user; CU_ConnexionInterdite: the user may not connect.
QL_ENUMERATION(TypeCaracteristiqueUtilisateur, CU_ConnexionInterdite)
using TypeCaracteristiquesUtilisateur = TSetOfOctet<TypeCaracteristiqueUtilisateur>;

struct TypeUtilisateur {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  TypeCaracteristiquesUtilisateur CaracteristiquesUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeSecretAuthentification SecretAuthentification;  // the login among it
  TypeGestionDoubleAuthentification GestionDoubleAuthentification;
  TypeChaineChiffree Adresse1;
  TypeChaineChiffree Adresse2;
  TypeChaineChiffree Adresse3;
  TypeChaineChiffree Adresse4;
  TypeChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;   // 0: none
  uint32_t NumeroRegion = 0;  // 0: none
  uint32_t NumeroPays = 0;    // 0: none
  TypeChaineChiffreeSensible Email;
  TypeTelephoneChiffre TelephoneFixe;
  TypeTelephoneChiffre TelephonePortable;
  bool AutorisationAccesConsoleHebergement = false;
  TypeMotDePasseOffusque MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
  bool Synchronise = false;
};
QL_ARTICLE(TypeUtilisateur, Ident, FonctionsUtilisateur, CaracteristiquesUtilisateur, Civilite, Nom, Prenom,
           SecretAuthentification, GestionDoubleAuthentification, Adresse1, Adresse2, Adresse3, Adresse4, CodePostal,
           NumeroVille, NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable,
           AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat, Synchronise)

class TXiUtilisateur_Base : public TXiClientServeur<TypeUtilisateur> {
  QL_CLASSE(TXiUtilisateur_Base, TXiClientServeur_)

 public:
  // Indexes: the login (unique, compared without regard to case or accents
  // whatever the logins' own modes; an empty login is left out), the name (Nom then Prenom, unique), the
  // country, the region and the city. The place tables are kept for the
  // references (none owned; any may be none in a table built alone).
  TXiUtilisateur_Base(TXiClientServeur_* ATablePays, TXiClientServeur_* ATableRegions,
                      TXiClientServeur_* ATableVilles);

  // The country, region and city, 0 meaning none.
  void DeclarerReferencements() override;

  // In the index's order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParPays(uint32_t ANumeroPays) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParRegion(uint32_t ANumeroRegion) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParVille(uint32_t ANumeroVille) const;
  // The user whose login is ALogin regardless of case and accents; when
  // ALogin's own mode is not exactly both, only if the logins are also the
  // same value under it. 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParLogin(const TypeLoginOffusque& ALogin) const;
  // The same answer for a login's check of a password: the index is
  // searched whatever the folded logins found, so that the lookup of an
  // unknown login takes the time of a known one's.
  [[nodiscard]] uint32_t ChercherNumeroPourAuthentification(const TypeLoginOffusque& ALogin) const;
  [[nodiscard]] uint32_t ChercherNumeroParLoginTexte(StringView ALogin) const;
  // The users whose login's identification key (ChiffreurDepuisLogin) may
  // have enciphered ADefi into AReponse: each user whose key does, and
  // hardly ever another (only the first block is compared), so the caller
  // checks each again with the whole cipher; in no set order. The keys'
  // digests are kept enciphered from one search to the next and made again
  // only for the users added, changed, deleted or restored by a rollback
  // since (the whole table after it was emptied); a user whose login was
  // never set or is damaged has no key and is never answered. Any thread;
  // the searches take turns.
  [[nodiscard]] std::vector<uint32_t> ChercherCandidatsIdentification(std::span<const uint8_t> ADefi,
                                                                      std::span<const uint8_t> AReponse) const;
  // 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParNomPrenom(StringView ANom, StringView APrenom) const;
  // Every user of that name and first name at the name index's comparison
  // level ANiveau, in index order.
  [[nodiscard]] std::vector<uint32_t> ChercherNumerosParNomPrenom(StringView ANom, StringView APrenom,
                                                                  int32_t ANiveau) const;
  // The live users among ANumeros in name, then first-name order, each once.
  [[nodiscard]] std::vector<uint32_t> TrierNumerosParNom(std::span<const uint32_t> ANumeros) const;
  // An empty login (an empty value) for an absent user.
  [[nodiscard]] TypeLoginOffusque GetLogin(uint32_t ANumero) const;
  // An empty value for an absent user.
  [[nodiscard]] TypeMotDePasseOffusque GetEmpreinteMotDePasse(uint32_t ANumero) const;
  // The person's name in the format AFormat (FormaterNomPersonne), or the
  // login's text when the family name is empty; empty for an absent user.
  [[nodiscard]] String GetNomAffiche(uint32_t ANumero, uint8_t AFormat) const;
  // The e-mail deciphered; empty for an absent user.
  [[nodiscard]] String GetEmail(uint32_t ANumero) const;

  // Functions.
  [[nodiscard]] bool EstAdminBasePotentiel(uint32_t ANumero) const;
  [[nodiscard]] static bool EstSuperAdministrateur(const TypeUtilisateur& AUtilisateur) {
    return AUtilisateur.FonctionsUtilisateur.Contient(FU_SuperAdministrateur);
  }
  [[nodiscard]] bool EstSuperAdministrateurParNumero(uint32_t ANumero) const;
  // The empty set for an absent user.
  [[nodiscard]] TypeFonctionsUtilisateur GetFonctions(uint32_t ANumero) const;
  // The first user, in number order, whose functions hold AFonction; 0 when
  // none.
  [[nodiscard]] uint32_t ChercherPremierAvecFonction(TypeFonctionUtilisateur AFonction) const;
  // In number order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosAvecFonction(TypeFonctionUtilisateur AFonction) const;
  [[nodiscard]] std::vector<uint32_t> GetSuperAdministrateurs() const {
    return GetNumerosAvecFonction(FU_SuperAdministrateur);
  }
  // The active super administrators in number order: the users holding
  // FU_SuperAdministrateur whose account is not deleted (FU_Supprime).
  [[nodiscard]] std::vector<uint32_t> ListerSuperAdministrateursActifs() const;
  // A valid super administrator holds FU_SuperAdministrateur and a
  // non-empty password. Those whose connection is not forbidden, in number
  // order; their count leaving out ANumeroExclu (0: none).
  [[nodiscard]] std::vector<uint32_t> GetSuperAdministrateursValides() const;
  [[nodiscard]] int32_t CompterSuperAdministrateursValides(uint32_t ANumeroExclu) const;
  // Whether one exists, those whose connection is forbidden left out when
  // ASansConnexionInterdite.
  [[nodiscard]] bool ExisteSuperAdministrateurValide(bool ASansConnexionInterdite) const;
  // The first, forbidden connection or not; 0 when none.
  [[nodiscard]] uint32_t ChercherPremierSuperAdministrateurValide() const;

  // The forbidden connection.
  [[nodiscard]] static bool EstConnexionInterdite(const TypeUtilisateur& AUtilisateur) {
    return AUtilisateur.CaracteristiquesUtilisateur.Contient(CU_ConnexionInterdite);
  }
  static void DefinirConnexionInterdite(TypeUtilisateur& AUtilisateur, bool AInterdite);
  // For an existing user; raises EExceptionArticleInexistant otherwise.
  [[nodiscard]] bool EstConnexionInterditeParNumero(uint32_t ANumero) const;
  // From now on the login and name indexes key their texts in ASource's
  // sort-key entries (a base read to be merged into ASource's, by the same
  // thread), so that a text both tables compare is keyed once.
  void PartagerClesTri(const TXiUtilisateur_Base& ASource) const;

 private:
  // The indexed logins folded once (hook owned by the table).
  class TLoginsNormalises;
  // The users' identification keys, enciphered (hook owned by the table).
  class TClesIdentification;

  // ChercherNumeroParLogin, the index searched too when AIndexToujours.
  [[nodiscard]] uint32_t ChercherNumeroParLoginIndexToujours(const TypeLoginOffusque& ALogin,
                                                             bool AIndexToujours) const;

  // The login index, compared without regard to case or accents.
  TIndexComparaison<TypeUtilisateur> CreerIndexLogin();
  // The unique name and first-name index, as the fields' own comparison
  // orders them (case ignored).
  TIndexComparaison<TypeUtilisateur> CreerIndexNom();
  // In number order, the valid super administrators that AGarder accepts.
  template <class TGarder>
  std::vector<uint32_t> ListerSuperAdministrateursValides(TGarder&& AGarder) const;

  TXiClientServeur_* FTablePays;
  TXiClientServeur_* FTableRegions;
  TXiClientServeur_* FTableVilles;
  // The login index's sort keys (owned by the index), set as it is made.
  const TClesTriLogins* FClesLogins = nullptr;
  // The name index's sort keys (owned by the index), set as it is made.
  const TClesTriTextes* FClesNoms = nullptr;
  TIndexComparaison<TypeUtilisateur> FIndexLogin;
  TLoginsNormalises* FLoginsNormalises;
  TClesIdentification* FClesIdentification;
  TIndexComparaison<TypeUtilisateur> FIndexNom;
  TIndexComparaison<TypeUtilisateur> FIndexPays;
  TIndexComparaison<TypeUtilisateur> FIndexRegion;
  TIndexComparaison<TypeUtilisateur> FIndexVille;
};

class TXiUtilisateur : public TXiUtilisateur_Base {
  QL_CLASSE(TXiUtilisateur, TXiUtilisateur_Base)

 public:
  TXiUtilisateur(TXiClientServeur_* ATablePays, TXiClientServeur_* ATableRegions, TXiClientServeur_* ATableVilles);

  // A new user: cleared, an initialised secret (empty login and password
  // values, modified now) and two-factor record, Synchronise, the functions
  // kFonctionsNouvelUtilisateur.
  void InitialiserArticle(TypeUtilisateur& AUtilisateur) override;
  // The same but the secret and the two-factor record, left as they are:
  // for a record whose reader assigns both next.
  void InitialiserArticleHorsSecrets(TypeUtilisateur& AUtilisateur);

  // The SPR user: the super administrator the system creates and protects;
  // 0 while there is none.
  uint32_t GetNumeroSPR() const { return FEtat.Valeur.NumeroSPR; }
  void SetNumeroSPR(uint32_t ANumero) { FEtat.Valeur.NumeroSPR = ANumero; }
  bool EstSPR(uint32_t ANumero) const { return ANumero != 0 && ANumero == GetNumeroSPR(); }
  bool EstSPROuReserve(uint32_t ANumero) const { return EstSPR(ANumero) || EstNumeroReserve(ANumero); }
  // Protected users may be neither changed nor deleted through the table.
  void AjouterNumeroProtege(uint32_t ANumero);
  bool EstNumeroProtege(uint32_t ANumero) const;
  // The numbers kept for the system's own users.
  void AjouterNumeroReserve(uint32_t ANumero);
  bool EstNumeroReserve(uint32_t ANumero) const;

  bool ArticleModifiable(uint32_t ANumero) override;
  bool ArticleSupprimable(uint32_t ANumero) override;
  // Forgets the SPR user, the protected and the reserved numbers.
  void ViderTable() override;

 private:
  struct TEtatUtilisateurs {
    uint32_t NumeroSPR = 0;
    std::vector<uint32_t> NumerosProteges;  // sorted
    std::vector<uint32_t> NumerosReserves;  // sorted
  };
  // The SPR number and both sets follow the transactions.
  TValeurTransactionnelle<TEtatUtilisateurs> FEtat{*this};
};

struct TypeModeleServeurDonnees {
  uint32_t Ident = 0;
  String NomModeleServeurDonnees;
};
QL_ARTICLE(TypeModeleServeurDonnees, Ident, NomModeleServeurDonnees)

class TXiModeleServeurDonnees_Base : public TXiClientServeur<TypeModeleServeurDonnees> {
  QL_CLASSE(TXiModeleServeurDonnees_Base, TXiClientServeur_)

 public:
  // One unique index on the name.
  TXiModeleServeurDonnees_Base();

  // 0 when no model has that name.
  [[nodiscard]] uint32_t ChercherNumeroParNom(StringView ANom) const;
  // Every model in name order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParNom() const;

 private:
  TIndexComparaison<TypeModeleServeurDonnees> FIndexNom;
};

class TXiModeleServeurDonnees : public TXiModeleServeurDonnees_Base {
  QL_CLASSE(TXiModeleServeurDonnees, TXiModeleServeurDonnees_Base)

 public:
  using TXiModeleServeurDonnees_Base::TXiModeleServeurDonnees_Base;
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
  // The live servers among ANumeros in the order of their system names
  // (the index's), each once.
  [[nodiscard]] std::vector<uint32_t> TrierNumerosParNomSysteme(std::span<const uint32_t> ANumeros) const;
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

 private:
  bool FModeMonoServeur = false;
  TValeurTransactionnelle<uint32_t> FNumeroServeurDonneesUnique{*this};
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

// ---- Users of data servers

// A user account a data server declares to the controller.
struct TypeUtilisateurServeurDonnees {
  uint32_t Ident = 0;
  TGUID Identifiant;  // unique
  String Nom;
  uint32_t NumeroServeurDonnees = 0;  // never 0 in the table
};
QL_ARTICLE(TypeUtilisateurServeurDonnees, Ident, Identifiant, Nom, NumeroServeurDonnees)

class TXiUtilisateurServeurDonnees_Base : public TXiClientServeur<TypeUtilisateurServeurDonnees> {
  QL_CLASSE(TXiUtilisateurServeurDonnees_Base, TXiClientServeur_)

 public:
  // Indexes: Identifiant (unique), the data server; the data-servers table
  // is kept for the reference (not owned).
  explicit TXiUtilisateurServeurDonnees_Base(TXiClientServeur_* ATableServeursDonnees);

  // Every account belongs to a live data server.
  void DeclarerReferencements() override;
  // 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParIdentifiant(const TGUID& AIdentifiant) const;
  // In index order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;

 private:
  TXiClientServeur_* FTableServeursDonnees;
  TIndexComparaison<TypeUtilisateurServeurDonnees> FIndexIdentifiant;
  TIndexComparaison<TypeUtilisateurServeurDonnees> FIndexServeur;
};

class TXiUtilisateurServeurDonnees : public TXiUtilisateurServeurDonnees_Base {
  QL_CLASSE(TXiUtilisateurServeurDonnees, TXiUtilisateurServeurDonnees_Base)

 public:
  using TXiUtilisateurServeurDonnees_Base::TXiUtilisateurServeurDonnees_Base;
};

// ---- Assignments: the profile through which a user works on a data server

struct TypeAffectationUtilisateur {
  uint32_t Ident = 0;
  uint32_t NumeroServeurDonnees = 0;
  uint32_t NumeroGroupeUtilisateurs = 0;
  uint32_t NumeroUtilisateur = 0;
  bool Synchronise = false;
};
QL_ARTICLE(TypeAffectationUtilisateur, Ident, NumeroServeurDonnees, NumeroGroupeUtilisateurs, NumeroUtilisateur,
           Synchronise)

using TypeGenresAutorisation = TSetOf<TypeGenreAutorisation>;

class TXiAffectationUtilisateur_Base : public TXiClientServeur<TypeAffectationUtilisateur> {
  QL_CLASSE(TXiAffectationUtilisateur_Base, TXiClientServeur_)

 public:
  // Indexes: (server, user) unique, profile, user. The tables are kept for
  // the references and the lookups (none owned).
  TXiAffectationUtilisateur_Base(TXiGroupeUtilisateurs* ATableGroupes, TXiServeurDonnees* ATableServeursDonnees,
                                 TXiUtilisateur* ATableUtilisateurs);

  // The profile, the data server and the user: each a live article.
  void DeclarerReferencements() override;

  // The user's assignment on the server; 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur) const;
  // The same, its record read into AAffectation.
  [[nodiscard]] uint32_t ChercherAffectation(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                                             TypeAffectationUtilisateur& AAffectation) const;
  // In the order of their index.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParGroupe(uint32_t ANumeroGroupe) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The users the profile holds on that server, in assignment order.
  [[nodiscard]] std::vector<uint32_t> GetUtilisateursDuGroupeSurServeur(uint32_t ANumeroGroupe,
                                                                        uint32_t ANumeroServeurDonnees) const;
  // The SPR user's profile is the administrators' profile on every server;
  // another user's that of its assignment there; 0 when none.
  [[nodiscard]] uint32_t GetNumeroGroupe(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) const;
  // The same, the profile read into AGroupe when not 0.
  [[nodiscard]] uint32_t GetGroupe(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                                   TypeGroupeUtilisateurs& AGroupe) const;
  // The user's authorisation on the server: GA_Admin for the SPR user,
  // else its profile's. False for a user that does not exist or has no
  // profile there.
  [[nodiscard]] bool EssayerGetAutorisation(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                                            TypeGenreAutorisation& AAutorisation) const;
  // The same; raises EExceptionDroitsInsuffisants "Droits insuffisants"
  // where the try form answers false: no authorisation is assumed.
  [[nodiscard]] TypeGenreAutorisation GetAutorisation(uint32_t ANumeroUtilisateur,
                                                      uint32_t ANumeroServeurDonnees) const;
  // Whether the user's profile on some data server has one of AAutorisations
  // (the SPR user: GA_Admin).
  [[nodiscard]] bool AUneAutorisationParmi(uint32_t ANumeroUtilisateur,
                                           const TypeGenresAutorisation& AAutorisations) const;
  // Every data server for the SPR user; for a user with
  // FU_AdminBasePotentiel, the servers where its profile is GA_Admin;
  // otherwise none. Ascending.
  [[nodiscard]] std::vector<uint32_t> GetServeursDonneesAdministres(uint32_t ANumeroUtilisateur) const;
  // True for the SPR user; else whether its profile on the server is GA_Admin.
  [[nodiscard]] bool EstAdministrateurServeurDonnees(uint32_t ANumeroUtilisateur,
                                                     uint32_t ANumeroServeurDonnees) const;

  TXiUtilisateur* GetTableUtilisateurs() const { return FTableUtilisateurs; }

 private:
  TXiGroupeUtilisateurs* FTableGroupes;
  TXiServeurDonnees* FTableServeursDonnees;
  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison<TypeAffectationUtilisateur> FIndexServeurUtilisateur;
  TIndexComparaison<TypeAffectationUtilisateur> FIndexGroupe;
  TIndexComparaison<TypeAffectationUtilisateur> FIndexUtilisateur;
};

class TXiAffectationUtilisateur : public TXiAffectationUtilisateur_Base {
  QL_CLASSE(TXiAffectationUtilisateur, TXiAffectationUtilisateur_Base)

 public:
  using TXiAffectationUtilisateur_Base::TXiAffectationUtilisateur_Base;
  // A new assignment: cleared, then Synchronise.
  void InitialiserArticle(TypeAffectationUtilisateur& AAffectation) override;
};

// The queries over users, profiles, assignments and data servers.
class TRequetesUtilisateur : public TRequetesXi {
  QL_CLASSE(TRequetesUtilisateur, TRequetesXi)

 public:
  // None of the tables is owned.
  TRequetesUtilisateur(const TXiUtilisateur* ATableUtilisateurs, const TXiGroupeUtilisateurs* ATableGroupes,
                       const TXiAffectationUtilisateur* ATableAffectations,
                       const TXiServeurDonnees* ATableServeursDonnees)
      : FTableUtilisateurs(ATableUtilisateurs),
        FTableGroupes(ATableGroupes),
        FTableAffectations(ATableAffectations),
        FTableServeursDonnees(ATableServeursDonnees) {}

  [[nodiscard]] bool EstSuperAdministrateur(uint32_t ANumeroUtilisateur) const {
    return FTableUtilisateurs->EstSuperAdministrateurParNumero(ANumeroUtilisateur);
  }
  // The users that may be put in the profile on that server, ascending:
  // never the SPR user nor one already in another profile there; for an
  // administrators' profile only potential base administrators, for another
  // profile no super administrator. Raises EExceptionArticleInexistant for
  // a profile that does not exist.
  [[nodiscard]] std::vector<uint32_t> GetUtilisateursAffectablesAuGroupe(uint32_t ANumeroServeurDonnees,
                                                                         uint32_t ANumeroGroupe) const;

 private:
  const TXiUtilisateur* FTableUtilisateurs;
  const TXiGroupeUtilisateurs* FTableGroupes;
  const TXiAffectationUtilisateur* FTableAffectations;
  const TXiServeurDonnees* FTableServeursDonnees;
};

// The display texts of a user as an addressee; each is empty when the number
// designates no user. The place texts are the names of the user's city,
// region and country, empty when the place does not exist; the texts common
// to all addressees are empty for users.
class TRequetesVisuUtilisateur
    : public TImplemente<TRequetesXi, IRequetesVisuDestinataire, IRequetesVisuIndividu> {
  QL_CLASSE(TRequetesVisuUtilisateur, TRequetesXi)

 public:
  // None of the tables is owned; they outlive the queries.
  TRequetesVisuUtilisateur(const TXiUtilisateur* ATableUtilisateurs, const TXiVilleBU* ATableVilles,
                           const TXiRegionBU* ATableRegions, const TXiPaysBU* ATablePays)
      : FTableUtilisateurs(ATableUtilisateurs),
        FTableVilles(ATableVilles),
        FTableRegions(ATableRegions),
        FTablePays(ATablePays) {}

  String GetCivilite(uint32_t ANumero) const override;
  // FormaterNomPersonne of the name and first name, with no alternative
  // name: an empty family name gives what the formatter makes of it (no
  // login in its place).
  String GetNomComplet(uint32_t ANumero, uint8_t AFormat) const override;
  // The address lines and postcode deciphered with the base's cipher provider.
  String GetAdresse1(uint32_t ANumero) const override;
  String GetAdresse2(uint32_t ANumero) const override;
  String GetAdresse3(uint32_t ANumero) const override;
  String GetAdresse4(uint32_t ANumero) const override;
  String GetCodePostal(uint32_t ANumero) const override;
  String GetVille(uint32_t ANumero) const override;
  String GetTexteCommun1() const override { return String(); }
  String GetTexteCommun2() const override { return String(); }
  String GetRegion(uint32_t ANumero) const override;
  // The country's name, not its code.
  String GetPays(uint32_t ANumero) const override;

 private:
  // ALire of the user's record; empty for an absent user.
  template <class TLire>
  String SiPresent(uint32_t ANumero, TLire&& ALire) const {
    const TypeUtilisateur* utilisateur = FTableUtilisateurs->Contenu(ANumero);
    return utilisateur != nullptr ? ALire(*utilisateur) : String();
  }
  // AChamp of the user deciphered; empty for an absent user.
  String Dechiffrer(uint32_t ANumero, TypeChaineChiffree TypeUtilisateur::*AChamp) const;
  // The name of the place ANumeroLieu in ATable; empty when it does not exist.
  template <class TTable>
  static String NomLieu(const TTable* ATable, uint32_t ANumeroLieu);

  const TXiUtilisateur* FTableUtilisateurs;
  const TXiVilleBU* FTableVilles;
  const TXiRegionBU* FTableRegions;
  const TXiPaysBU* FTablePays;
};

}  // namespace ql
