// The users table in the user-base file, stored under "Utilisateur": its
// current stored layout, the layouts files of older data versions hold, and
// the body classes that read each of them into the in-memory user record,
// upgrading what changed on the way (texts once kept in clear enciphered,
// the old user kinds turned into functions, the two-factor record, the
// sensitivity of the e-mail and the telephones). A table is always written
// in its current layout: a body of an older layout only reads.
//
//   TNetXi* corps = TInstanciateurUtilisateur::Instancier(netBase, 148, false);
//
// Every field of a stored layout is written by the record serializer in
// declaration order at its declared width, no name or tag stored: the
// layouts below are the file's format. An obfuscated login or password is
// stored as its two fields, the obfuscated block and the comparison options
// as their 16-bit set (bit n for option n).
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/netbase/DictionnaireConvertisseurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/SetOfOctet.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/secrets/Type_NetChaineChiffree.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

class TNetBaseUTI;

QL_RESOURCESTRING(NetUtilisateur_RS_GenreUtilisateurAbandonne, u"Ne gère plus ce genre d'utilisateur")

// Raised by a reading conversion for a record that is no longer loaded: the
// body answers it as a TErreurAbandonLectureArticle, so that the record is
// left out without failing the reading.
QL_DECLARER_EXCEPTION(EArticleAIgnorer, Exception)

// The user kinds of the layouts before 7.0.1, replaced since by functions.
QL_ENUMERATION(TypeOldGenreUtilisateur, OGU_SuperAdministrateur, OGU_Invite, OGU_ENT, OGU_SSO, OGU_Standard)

// ---- Stored layouts (the file's format: fields in this order)

// The authentication secret as stored: its fields as it holds them.
struct TypeNetSecretAuthentification {
  TypeStatutMotDePasse StatutMDP_ = SMDP_Initial;
  TypeNetValeurOffusquee EmpreinteNumerique_;
  TypeNetValeurOffusquee Alea_;
  TDateTime DateModif_ = 0;
  TypeNetValeurOffusquee MotDePasseInitial_;
  TypeNetValeurOffusquee Login;
};
QL_ARTICLE(TypeNetSecretAuthentification, StatutMDP_, EmpreinteNumerique_, Alea_, DateModif_, MotDePasseInitial_,
           Login)

struct TypeNetTelephoneChiffreSensible {
  TypeNetChaineChiffreeSensible Indicatif;
  TypeNetChaineChiffreeSensible Numero;
};
QL_ARTICLE(TypeNetTelephoneChiffreSensible, Indicatif, Numero)

// A telephone kept in clear by the layouts before 7.0.1.
struct TypeNetTelephone {
  String FIndicatif;
  String FNumero;
};
QL_ARTICLE(TypeNetTelephone, FIndicatif, FNumero)

// The current layout. The places are stored as the Idents of their records;
// Synchronise is not stored.
struct TypeNetUtilisateur {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  TypeCaracteristiquesUtilisateur CaracteristiquesUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  TypeNetGestionDoubleAuthentification GestionDoubleAuthentification;
  TypeNetChaineChiffree Adresse1;
  TypeNetChaineChiffree Adresse2;
  TypeNetChaineChiffree Adresse3;
  TypeNetChaineChiffree Adresse4;
  TypeNetChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  TypeNetChaineChiffreeSensible Email;
  TypeNetTelephoneChiffreSensible TelephoneFixe;
  TypeNetTelephoneChiffreSensible TelephonePortable;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateur, Ident, FonctionsUtilisateur, CaracteristiquesUtilisateur, Civilite, Nom, Prenom,
           SecretAuthentification, GestionDoubleAuthentification, Adresse1, Adresse2, Adresse3, Adresse4, CodePostal,
           NumeroVille, NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable,
           AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat)

// Data versions 8.0.4 to 8.0.5: the two-factor record without its temporary
// flag.
struct TypeNetUtilisateurAvant_8_0_5 {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  TypeCaracteristiquesUtilisateur CaracteristiquesUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  TypeNetGestionDoubleAuthentificationAvantPINTemporaire GestionDoubleAuthentification;
  TypeNetChaineChiffree Adresse1;
  TypeNetChaineChiffree Adresse2;
  TypeNetChaineChiffree Adresse3;
  TypeNetChaineChiffree Adresse4;
  TypeNetChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  TypeNetChaineChiffreeSensible Email;
  TypeNetTelephoneChiffreSensible TelephoneFixe;
  TypeNetTelephoneChiffreSensible TelephonePortable;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_8_0_5, Ident, FonctionsUtilisateur, CaracteristiquesUtilisateur, Civilite, Nom,
           Prenom, SecretAuthentification, GestionDoubleAuthentification, Adresse1, Adresse2, Adresse3, Adresse4,
           CodePostal, NumeroVille, NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable,
           AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat)

// Data versions 8.0.2 to 8.0.4: as 8.0.5, with the Ident of a retired
// directory account before the hosting console's authorisation.
struct TypeNetUtilisateurAvant_8_0_4 {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  TypeCaracteristiquesUtilisateur CaracteristiquesUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  TypeNetGestionDoubleAuthentificationAvantPINTemporaire GestionDoubleAuthentification;
  TypeNetChaineChiffree Adresse1;
  TypeNetChaineChiffree Adresse2;
  TypeNetChaineChiffree Adresse3;
  TypeNetChaineChiffree Adresse4;
  TypeNetChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  TypeNetChaineChiffreeSensible Email;
  TypeNetTelephoneChiffreSensible TelephoneFixe;
  TypeNetTelephoneChiffreSensible TelephonePortable;
  uint32_t IdentO365 = 0;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_8_0_4, Ident, FonctionsUtilisateur, CaracteristiquesUtilisateur, Civilite, Nom,
           Prenom, SecretAuthentification, GestionDoubleAuthentification, Adresse1, Adresse2, Adresse3, Adresse4,
           CodePostal, NumeroVille, NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable, IdentO365,
           AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat)

// Data versions 8.0.0 to 8.0.2: no characteristics; the current two-factor
// record; the retired directory account's Ident.
struct TypeNetUtilisateurAvant_8_0_2 {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  TypeNetGestionDoubleAuthentification GestionDoubleAuthentification;
  TypeNetChaineChiffree Adresse1;
  TypeNetChaineChiffree Adresse2;
  TypeNetChaineChiffree Adresse3;
  TypeNetChaineChiffree Adresse4;
  TypeNetChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  TypeNetChaineChiffreeSensible Email;
  TypeNetTelephoneChiffreSensible TelephoneFixe;
  TypeNetTelephoneChiffreSensible TelephonePortable;
  uint32_t IdentO365 = 0;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_8_0_2, Ident, FonctionsUtilisateur, Civilite, Nom, Prenom, SecretAuthentification,
           GestionDoubleAuthentification, Adresse1, Adresse2, Adresse3, Adresse4, CodePostal, NumeroVille,
           NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable, IdentO365,
           AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat)

// Data versions 7.0.1 to 8.0.0: no characteristics, no two-factor record.
struct TypeNetUtilisateurAvant_8_0_0 {
  uint32_t Ident = 0;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  TypeNetChaineChiffree Adresse1;
  TypeNetChaineChiffree Adresse2;
  TypeNetChaineChiffree Adresse3;
  TypeNetChaineChiffree Adresse4;
  TypeNetChaineChiffree CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  TypeNetChaineChiffreeSensible Email;
  TypeNetTelephoneChiffreSensible TelephoneFixe;
  TypeNetTelephoneChiffreSensible TelephonePortable;
  uint32_t IdentO365 = 0;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_8_0_0, Ident, FonctionsUtilisateur, Civilite, Nom, Prenom, SecretAuthentification,
           Adresse1, Adresse2, Adresse3, Adresse4, CodePostal, NumeroVille, NumeroRegion, NumeroPays, Email,
           TelephoneFixe, TelephonePortable, IdentO365, AutorisationAccesConsoleHebergement,
           MotDePasseTelechargementCertificat, DateGenerationMotDePasseTelechargementCertificat)

// Data versions 6.0.1 to 7.0.1: the old user kind, and the personal texts in
// clear.
struct TypeNetUtilisateurAvant_7_0_1 {
  uint32_t Ident = 0;
  TypeOldGenreUtilisateur GenreUtilisateur = OGU_Standard;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetSecretAuthentification SecretAuthentification;
  bool AdminPotentiel = false;
  String Adresse1;
  String Adresse2;
  String Adresse3;
  String Adresse4;
  String CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  String Email;
  TypeNetTelephone TelephoneFixe;
  TypeNetTelephone TelephonePortable;
  uint32_t IdentO365 = 0;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_7_0_1, Ident, GenreUtilisateur, Civilite, Nom, Prenom, SecretAuthentification,
           AdminPotentiel, Adresse1, Adresse2, Adresse3, Adresse4, CodePostal, NumeroVille, NumeroRegion, NumeroPays,
           Email, TelephoneFixe, TelephonePortable, IdentO365, AutorisationAccesConsoleHebergement,
           MotDePasseTelechargementCertificat, DateGenerationMotDePasseTelechargementCertificat)

// Data versions before 6.0.1: the login and the whole password in place of
// the secret.
struct TypeNetUtilisateurAvant_6_0_1 {
  uint32_t Ident = 0;
  TypeOldGenreUtilisateur GenreUtilisateur = OGU_Standard;
  String Civilite;
  String Nom;
  String Prenom;
  TypeNetValeurOffusquee LoginUtilisateur;
  TypeNetValeurOffusquee MotDePasse;
  bool MasquerMdP = false;
  bool MDPTemporaire = false;
  bool MDPModifiable = false;
  bool AdminPotentiel = false;
  String Adresse1;
  String Adresse2;
  String Adresse3;
  String Adresse4;
  String CodePostal;
  uint32_t NumeroVille = 0;
  uint32_t NumeroRegion = 0;
  uint32_t NumeroPays = 0;
  String Email;
  TypeNetTelephone TelephoneFixe;
  TypeNetTelephone TelephonePortable;
  uint32_t IdentO365 = 0;
  bool AutorisationAccesConsoleHebergement = false;
  TypeNetValeurOffusquee MotDePasseTelechargementCertificat;
  TDateTime DateGenerationMotDePasseTelechargementCertificat = 0;
};
QL_ARTICLE(TypeNetUtilisateurAvant_6_0_1, Ident, GenreUtilisateur, Civilite, Nom, Prenom, LoginUtilisateur,
           MotDePasse, MasquerMdP, MDPTemporaire, MDPModifiable, AdminPotentiel, Adresse1, Adresse2, Adresse3,
           Adresse4, CodePostal, NumeroVille, NumeroRegion, NumeroPays, Email, TelephoneFixe, TelephonePortable,
           IdentO365, AutorisationAccesConsoleHebergement, MotDePasseTelechargementCertificat,
           DateGenerationMotDePasseTelechargementCertificat)

// ---- Bodies

// How a stored form's enciphered fields were stored, and what its reading
// adds.
struct TLectureUtilisateur {
  TypeSensibiliteDonnees DoubleAuthentification = SD_Sensible;
  TypeSensibiliteDonnees Email = SD_Sensible;
  TypeSensibiliteDonnees Telephones = SD_Sensible;
  // A two-factor record that cannot be converted is left initial.
  bool DoubleAuthentificationInitialeSiEchec = false;
  // A login "SPR" (exactly) gains FU_SPRHistorique.
  bool SPRHistorique = false;
};

// The body of the users table over the stored layout TNet. Reading turns a
// stored record into a user (the places through their tables; a reference
// that cannot be converted leaves 0 and a conversion error, the record
// kept); writing exists for the current layout only, a body of an older
// layout refusing to write (EExceptionEcritureFichier).
template <class TNet>
class TNetUtilisateurDe : public TNetXiType<TNetXiBaseUtilisateurs, TypeUtilisateur, TNet> {
 public:
  using TNetXiType<TNetXiBaseUtilisateurs, TypeUtilisateur, TNet>::TNetXiType;

 protected:
  [[nodiscard]] IPtr<IResultat> ArticleEnNet(const TypeUtilisateur& AArticle, TNet& ANet, uint32_t ANumero) override;
  // The user table's defaults but the secret and the two-factor record:
  // LireCorps assigns both to every user it keeps, so their empty values
  // would only be obfuscated to be thrown away.
  void InitialiserArticleLu(void* AContenu) override;
  // ANet into AArticle, read as ALecture says; its texts moved. A record of
  // a kind no longer loaded answers a TErreurAbandonLectureArticle.
  [[nodiscard]]
  IPtr<IResultat> LireUtilisateur(TNet& ANet, TypeUtilisateur& AArticle, const TLectureUtilisateur& ALecture);

 private:
  void LireCorps(TNet& ANet, TypeUtilisateur& AArticle, const TLectureUtilisateur& ALecture, IPtr<IResultat>& AErreur);

  // The table's references on the places, looked up at the first use.
  void ChercherReferences();
  const TReferencement* FReferenceVille = nullptr;
  const TReferencement* FReferenceRegion = nullptr;
  const TReferencement* FReferencePays = nullptr;
  bool FReferencesCherchees = false;
};

// The current stored form, read and written.
class TNetUtilisateur : public TNetUtilisateurDe<TypeNetUtilisateur> {
  QL_CLASSE(TNetUtilisateur, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateur& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateur&& ANet, TypeUtilisateur& AArticle) override;
};

// The older stored forms: each overrides only the reading conversion.

// 8.0.11: the current layout, the telephones stored as normal data.
class TNetUtilisateurAvant_8_0_12 : public TNetUtilisateur {
  QL_CLASSE(TNetUtilisateurAvant_8_0_12, TNetUtilisateur)

 public:
  using TNetUtilisateur::TNetUtilisateur;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateur& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateur&& ANet, TypeUtilisateur& AArticle) override;
};

// 8.0.10: the e-mail and the telephones stored as normal data.
class TNetUtilisateurAvant_8_0_11 : public TNetUtilisateur {
  QL_CLASSE(TNetUtilisateurAvant_8_0_11, TNetUtilisateur)

 public:
  using TNetUtilisateur::TNetUtilisateur;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateur& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateur&& ANet, TypeUtilisateur& AArticle) override;
};

// 8.0.5 to 8.0.10: the two-factor record stored as normal data too; one
// that cannot be converted is left initial, the rest of the user read.
class TNetUtilisateurAvant_8_0_10 : public TNetUtilisateur {
  QL_CLASSE(TNetUtilisateurAvant_8_0_10, TNetUtilisateur)

 public:
  using TNetUtilisateur::TNetUtilisateur;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateur& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateur&& ANet, TypeUtilisateur& AArticle) override;
};

// 8.0.4: the two-factor record without its temporary flag.
class TNetUtilisateurAvant_8_0_5 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_5> {
  QL_CLASSE(TNetUtilisateurAvant_8_0_5, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_8_0_5& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_8_0_5&& ANet, TypeUtilisateur& AArticle) override;
};

// 8.0.2 to 8.0.4: as the 8.0.4 form, the directory account's Ident dropped.
class TNetUtilisateurAvant_8_0_4 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_4> {
  QL_CLASSE(TNetUtilisateurAvant_8_0_4, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_8_0_4& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_8_0_4&& ANet, TypeUtilisateur& AArticle) override;
};

// 8.0.0 to 8.0.2: no characteristics; the directory account's Ident
// dropped.
class TNetUtilisateurAvant_8_0_2 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_2> {
  QL_CLASSE(TNetUtilisateurAvant_8_0_2, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_8_0_2& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_8_0_2&& ANet, TypeUtilisateur& AArticle) override;
};

// 7.0.1 to 8.0.0: the two-factor record initial; a login "SPR" (exactly)
// gains FU_SPRHistorique.
class TNetUtilisateurAvant_8_0_0 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_0> {
  QL_CLASSE(TNetUtilisateurAvant_8_0_0, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_8_0_0& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_8_0_0&& ANet, TypeUtilisateur& AArticle) override;
};

// 6.0.1 to 7.0.1: the old kinds become functions (a kind other than
// super-administrator and standard is left out), the clear texts are
// enciphered with the table's cipher.
class TNetUtilisateurAvant_7_0_1 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_7_0_1> {
  QL_CLASSE(TNetUtilisateurAvant_7_0_1, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_7_0_1& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_7_0_1&& ANet, TypeUtilisateur& AArticle) override;
};

// Before 6.0.1: as 7.0.1, the secret converted from the login and the whole
// password.
class TNetUtilisateurAvant_6_0_1 : public TNetUtilisateurDe<TypeNetUtilisateurAvant_6_0_1> {
  QL_CLASSE(TNetUtilisateurAvant_6_0_1, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurDe::TNetUtilisateurDe;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TypeNetUtilisateurAvant_6_0_1& ANet, TypeUtilisateur& AArticle) override;
  [[nodiscard]]
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetUtilisateurAvant_6_0_1&& ANet, TypeUtilisateur& AArticle) override;
};

// Run once after a file older than 8.0.9 is read: deletes, through the user
// service of the base, the first user (in number order) marked
// FU_Supprime, and with ASPRHistorique the first holding FU_SPRHistorique.
class TConvertisseurUtilisateurAvant8_0_9_0 : public TImplemente<TObjetInterfacable, IConvertisseurPostLecture> {
  QL_CLASSE(TConvertisseurUtilisateurAvant8_0_9_0, TObjetInterfacable)

 public:
  // ABase is not owned and outlives the load.
  TConvertisseurUtilisateurAvant8_0_9_0(TBaseXiUTI* ABase, bool ASPRHistorique)
      : TImplemente(true), FBase(ABase), FSPRHistorique(ASPRHistorique) {}

  [[nodiscard]] IPtr<IErreur> ConvertirPostLecture() override;

 private:
  TBaseXiUTI* FBase;
  bool FSPRHistorique;
};

class TInstanciateurUtilisateur {
 public:
  // The stored form for the data version being read: the class of the
  // version's layout, stored enciphered (sensitive cipher) from 8.0.10; the
  // user converter registered for a file older than 8.0.9.
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

}  // namespace ql
