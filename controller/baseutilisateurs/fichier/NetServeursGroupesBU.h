// The stored form of the user base's groups, data servers, secondary
// servers, assignments and users of data servers in the database file, and
// the instantiators of these tables and of the reference tables
// (NetXiBaseUtilisateurs.h): each picks the body class that reads the layout
// of the data version being read. A table is always written in its current
// layout; the older classes only read.
//
//   TNetXi* corps = TInstanciateurGroupeUtilisateurs::Instancier(netBase, 50, false);
//
// A group read is handed to the base's interventions (InterventionsBaseUtilisateurs.h)
// with the rights the older layouts kept per business-client kind. The
// server tables also write their runtime state (EcrireEtatsServeurs) when
// the whole base goes to a stream; it is never in the file.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/Type_ParametresPublication.h"
#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TNetBaseUTI;

QL_RESOURCESTRING(NetServeursGroupesBU_RS_EtatServeurInvalide, u"Etat de serveur invalide : %d")

// ---- Stored layouts (the file's format: fields in this order)

// Autorisations is stored as a Cardinal; Synchronise is not stored.
struct TypeNetGroupeUtilisateurs {
  uint32_t Ident = 0;
  String Nom;
  uint32_t Autorisations = 0;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee{};
  TOctetsEnregistrementNet Droits;
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;
  TypeOrigineCreationGroupeUtilisateur OrigineCreation = OCGU_Utilisateur;
};
QL_ARTICLE(TypeNetGroupeUtilisateurs, Ident, Nom, Autorisations, ConnexionAutorisee, Droits, DeconnexionAuto,
           DelaiDeconnexion, OrigineCreation)

// The rights of each business-client kind, as the files before 9.0.0 kept
// them.
struct TypeDroitsGenreClientMetierAvant_9_0_0 {
  TOctetsEnregistrementNet GCM_ZTB;
  TOctetsEnregistrementNet GCM_VIESCOLAIRE;
};
QL_ARTICLE(TypeDroitsGenreClientMetierAvant_9_0_0, GCM_ZTB, GCM_VIESCOLAIRE)

// Data versions 8.0.4 to below 9.0.0.
struct TypeNetGroupeUtilisateursAvant_9_0_0 {
  uint32_t Ident = 0;
  String Nom;
  uint32_t Autorisations = 0;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee{};
  TypeDroitsGenreClientMetierAvant_9_0_0 Droits;
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;
  TypeOrigineCreationGroupeUtilisateur OrigineCreation = OCGU_Utilisateur;
};
QL_ARTICLE(TypeNetGroupeUtilisateursAvant_9_0_0, Ident, Nom, Autorisations, ConnexionAutorisee, Droits,
           DeconnexionAuto, DelaiDeconnexion, OrigineCreation)

// Below 8.0.4: IdentO365 is read and dropped.
struct TypeNetGroupeUtilisateursAvant_8_0_4 {
  uint32_t Ident = 0;
  String Nom;
  uint32_t Autorisations = 0;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee{};
  TypeDroitsGenreClientMetierAvant_9_0_0 Droits;
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;
  uint32_t IdentO365 = 0;
  TypeOrigineCreationGroupeUtilisateur OrigineCreation = OCGU_Utilisateur;
};
QL_ARTICLE(TypeNetGroupeUtilisateursAvant_8_0_4, Ident, Nom, Autorisations, ConnexionAutorisee, Droits,
           DeconnexionAuto, DelaiDeconnexion, IdentO365, OrigineCreation)

// The publication settings as the server records store them: the record's
// fields, its list of addresses an array of texts.
struct TypeNetParametresPublication {
  String AdresseIPEcoute;
  uint16_t PortTcpEcoute = 0;
  String AdresseIPEcouteAdmin;
  uint16_t PortTcpAdmin = 0;
  bool Chiffre = false;
  String Racine;
  TTextesEnregistrementNet AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  uint16_t PortTcpPublic = 0;
  TDateTime DateDerniereUtilisation = 0;
};
QL_ARTICLE(TypeNetParametresPublication, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
           Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)

// Their older form (files below 8.0.3): the ports as texts.
struct TypeNetParametresPublicationV1 {
  String AdresseIPEcoute;
  String PortTcpEcoute;
  String AdresseIPEcouteAdmin;
  String PortTcpAdmin;
  bool Chiffre = false;
  String Racine;
  TTextesEnregistrementNet AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  String PortTcpPublic;
  TDateTime DateDerniereUtilisation = 0;
};
QL_ARTICLE(TypeNetParametresPublicationV1, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin,
           Chiffre, Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic,
           DateDerniereUtilisation)

template <>
struct TConversionChampNet<TypeNetParametresPublication, TypeParametresPublication> {
  static void Lire(const TypeNetParametresPublication& ANet, TypeParametresPublication& AArticle);
  static void Ecrire(const TypeParametresPublication& AArticle, TypeNetParametresPublication& ANet);
};

// Read through the conversion of the older settings (a port text that is no
// number gives 0); written with the ports as decimal texts.
template <>
struct TConversionChampNet<TypeNetParametresPublicationV1, TypeParametresPublication> {
  static void Lire(const TypeNetParametresPublicationV1& ANet, TypeParametresPublication& AArticle);
  static void Ecrire(const TypeParametresPublication& AArticle, TypeNetParametresPublicationV1& ANet);
};

// Etat, UtilisePar and Synchronise are not stored.
struct TypeNetServeurDonnees {
  uint32_t Ident = 0;
  String GUID;
  String NomSysteme;
  String NomPublie;
  String FichierBase;
  TypeNetParametresPublication ParametresPublication;
};
QL_ARTICLE(TypeNetServeurDonnees, Ident, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication)

// Below 8.0.3.
struct TypeNetServeurDonneesAvant_8_0_3 {
  uint32_t Ident = 0;
  String GUID;
  String NomSysteme;
  String NomPublie;
  String FichierBase;
  TypeNetParametresPublicationV1 ParametresPublication;
};
QL_ARTICLE(TypeNetServeurDonneesAvant_8_0_3, Ident, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication)

struct TypeNetServeurSecondaire {
  uint32_t Ident = 0;
  String GUID;
  String NomPublie;
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  uint32_t IdentServeurDonnees = 0;
  TypeNetParametresPublication ParametresPublication;
};
QL_ARTICLE(TypeNetServeurSecondaire, Ident, GUID, NomPublie, Genre, IdentServeurDonnees, ParametresPublication)

// Below 8.0.3.
struct TypeNetServeurSecondaireAvant_8_0_3 {
  uint32_t Ident = 0;
  String GUID;
  String NomPublie;
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  uint32_t IdentServeurDonnees = 0;
  TypeNetParametresPublicationV1 ParametresPublication;
};
QL_ARTICLE(TypeNetServeurSecondaireAvant_8_0_3, Ident, GUID, NomPublie, Genre, IdentServeurDonnees,
           ParametresPublication)

// The user before the group, unlike the record.
struct TypeNetAffectationUtilisateur {
  uint32_t Ident = 0;
  uint32_t IdentServeurDonnees = 0;
  uint32_t IdentUtilisateur = 0;
  uint32_t IdentGroupeUtilisateurs = 0;
};
QL_ARTICLE(TypeNetAffectationUtilisateur, Ident, IdentServeurDonnees, IdentUtilisateur, IdentGroupeUtilisateurs)

struct TypeNetUtilisateurServeurDonnees {
  uint32_t Ident = 0;
  TGUID Identifiant;
  String Nom;
  uint32_t IdentServeurDonnees = 0;
};
QL_ARTICLE(TypeNetUtilisateurServeurDonnees, Ident, Identifiant, Nom, IdentServeurDonnees)

// ---- Bodies

// What the group bodies share: a group read is handed to the base's
// interventions.
class TNetCorpsGroupeUtilisateurs : public TNetXiBaseUtilisateurs {
  QL_CLASSE(TNetCorpsGroupeUtilisateurs, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;

 protected:
  // The rights of a layout that keeps them per business-client kind: the
  // first kind's into AGroupe when the file was written by this product,
  // the former rights empty; otherwise AGroupe's rights empty, the former
  // rights the two stored arrays.
  void LireDroitsAnciens(const TypeDroitsGenreClientMetierAvant_9_0_0& ADroits, TypeGroupeUtilisateurs& AGroupe,
                         std::vector<uint8_t>& AAnciensDroits1, std::vector<uint8_t>& AAnciensDroits2) const;
  // The group read handed to the interventions, when the base has some: an
  // administrators' group to the first, another one, from a file older than
  // what the base writes, to the second, and from a file older than 9.0.0
  // to the third as well.
  void SoumettreAuxInterventions(TypeGroupeUtilisateurs& AGroupe, const std::vector<uint8_t>& AAnciensDroits1,
                                 const std::vector<uint8_t>& AAnciensDroits2);
  // The fields of every layout but the rights, both ways.
  template <class TNet>
  static void LireChampsGroupe(const TNet& ANet, TypeGroupeUtilisateurs& AGroupe);
  template <class TNet>
  static void EcrireChampsGroupe(const TypeGroupeUtilisateurs& AGroupe, TNet& ANet);

 private:
  TNetBaseUTI* GetNetBaseUTI() const;
};

class TNetGroupeUtilisateurs
    : public TNetXiParNom<TNetCorpsGroupeUtilisateurs, TypeGroupeUtilisateurs, TypeNetGroupeUtilisateurs> {
  QL_CLASSE(TNetGroupeUtilisateurs, TNetCorpsGroupeUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;

 protected:
  [[nodiscard]] IPtr<IResultat> NetEnArticle(const TypeNetGroupeUtilisateurs& ANet,
                                             TypeGroupeUtilisateurs& AArticle) override;
  [[nodiscard]] IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetGroupeUtilisateurs&& ANet,
                                                        TypeGroupeUtilisateurs& AArticle) override;
};

// An older layout, whose rights are kept per business-client kind: read
// by LireDroitsAnciens; written (never by the database, which writes the
// current layout) with the rights under the first kind.
template <class TNet>
class TNetGroupeUtilisateursAncien : public TNetXiType<TNetCorpsGroupeUtilisateurs, TypeGroupeUtilisateurs, TNet> {
 public:
  using TNetXiType<TNetCorpsGroupeUtilisateurs, TypeGroupeUtilisateurs, TNet>::TNetXiType;

 protected:
  [[nodiscard]] IPtr<IResultat> NetEnArticle(const TNet& ANet, TypeGroupeUtilisateurs& AArticle) override;
  [[nodiscard]] IPtr<IResultat> ArticleEnNet(const TypeGroupeUtilisateurs& AArticle, TNet& ANet, uint32_t) override;
};
extern template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_9_0_0>;
extern template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_8_0_4>;

class TNetGroupeUtilisateursAvant_9_0_0 : public TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_9_0_0> {
  QL_CLASSE(TNetGroupeUtilisateursAvant_9_0_0, TNetCorpsGroupeUtilisateurs)

 public:
  using TNetGroupeUtilisateursAncien::TNetGroupeUtilisateursAncien;
};

class TNetGroupeUtilisateursAvant_8_0_4 : public TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_8_0_4> {
  QL_CLASSE(TNetGroupeUtilisateursAvant_8_0_4, TNetCorpsGroupeUtilisateurs)

 public:
  using TNetGroupeUtilisateursAncien::TNetGroupeUtilisateursAncien;
};

// The server tables' runtime state, for a whole base written to a stream:
// the check words, then per article in number order its Ident (32 bits),
// Etat (its ordinal, 32 bits) and UtilisePar (16 bytes). Reading gives the
// state to the articles whose Ident the table knows and skips the others;
// an Etat out of the enumeration raises.
class TNetCorpsServeursBU : public TNetXiBaseUtilisateurs {
  QL_CLASSE(TNetCorpsServeursBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;

  void EcrireEtatsServeurs(IFormatter& AFormateur);
  void LireEtatsServeurs(IFormatter& AFormateur);

 private:
  template <class TArticle>
  void EcrireEtats(IFormatter& AFormateur);
  template <class TArticle>
  void LireEtats(IFormatter& AFormateur);
};

class TNetServeurDonnees : public TNetXiParNom<TNetCorpsServeursBU, TypeServeurDonnees, TypeNetServeurDonnees> {
  QL_CLASSE(TNetServeurDonnees, TNetCorpsServeursBU)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetServeurDonneesAvant_8_0_3
    : public TNetXiParNom<TNetCorpsServeursBU, TypeServeurDonnees, TypeNetServeurDonneesAvant_8_0_3> {
  QL_CLASSE(TNetServeurDonneesAvant_8_0_3, TNetCorpsServeursBU)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetServeurSecondaire
    : public TNetXiParNom<TNetCorpsServeursBU, TypeServeurSecondaire, TypeNetServeurSecondaire> {
  QL_CLASSE(TNetServeurSecondaire, TNetCorpsServeursBU)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetServeurSecondaireAvant_8_0_3
    : public TNetXiParNom<TNetCorpsServeursBU, TypeServeurSecondaire, TypeNetServeurSecondaireAvant_8_0_3> {
  QL_CLASSE(TNetServeurSecondaireAvant_8_0_3, TNetCorpsServeursBU)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeAffectationUtilisateur, TypeNetAffectationUtilisateur> {
  QL_CLASSE(TNetAffectationUtilisateur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetUtilisateurServeurDonnees
    : public TNetXiBaseUtilisateursType<TypeUtilisateurServeurDonnees, TypeNetUtilisateurServeurDonnees> {
  QL_CLASSE(TNetUtilisateurServeurDonnees, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// ---- Instantiators: the stored form for the data version being read; nil
// below the table's first version.

class Nom {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurFamilleBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurGroupeUtilisateurs {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurModeleServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurPaysBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurRegionBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurServeurSecondaire {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurSousFamilleBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurUtilisateurServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurVilleBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurAffectationUtilisateur {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurModeleAffectationUtilisateur {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurRelationFamilleBU {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

}  // namespace ql
