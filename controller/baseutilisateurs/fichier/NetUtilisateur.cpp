/*
 * Converts stored user records into in-memory users and back, and picks the reading class that
 * suits a file's data version. Instancier chooses the body; its NetEnArticle or
 * NetEnArticleEnDeplacant passes the record, with a set of reading options, to LireUtilisateur,
 * which runs LireCorps and turns an abandoned user kind into a skip result. LireCorps is one
 * template for the seven layouts: it tests at compile time which fields a layout has and takes
 * sensitivities and upgrade flags from the options. ArticleEnNet goes the other way, for the
 * current layout. Between records a body keeps the place references that ChercherReferences
 * caches.
 */
#include "controller/baseutilisateurs/fichier/NetUtilisateur.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/InstanciationCorpsUTI.h"
#include "data/netdonnees/NetException.h"
#include "framework/application/Type_Telephone.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

TypeSecretAuthentification SecretDepuisNetUtilisateur(const TypeNetSecretAuthentification& ANet) {
  TypeSecretAuthentification secret;
  secret.StatutMDP_ = ANet.StatutMDP_;
  secret.EmpreinteNumerique_ = ValeurOffusqueeDepuisNet<TypeMotDePasseOffusque>(ANet.EmpreinteNumerique_);
  secret.Alea_ = ValeurOffusqueeDepuisNet<TypeMotDePasseOffusque>(ANet.Alea_);
  secret.DateModif_ = ANet.DateModif_;
  secret.MotDePasseInitial_ = ValeurOffusqueeDepuisNet<TypeMotDePasseOffusque>(ANet.MotDePasseInitial_);
  secret.Login = ValeurOffusqueeDepuisNet<TypeLoginOffusque>(ANet.Login);
  return secret;
}

void SecretVersNetUtilisateur(const TypeSecretAuthentification& ASecret, TypeNetSecretAuthentification& ANet) {
  ANet.StatutMDP_ = ASecret.StatutMDP_;
  ValeurOffusqueeVersNet(ASecret.EmpreinteNumerique_, ANet.EmpreinteNumerique_);
  ValeurOffusqueeVersNet(ASecret.Alea_, ANet.Alea_);
  ANet.DateModif_ = ASecret.DateModif_;
  ValeurOffusqueeVersNet(ASecret.MotDePasseInitial_, ANet.MotDePasseInitial_);
  ValeurOffusqueeVersNet(ASecret.Login, ANet.Login);
}

// The functions of an old user kind: a super-administrator 195, a standard
// user 1, plus FU_AdminBasePotentiel with AAdminPotentiel; any other kind is
// no longer loaded.
TypeFonctionsUtilisateur FonctionsDepuisGenreUtilisateur(TypeOldGenreUtilisateur AGenre, bool AAdminPotentiel) {
  // Every kept user starts with the base function. For a super-administrator the three inclusions
  // below bring the set to four functions: 195 = 128 + 64 + 2 + 1.
  TypeFonctionsUtilisateur fonctions{FU_UtilisateurBase};
  switch (AGenre) {
    case OGU_SuperAdministrateur:
      fonctions.Inclure(FU_AdministrateurReseau);
      fonctions.Inclure(FU_SuperAdministrateur);
      fonctions.Inclure(FU_SPRHistorique);
      break;
    case OGU_Standard:
      break;
    default:
      // Reached by the guest, ENT and SSO kinds, and also by an ordinal outside the enumeration.
      // That is why LireCorps does not range-check the kind: a bad one leaves the record out
      // instead of raising a conversion error. LireUtilisateur catches this exception.
      throw EArticleAIgnorer(ChargerChaineRessource(NetUtilisateur_RS_GenreUtilisateurAbandonne));
  }
  // Applied after the switch, so both kept kinds can receive it.
  if (AAdminPotentiel) fonctions.Inclure(FU_AdminBasePotentiel);
  return fonctions;
}

// Whether the clear login of ASecret is exactly "SPR"; false for a login
// that does not restore.
bool EstLoginSPRHistorique(const TypeSecretAuthentification& ASecret) {
  String login;
  // The comparison runs only once the login has been restored, so a failed restoration never
  // compares a half-filled string.
  return EssayerDesoffusquerChaine(ASecret.Login.ValeurOffusquee, login) && login == u"SPR";
}

}  // namespace

// Wraps LireCorps to separate two outcomes: an abandoned kind becomes a returned result, while any
// other exception, such as a bad ordinal, goes on to the caller. On a skip AArticle is already
// partly filled (its Ident at least) and must not be used.
template <class TNet>
IPtr<IResultat> TNetUtilisateurDe<TNet>::LireUtilisateur(TNet& ANet, TypeUtilisateur& AArticle,
                                                         const TLectureUtilisateur& ALecture) {
  IPtr<IResultat> erreur;
  try {
    LireCorps(ANet, AArticle, ALecture, erreur);
  } catch (const EArticleAIgnorer& e) {
    return Creer<TErreurAbandonLectureArticle>(e.Message());
  }
  // Null unless converting a place reference reported something; the user is filled in either
  // case.
  return erreur;
}

template <class TNet>
void TNetUtilisateurDe<TNet>::InitialiserArticleLu(void* AContenu) {
  // Only the user table's own defaults are known to leave nothing else in
  // the secrets; any other table keeps its whole initialisation.
  TXiClientServeur_* table = this->GetTable();
  // Compares the exact dynamic type. A class derived from TXiUtilisateur fails the test and takes
  // the full initialisation, since it may have defaults of its own; a dynamic_cast would let it
  // through.
  if (typeid(*table) == typeid(TXiUtilisateur)) {
    // Leaves the secret and the two-factor record untouched, which holds only as long as LireCorps
    // assigns both on each path that keeps the user.
    static_cast<TXiUtilisateur*>(table)->InitialiserArticleHorsSecrets(*static_cast<TypeUtilisateur*>(AContenu));
  } else {
    TNetXiBaseUtilisateurs::InitialiserArticleLu(AContenu);
  }
}

// Fills AArticle field by field, consuming the texts of ANet. Each "if constexpr (requires ...)"
// asks whether the layout has a field, so a new layout needs a branch here only where its fields
// differ in name or type. Throws EArticleAIgnorer for an abandoned kind and
// EExceptionDeserialisationArticle for an impossible ordinal; AErreur receives only reference
// troubles.
template <class TNet>
void TNetUtilisateurDe<TNet>::LireCorps(TNet& ANet, TypeUtilisateur& AArticle, const TLectureUtilisateur& ALecture,
                                        IPtr<IResultat>& AErreur) {
  // An ordinal no value has is a record that does not convert.
  const auto verifierOrdinal = [this](auto AValeur, auto ADerniere) {
    // Only the upper bound is tested, against the last enumerator given by the caller. Appending a
    // value to either checked enumeration means updating the matching call below, or records
    // holding the new value are refused.
    if (AValeur > ADerniere)
      throw EExceptionDeserialisationArticle(Creer<TErreur>(Format(NetXi_RS_ErreurConvertion, this->GetNom())));
  };
  TXiClientServeur_& table = *this->GetTable();
  AArticle.Ident = ANet.Ident;
  // Layouts before 7.0.1 have a kind instead of functions. This comes early, so an abandoned kind
  // leaves before any secret or address is converted.
  if constexpr (requires { ANet.GenreUtilisateur; })
    AArticle.FonctionsUtilisateur = FonctionsDepuisGenreUtilisateur(ANet.GenreUtilisateur, ANet.AdminPotentiel);
  else
    AArticle.FonctionsUtilisateur = ANet.FonctionsUtilisateur;
  // Layouts without characteristics get an empty set explicitly.
  if constexpr (requires { ANet.CaracteristiquesUtilisateur; })
    AArticle.CaracteristiquesUtilisateur = ANet.CaracteristiquesUtilisateur;
  else
    AArticle.CaracteristiquesUtilisateur = {};
  // Moved, not copied: ANet's names are spent afterwards, which is why NetEnArticle works on a
  // copy.
  AArticle.Civilite = std::move(ANet.Civilite);
  AArticle.Nom = std::move(ANet.Nom);
  AArticle.Prenom = std::move(ANet.Prenom);

  // Only the layout before 6.0.1 lacks the secret and takes the else branch, which builds one from
  // the login and password. Its MDPModifiable flag is not carried over.
  if constexpr (requires { ANet.SecretAuthentification; }) {
    verifierOrdinal(ANet.SecretAuthentification.StatutMDP_, SMDP_PersonnaliseProjete);
    AArticle.SecretAuthentification = SecretDepuisNetUtilisateur(ANet.SecretAuthentification);
  } else {
    // The alea from the record's Ident, the date the conversion's.
    AArticle.SecretAuthentification.Convertir(
        ValeurOffusqueeDepuisNet<TypeLoginOffusque>(ANet.LoginUtilisateur),
        ValeurOffusqueeDepuisNet<TypeMotDePasseOffusque>(ANet.MotDePasse), ANet.MasquerMdP,
        ANet.MDPTemporaire, HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false), static_cast<int32_t>(ANet.Ident));
  }

  // Reset first, because InitialiserArticleLu may have skipped this record. The empty value stays
  // for layouts without a two-factor record and for a tolerated failure below.
  AArticle.GestionDoubleAuthentification = TypeGestionDoubleAuthentification{};
  if constexpr (requires { ANet.GestionDoubleAuthentification; }) {
    const auto& net = ANet.GestionDoubleAuthentification;
    // Outside the try on purpose of effect: an impossible mode refuses the whole record even when
    // the options tolerate a failed decipherment.
    verifierOrdinal(net.Mode, MGDA_SaisieCodePIN);
    try {
      // Built aside and moved in as the last step, so a failure halfway leaves the initial record
      // and not a mix of a read mode and missing values.
      TypeGestionDoubleAuthentification lue;
      lue.Mode = net.Mode;
      lue.DateModif_ = net.DateModif;
      // The layouts of 8.0.2 to 8.0.5 have no such flag; it then keeps its default.
      if constexpr (requires { net.Temporaire; }) lue.Temporaire_ = net.Temporaire;
      lue.Alea_ = this->DechiffrerChaine(net.Alea, ALecture.DoubleAuthentification);
      lue.EmpreinteCodePIN = this->DechiffrerChaine(net.EmpreinteCodePIN, ALecture.DoubleAuthentification);
      AArticle.GestionDoubleAuthentification = std::move(lue);
    } catch (const Exception&) {
      // Of the reading options, only kLectureAvant_8_0_10 tolerates the failure; with the others
      // the exception goes on and the record is not converted.
      if (!ALecture.DoubleAuthentificationInitialeSiEchec) throw;
    }
  }

  // Adresse1 stands for all the personal texts: a layout keeps them either all in clear or all
  // enciphered. decltype on a member access gives the declared type, so ANet being a reference
  // does not disturb the test.
  if constexpr (std::is_same_v<decltype(ANet.Adresse1), String>) {
    AArticle.Adresse1 = table.ChiffrerChaine(ANet.Adresse1);
    AArticle.Adresse2 = table.ChiffrerChaine(ANet.Adresse2);
    AArticle.Adresse3 = table.ChiffrerChaine(ANet.Adresse3);
    AArticle.Adresse4 = table.ChiffrerChaine(ANet.Adresse4);
    AArticle.CodePostal = table.ChiffrerChaine(ANet.CodePostal);
    // The e-mail takes the sensitive cipher, unlike the addresses above.
    AArticle.Email = table.ChiffrerChaineSensible(ANet.Email);
    AArticle.TelephoneFixe = TypeTelephoneChiffre::CreateDepuisTypeTelephone(
        TypeTelephone(ANet.TelephoneFixe.FIndicatif, ANet.TelephoneFixe.FNumero), table.GetFournisseurChiffreurs());
    AArticle.TelephonePortable = TypeTelephoneChiffre::CreateDepuisTypeTelephone(
        TypeTelephone(ANet.TelephonePortable.FIndicatif, ANet.TelephonePortable.FNumero),
        table.GetFournisseurChiffreurs());
  } else {
    AArticle.Adresse1 = this->DechiffrerChaine(ANet.Adresse1);
    AArticle.Adresse2 = this->DechiffrerChaine(ANet.Adresse2);
    AArticle.Adresse3 = this->DechiffrerChaine(ANet.Adresse3);
    AArticle.Adresse4 = this->DechiffrerChaine(ANet.Adresse4);
    AArticle.CodePostal = this->DechiffrerChaine(ANet.CodePostal);
    // The e-mail and telephones changed sensitivity over the versions, so theirs comes from the
    // options; the addresses and postcode are read with the default.
    AArticle.Email = this->DechiffrerChaine(ANet.Email, ALecture.Email);
    AArticle.TelephoneFixe =
        TypeTelephoneChiffre(this->DechiffrerChaine(ANet.TelephoneFixe.Indicatif, ALecture.Telephones),
                             this->DechiffrerChaine(ANet.TelephoneFixe.Numero, ALecture.Telephones));
    AArticle.TelephonePortable =
        TypeTelephoneChiffre(this->DechiffrerChaine(ANet.TelephonePortable.Indicatif, ALecture.Telephones),
                             this->DechiffrerChaine(ANet.TelephonePortable.Numero, ALecture.Telephones));
  }

  // Must precede the three LireReference calls: the pointers are null until the first lookup.
  ChercherReferences();
  this->LireReference(FReferenceVille, &AArticle, ANet.NumeroVille, AArticle.NumeroVille, AErreur);
  this->LireReference(FReferenceRegion, &AArticle, ANet.NumeroRegion, AArticle.NumeroRegion, AErreur);
  this->LireReference(FReferencePays, &AArticle, ANet.NumeroPays, AArticle.NumeroPays, AErreur);

  AArticle.AutorisationAccesConsoleHebergement = ANet.AutorisationAccesConsoleHebergement;
  AArticle.MotDePasseTelechargementCertificat =
      ValeurOffusqueeDepuisNet<TypeMotDePasseOffusque>(ANet.MotDePasseTelechargementCertificat);
  AArticle.DateGenerationMotDePasseTelechargementCertificat = ANet.DateGenerationMotDePasseTelechargementCertificat;
  // Not part of any stored layout, so it is set on each read.
  AArticle.Synchronise = true;

  // Comes last because it needs both the functions and the secret already assigned. Only the 7.0.1
  // to 8.0.0 form asks for it; older layouts obtain the function from the super-administrator
  // kind.
  if (ALecture.SPRHistorique && EstLoginSPRHistorique(AArticle.SecretAuthentification))
    AArticle.FonctionsUtilisateur.Inclure(FU_SPRHistorique);
}

template <class TNet>
void TNetUtilisateurDe<TNet>::ChercherReferences() {
  // The flag, not the pointers, records that the search was done, so it is not repeated for each
  // record whatever it found.
  if (FReferencesCherchees) return;
  const TXiClientServeur_* table = this->GetTable();
  FReferenceVille = ReferencementDuChamp(table, "NumeroVille");
  FReferenceRegion = ReferencementDuChamp(table, "NumeroRegion");
  FReferencePays = ReferencementDuChamp(table, "NumeroPays");
  FReferencesCherchees = true;
}

// Copies rather than moves, as the user stays in use. The returned result is null unless writing a
// place reference reports something.
template <class TNet>
IPtr<IResultat> TNetUtilisateurDe<TNet>::ArticleEnNet(const TypeUtilisateur& AArticle, TNet& ANet, uint32_t) {
  // The test is on the layout type, not the data version. It also lets the older instantiations
  // compile, since they lack some of the fields written below.
  if constexpr (!std::is_same_v<TNet, TypeNetUtilisateur>) {
    throw EExceptionEcritureFichier(Creer<TErreur>(Format(NetXi_RS_ErreurEcritureDonnees, this->GetNom())));
  } else {
    IPtr<IResultat> erreur;
    ANet.Ident = AArticle.Ident;
    ANet.FonctionsUtilisateur = AArticle.FonctionsUtilisateur;
    ANet.CaracteristiquesUtilisateur = AArticle.CaracteristiquesUtilisateur;
    ANet.Civilite = AArticle.Civilite;
    ANet.Nom = AArticle.Nom;
    ANet.Prenom = AArticle.Prenom;
    SecretVersNetUtilisateur(AArticle.SecretAuthentification, ANet.SecretAuthentification);
    const TypeGestionDoubleAuthentification& doubleAuthentification = AArticle.GestionDoubleAuthentification;
    ANet.GestionDoubleAuthentification.Mode = doubleAuthentification.Mode;
    ANet.GestionDoubleAuthentification.Alea = this->ChiffrerChaine(doubleAuthentification.Alea_);
    ANet.GestionDoubleAuthentification.EmpreinteCodePIN = this->ChiffrerChaine(doubleAuthentification.EmpreinteCodePIN);
    ANet.GestionDoubleAuthentification.DateModif = doubleAuthentification.DateModif_;
    ANet.GestionDoubleAuthentification.Temporaire = doubleAuthentification.Temporaire_;
    ANet.Adresse1 = this->ChiffrerChaine(AArticle.Adresse1);
    ANet.Adresse2 = this->ChiffrerChaine(AArticle.Adresse2);
    ANet.Adresse3 = this->ChiffrerChaine(AArticle.Adresse3);
    ANet.Adresse4 = this->ChiffrerChaine(AArticle.Adresse4);
    ANet.CodePostal = this->ChiffrerChaine(AArticle.CodePostal);
    // Repeated here because a body may write before it has read any record.
    ChercherReferences();
    this->EcrireReference(FReferenceVille, &AArticle, AArticle.NumeroVille, ANet.NumeroVille, erreur);
    this->EcrireReference(FReferenceRegion, &AArticle, AArticle.NumeroRegion, ANet.NumeroRegion, erreur);
    this->EcrireReference(FReferencePays, &AArticle, AArticle.NumeroPays, ANet.NumeroPays, erreur);
    ANet.Email = this->ChiffrerChaine(AArticle.Email);
    ANet.TelephoneFixe.Indicatif = this->ChiffrerChaine(AArticle.TelephoneFixe.Indicatif());
    ANet.TelephoneFixe.Numero = this->ChiffrerChaine(AArticle.TelephoneFixe.Numero());
    ANet.TelephonePortable.Indicatif = this->ChiffrerChaine(AArticle.TelephonePortable.Indicatif());
    ANet.TelephonePortable.Numero = this->ChiffrerChaine(AArticle.TelephonePortable.Numero());
    ANet.AutorisationAccesConsoleHebergement = AArticle.AutorisationAccesConsoleHebergement;
    ValeurOffusqueeVersNet(AArticle.MotDePasseTelechargementCertificat,
                                      ANet.MotDePasseTelechargementCertificat);
    ANet.DateGenerationMotDePasseTelechargementCertificat = AArticle.DateGenerationMotDePasseTelechargementCertificat;
    return erreur;
  }
}

// The template's members are defined in this source, so each layout needs its instantiation here
// for other units to link. Seven suffice for ten body classes: those for 8.0.5 to 8.0.12 derive
// from TNetUtilisateur and reuse its layout.
template class TNetUtilisateurDe<TypeNetUtilisateur>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_5>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_4>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_2>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_8_0_0>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_7_0_1>;
template class TNetUtilisateurDe<TypeNetUtilisateurAvant_6_0_1>;

// ---- The reading of each stored form

namespace {

// The sensitivities older files stored their fields with.
constexpr TLectureUtilisateur kLectureAvant_8_0_12{SD_Sensible, SD_Sensible, SD_Normale, false, false};
// Values are positional: two-factor record, e-mail, telephones, then the tolerance of a failed
// two-factor record and the "SPR" login rule. Here only the two-factor record is sensitive.
constexpr TLectureUtilisateur kLectureAvant_8_0_11{SD_Sensible, SD_Normale, SD_Normale, false, false};
constexpr TLectureUtilisateur kLectureAvant_8_0_10{SD_Normale, SD_Normale, SD_Normale, true, false};
// Same sensitivities as the previous one, but a two-factor failure is not tolerated. The
// clear-text layouts use it too, where the sensitivities play no part.
constexpr TLectureUtilisateur kLectureAvant_8_0_5{SD_Normale, SD_Normale, SD_Normale, false, false};
// Differs from the previous one only by the "SPR" login rule.
constexpr TLectureUtilisateur kLectureAvant_8_0_0{SD_Normale, SD_Normale, SD_Normale, false, true};

}  // namespace

// A record just read, its texts moved; a record of a command, read from a
// copy.
#define QL_LECTURE_NET_UTILISATEUR(AClasse, ANet, ALecture)                                         \
  IPtr<IResultat> AClasse::NetEnArticle(const ANet& ANetLu, TypeUtilisateur& AArticle) {           \
    ANet copie = ANetLu;                                                                           \
    return LireUtilisateur(copie, AArticle, ALecture);                                             \
  }                                                                                                \
  IPtr<IResultat> AClasse::NetEnArticleEnDeplacant(ANet&& ANetLu, TypeUtilisateur& AArticle) {     \
    return LireUtilisateur(ANetLu, AArticle, ALecture);                                            \
  }

// Each line pairs a class with its layout and its options, which vary independently: four classes
// share TypeNetUtilisateur and five share kLectureAvant_8_0_5. The default options here mean
// everything sensitive and no upgrade.
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateur, TypeNetUtilisateur, TLectureUtilisateur{})
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_12, TypeNetUtilisateur, kLectureAvant_8_0_12)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_11, TypeNetUtilisateur, kLectureAvant_8_0_11)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_10, TypeNetUtilisateur, kLectureAvant_8_0_10)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_5, TypeNetUtilisateurAvant_8_0_5, kLectureAvant_8_0_5)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_4, TypeNetUtilisateurAvant_8_0_4, kLectureAvant_8_0_5)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_2, TypeNetUtilisateurAvant_8_0_2, kLectureAvant_8_0_5)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_8_0_0, TypeNetUtilisateurAvant_8_0_0, kLectureAvant_8_0_0)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_7_0_1, TypeNetUtilisateurAvant_7_0_1, kLectureAvant_8_0_5)
QL_LECTURE_NET_UTILISATEUR(TNetUtilisateurAvant_6_0_1, TypeNetUtilisateurAvant_6_0_1, kLectureAvant_8_0_5)

#undef QL_LECTURE_NET_UTILISATEUR

// ---- The converter and the instantiator

IPtr<IErreur> TConvertisseurUtilisateurAvant8_0_9_0::ConvertirPostLecture() {
  // Needs the table loaded, hence a post-reading step. Each search yields one user number, 0
  // meaning none, so a run deletes at most one user per function.
  const TXiUtilisateur& table = *FBase->GetTable<TXiUtilisateur>();
  if (const uint32_t supprime = table.ChercherPremierAvecFonction(FU_Supprime); supprime != 0)
    GetServiceUtilisateur(*FBase)->Supprimer(supprime);
  // Searched after the first deletion, on the table as it then stands.
  if (FSPRHistorique) {
    if (const uint32_t historique = table.ChercherPremierAvecFonction(FU_SPRHistorique); historique != 0)
      GetServiceUtilisateur(*FBase)->Supprimer(historique);
  }
  return nullptr;
}

// Picks the body by walking the version limits upwards; the first limit above the file's version
// wins. Version 8.0.7 is not before 8.0.5 but is before 8.0.10, so it gets
// TNetUtilisateurAvant_8_0_10. The order matters: a 6.5 file is also before 8.0.12, and testing
// that first would read it with the wrong layout.
TNetXi* TInstanciateurUtilisateur::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                              bool ACacheServeurOptimise) {
  const TypeVersion& version = ANetBase.GetVersionDonnees();
  // Strict comparison: a file at exactly 8.0.10 is not "before 8.0.10" and falls to the 8.0.11
  // test.
  const auto avant = [&version](std::initializer_list<uint32_t> ANumeros) {
    return TypeVersion::Comparer(version, TypeVersion::Create(ANumeros)) < 0;
  };
  // Shared by all the branches. The enciphered flag is false for 8.0.9 and true from 8.0.10; it is
  // separate from the per-field sensitivities, which still change at 8.0.11 and 8.0.12.
  const TDeclarationCorpsUTI declaration{u"Utilisateur",    {},          ATailleMoyenne, ACacheServeurOptimise,
                                        !avant({8, 0, 10}), SD_Sensible};
  TNetXi* corps = nullptr;
  if (avant({6, 0, 1}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_6_0_1, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({7, 0, 1}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_7_0_1, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 0}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_0, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 2}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_2, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 4}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_4, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 5}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_5, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 10}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_10, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 11}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_11, TXiUtilisateur>(ANetBase, declaration);
  else if (avant({8, 0, 12}))
    corps = InstancierCorpsUTI<TNetUtilisateurAvant_8_0_12, TXiUtilisateur>(ANetBase, declaration);
  else
    corps = InstancierCorpsUTI<TNetUtilisateur, TXiUtilisateur>(ANetBase, declaration);
  // The controller's customisation never asks for the historical
  // super-administrator's deletion.
  if (corps != nullptr && avant({8, 0, 9}) && ANetBase.GetConvertisseurs() != nullptr) {
    // Independent of the body chosen: 8.0.8 and 8.0.9 files use the same class, but only the
    // former gets the converter. The false argument turns off the second deletion in
    // ConvertirPostLecture.
    ANetBase.GetConvertisseurs()->AjouterConvertisseur(
        u"TConvertisseurUtilisateurAvant8_0_9_0",
        Creer<TConvertisseurUtilisateurAvant8_0_9_0>(ANetBase.GetBaseUTI(), false));
  }
  return corps;
}

}  // namespace ql
