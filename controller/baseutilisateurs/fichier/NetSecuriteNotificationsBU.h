// The stored form of the user base's security, sender and notification
// tables in the database file: identifier sources, known connection sources,
// the security policy, sender accounts and sender information, application
// notifications with their targets and contexts. Each table has its stored
// layout below (the file's format: fields in this order), its body and its
// instantiator, which asks the database for the body of the data version
// being read.
//
//   TNetXi* corps = TInstanciateurCompteExpediteur::Instancier(netBase, 96, false);
//
// Enciphered texts are stored as their enciphered bytes under the file's
// cipher and held in memory under the table's; obfuscated logins are stored
// as they are held (the block, then the comparison options).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "data/netbase/NetXiParNom.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/secrets/Type_NetChaineChiffree.h"

namespace ql {

class TNetBaseUTI;
class TNetXi;

// ---- Stored values

// The enciphered bytes as they stand, for TNetXiParNomBU, which then
// converts them between the file's cipher and the table's; a body of
// TNetXiParNom alone would store the table's bytes.
template <>
struct TConversionChampNet<TypeNetChaineChiffree, TypeChaineChiffree> {
  static void Lire(const TypeNetChaineChiffree& ANet, TypeChaineChiffree& AArticle) {
    AArticle = TypeChaineChiffree::CreateValChiffree(ANet.FValeurChiffree);
  }
  static void Ecrire(const TypeChaineChiffree& AArticle, TypeNetChaineChiffree& ANet) {
    ANet = TypeNetChaineChiffree::DepuisChaineChiffree(AArticle);
  }
};

// ---- Stored layouts

struct TypeNetIdSourceIdentifiant {
  uint32_t Ident = 0;
  uint32_t IdentUtilisateur = 0;
  TypeSrcIdentifiant SourceIdentifiant = SI_WsFed;
  TypeNetValeurOffusquee Identifiant;
};
QL_ARTICLE(TypeNetIdSourceIdentifiant, Ident, IdentUtilisateur, SourceIdentifiant, Identifiant)

struct TypeNetSourceConnexionConnue {
  uint32_t Ident = 0;
  uint32_t IdentUtilisateur = 0;
  TypeGenreSourceConnexion Genre = GSC_ClientLourd;
  TypeNetChaineChiffree IdentifiantSysteme;
  TypeNetChaineChiffree LibelleSysteme;
  TypeNetChaineChiffree LibelleSaisi;
  TDateTime DatePremiereConnexion = 0;
  TDateTime DateDerniereConnexion = 0;
};
QL_ARTICLE(TypeNetSourceConnexionConnue, Ident, IdentUtilisateur, Genre, IdentifiantSysteme, LibelleSysteme,
           LibelleSaisi, DatePremiereConnexion, DateDerniereConnexion)

// Stored as it is held (sets and enumerations on one byte): the record is
// its own stored layout.
using TypeNetPolitiqueSecurite = TypePolitiqueSecurite;

struct TypeNetCompteExpediteur {
  uint32_t Ident = 0;
  TypeNetValeurOffusquee Nom;
  TypeNetChaineChiffree Adresse;
  TypeNetChaineChiffree CleRecuperation;
  bool EstPartage = false;
};
QL_ARTICLE(TypeNetCompteExpediteur, Ident, Nom, Adresse, CleRecuperation, EstPartage)

// IdentUtilisateur designates a user of the base or a user of a data
// server, as GenreUtilisateur says.
struct TypeNetInformationsExpediteur {
  uint32_t Ident = 0;
  uint32_t IdentUtilisateur = 0;
  TypeNetChaineChiffree AdresseReponse;
  uint32_t IdentCompteExpediteur = 0;
  bool TousEnCopieCachee = false;
  bool EnvoyerSurLeServeur = false;
  bool Utilise = false;
  bool AUneQuestionSecrete = false;
  uint32_t IdentServeurDonnees = 0;
  TypeGenreUtilisateur GenreUtilisateur = GU_BaseUti;
};
QL_ARTICLE(TypeNetInformationsExpediteur, Ident, IdentUtilisateur, AdresseReponse, IdentCompteExpediteur,
           TousEnCopieCachee, EnvoyerSurLeServeur, Utilise, AUneQuestionSecrete, IdentServeurDonnees,
           GenreUtilisateur)

// The same layout is read from the files of every version.
struct TypeNetNotificationApplicative {
  uint32_t Ident = 0;
  TypeGenreNotificationApplicative GenreNotifApp = GNotifApp_ModifCours;
  TypeNetChaineChiffree Titre;
  TypeNetChaineChiffree Message;
  TDateTime DateExpiration = 0;
  TDateTime DateCreation = 0;
};
QL_ARTICLE(TypeNetNotificationApplicative, Ident, GenreNotifApp, Titre, Message, DateExpiration, DateCreation)

struct TypeNetCibleNotificationApplicative {
  uint32_t Ident = 0;
  uint32_t IdentNotificationApplicative = 0;
  uint32_t IdentUtilisateur = 0;
  bool Lu = false;
};
QL_ARTICLE(TypeNetCibleNotificationApplicative, Ident, IdentNotificationApplicative, IdentUtilisateur, Lu)

// IdentContexte designates an article of the table the base associates
// with GenreContexte.
struct TypeNetContexteNotificationApplicative {
  uint32_t Ident = 0;
  uint32_t IdentNotificationApplicative = 0;
  TypeGenreContexteNotifApp GenreContexte = GContexteNotif_Utilisateur;
  uint32_t IdentContexte = 0;
  TOctetsEnregistrementNet Info;
};
QL_ARTICLE(TypeNetContexteNotificationApplicative, Ident, IdentNotificationApplicative, GenreContexte, IdentContexte,
           Info)

// ---- Bodies

// A body by field name (TNetXiParNom) whose record may hold enciphered
// texts: each is read with the cipher the file stored it with and held
// under the table's, and written under the base's current cipher
// (TNetXi::DechiffrerChaine, ChiffrerChaine); then ApresLecture completes
// the record read.
template <class TCorps, class TContenu, class TNet>
class TNetXiParNomBU : public TNetXiParNom<TCorps, TContenu, TNet> {
  using TParNom = TNetXiParNom<TCorps, TContenu, TNet>;
  using TChamps = detail::TListeChampsNet<ChampsArticle<TContenu>>;

 public:
  using TParNom::TParNom;

 protected:
  [[nodiscard]] IPtr<IResultat> NetEnArticle(const TNet& ANet, TContenu& AArticle) override {
    IPtr<IResultat> erreur = TParNom::NetEnArticle(ANet, AArticle);
    ConvertirLu(AArticle);
    return erreur;
  }
  [[nodiscard]] IPtr<IResultat> NetEnArticleEnDeplacant(TNet&& ANet, TContenu& AArticle) override {
    IPtr<IResultat> erreur = TParNom::NetEnArticleEnDeplacant(std::move(ANet), AArticle);
    ConvertirLu(AArticle);
    return erreur;
  }
  // Every record read goes through ApresLecture.
  bool NetLuEnNouvelArticle(TNet&&, void*) override { return false; }
  [[nodiscard]] IPtr<IResultat> ArticleEnNet(const TContenu& AArticle, TNet& ANet, uint32_t ANumero) override {
    IPtr<IResultat> erreur = TParNom::ArticleEnNet(AArticle, ANet, ANumero);
    [&]<size_t... I>(std::index_sequence<I...>) {
      (ChiffrerChamp<I>(AArticle, ANet), ...);
    }(std::make_index_sequence<TChamps::Nombre>{});
    return erreur;
  }
  // A record just read, its texts held under the table's cipher.
  virtual void ApresLecture(TContenu&) {}

 private:
  using TChampsNet = detail::TListeChampsNet<ChampsArticle<TNet>>;
  template <size_t I>
  using Champ = typename TChamps::template Champ<I>;
  // The stored field of the record's field I; TChampsNet::Nombre when the
  // layout does not store it.
  template <size_t I>
  static constexpr size_t kStocke = TChampsNet::Indice(TChamps::Noms[I]);
  // Whether the record's field I is an enciphered text the layout stores.
  template <size_t I>
  static constexpr bool kChampChiffre =
      std::is_same_v<std::remove_cvref_t<decltype(std::declval<TContenu&>().*Champ<I>::Membre)>,
                     TypeChaineChiffree> &&
      kStocke<I> < TChampsNet::Nombre;

  void ConvertirLu(TContenu& AArticle) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      (DechiffrerChamp<I>(AArticle), ...);
    }(std::make_index_sequence<TChamps::Nombre>{});
    ApresLecture(AArticle);
  }
  template <size_t I>
  void DechiffrerChamp(TContenu& AArticle) const {
    if constexpr (kChampChiffre<I>) {
      TypeChaineChiffree& champ = AArticle.*Champ<I>::Membre;
      champ = this->DechiffrerChaine(TypeNetChaineChiffree{champ.ValeurChiffree()});
    }
  }
  template <size_t I>
  void ChiffrerChamp(const TContenu& AArticle, TNet& ANet) const {
    if constexpr (kChampChiffre<I>) {
      using TChampStocke = typename TChampsNet::template Champ<kStocke<I>>;
      ANet.*TChampStocke::Membre = this->ChiffrerChaine(AArticle.*Champ<I>::Membre);
    }
  }
};

// The base of the bodies whose reference by kind designates nothing for a
// kind without a table: such a field is left as it is both ways, without
// error.
class TNetXiBaseUtilisateursGenreLibre : public TNetXiBaseUtilisateurs {
  QL_CLASSE(TNetXiBaseUtilisateursGenreLibre, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;

 protected:
  void LireReference(const TReferencement* AReferencement, const void* AArticle, uint32_t AIdent, uint32_t& ANumero,
                     IPtr<IResultat>& AErreur) const;
  void EcrireReference(const TReferencement* AReferencement, const void* AArticle, uint32_t ANumero,
                       uint32_t& AIdent, IPtr<IResultat>& AErreur) const;

 private:
  // Whether AReferencement is by kind and the kind of AArticle designates
  // no table.
  static bool GenreSansTable(const TReferencement* AReferencement, const void* AArticle);
};

class TNetIdSourceIdentifiant : public TNetXiBaseUtilisateursType<TypeIdSourceIdentifiant, TypeNetIdSourceIdentifiant> {
  QL_CLASSE(TNetIdSourceIdentifiant, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetSourceConnexionConnue
    : public TNetXiParNomBU<TNetXiBaseUtilisateurs, TypeSourceConnexionConnue, TypeNetSourceConnexionConnue> {
  QL_CLASSE(TNetSourceConnexionConnue, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBU::TNetXiParNomBU;
};

// A maximum password age of 365 days reads as 372, whatever the file's
// version.
class TNetPolitiqueSecurite
    : public TNetXiParNomBU<TNetXiBaseUtilisateurs, TypePolitiqueSecurite, TypeNetPolitiqueSecurite> {
  QL_CLASSE(TNetPolitiqueSecurite, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBU::TNetXiParNomBU;

 protected:
  void ApresLecture(TypePolitiqueSecurite& APolitique) override;
};

class TNetCompteExpediteur
    : public TNetXiParNomBU<TNetXiBaseUtilisateurs, TypeCompteExpediteur, TypeNetCompteExpediteur> {
  QL_CLASSE(TNetCompteExpediteur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBU::TNetXiParNomBU;
};

// The user is converted through the users table (GU_BaseUti) or the users
// of data servers (GU_ServeurDonnees); for another kind it is not.
class TNetInformationsExpediteur
    : public TNetXiParNomBU<TNetXiBaseUtilisateursGenreLibre, TypeInformationsExpediteur,
                             TypeNetInformationsExpediteur> {
  QL_CLASSE(TNetInformationsExpediteur, TNetXiBaseUtilisateursGenreLibre)

 public:
  using TNetXiParNomBU::TNetXiParNomBU;
};

class TNetNotificationApplicativeUTI
    : public TNetXiParNomBU<TNetXiBaseUtilisateurs, TypeNotificationApplicativeCP, TypeNetNotificationApplicative> {
  QL_CLASSE(TNetNotificationApplicativeUTI, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBU::TNetXiParNomBU;
};

// The files before 8.0.6 hold the same layout, read the same way.
class TNetNotificationApplicativeUTIAvant_8_0_6 : public TNetNotificationApplicativeUTI {
  QL_CLASSE(TNetNotificationApplicativeUTIAvant_8_0_6, TNetNotificationApplicativeUTI)

 public:
  using TNetNotificationApplicativeUTI::TNetNotificationApplicativeUTI;
};

class TNetCibleNotificationApplicative
    : public TNetXiBaseUtilisateursType<TypeCibleNotificationApplicative, TypeNetCibleNotificationApplicative> {
  QL_CLASSE(TNetCibleNotificationApplicative, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// The context is converted through the table its kind designates.
class TNetContexteNotificationApplicative
    : public TNetXiBaseUtilisateursType<TypeContexteNotificationApplicative, TypeNetContexteNotificationApplicative> {
  QL_CLASSE(TNetContexteNotificationApplicative, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// ---- Instantiators: the stored form for the data version being read; nil
// below the table's first version.

class TInstanciateurIdSourceIdentifiant {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurSourceConnexionConnue {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurPolitiqueSecurite {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurCompteExpediteur {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurInformationsExpediteur {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurNotificationApplicative {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurCibleNotificationApplicative {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurContexteNotificationApplicative {
 public:
  static TNetXi* Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

}  // namespace ql
