/*
 * Maintains the records that link a user and a data server to a sender account, and keeps the
 * accounts in step with them. The synchronous service does the table work for creating, changing
 * and deleting records, and the asynchronous one hands those calls to it through the base. Adding
 * by address is the asynchronous service's own work: it finds or creates the account, then the
 * record that points to it. In the other direction, deleting the last record of an account deletes
 * the account too. The forms are empty, so operations here open no transaction of their own.
 */
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"

#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/expediteurs/ParametresArticlesUTI.h"
#include "data/resultats/OperationTableau.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// A clear copy of a secret, wiped when it goes, whatever raises meanwhile.
class TClairSecretExpediteur {
 public:
  explicit TClairSecretExpediteur(String ATexte) : Texte(std::move(ATexte)) {}
  ~TClairSecretExpediteur() { EffacerTamponSecret(Texte); }
  // Deleting the copies also leaves the class without a move, so the clear text stays in the one
  // object whose destructor wipes it.
  TClairSecretExpediteur(const TClairSecretExpediteur&) = delete;
  TClairSecretExpediteur& operator=(const TClairSecretExpediteur&) = delete;

  String Texte;
};

}  // namespace

// ---- TServiceInformationsExpediteur

TXiInformationsExpediteur& TServiceInformationsExpediteur::Informations() const {
  return *GetBaseUTI()->GetTable<TXiInformationsExpediteur>();
}

void TServiceInformationsExpediteur::DeclarerProxies() {
  DeclarerServiceUTI(
      DescriptionAvecArticlesUTI<IServiceInformationsExpediteur>({{u"AInformationsExpediteur", &Informations()}}),
      {{u"ANumeroCree", &Informations()},
       {u"ANumeroInformationsExpediteur", &Informations()},
       {u"ATableauInformationsExpediteur.Elements", &Informations()}});
}

// AInformationsExpediteur is input and output: after the creation it holds the record as the table
// stored it. If CreerArticle raises, neither argument has been touched.
void TServiceInformationsExpediteur::Creer(TypeInformationsExpediteur& AInformationsExpediteur,
                                           uint32_t& ANumeroCree) {
  Operation<&IServiceInformationsExpediteur::Creer>({}, [&] {
    const uint32_t numero = Informations().CreerArticle(AInformationsExpediteur);
    ANumeroCree = numero;
    AInformationsExpediteur = Informations().GetArticle(numero);
  });
}

// The change is made on a copy, so the caller's record is intact if the write raises; afterwards
// it is replaced by the stored one. The Ident the caller brought is ignored in favour of the
// stored one.
void TServiceInformationsExpediteur::Modifier(uint32_t ANumeroInformationsExpediteur,
                                              TypeInformationsExpediteur& AInformationsExpediteur) {
  Operation<&IServiceInformationsExpediteur::Modifier>({}, [&] {
    // Read first: a missing number fails before anything is written.
    TypeInformationsExpediteur informations = AInformationsExpediteur;
    informations.Ident = Informations().GetArticle(ANumeroInformationsExpediteur).Ident;
    Informations().ModifierArticle(ANumeroInformationsExpediteur, informations);
    AInformationsExpediteur = Informations().GetArticle(ANumeroInformationsExpediteur);
  });
}

// Also deletes the account when this record was its only user. If records 7 and 9 use account 3,
// deleting 7 finds the list {7, 9} and leaves the account; deleting 9 later finds {9} and deletes
// account 3.
void TServiceInformationsExpediteur::Supprimer(uint32_t ANumeroInformationsExpediteur) {
  Operation<&IServiceInformationsExpediteur::Supprimer>({}, [&] {
    VerifierArticleSupprimable(Informations(), ANumeroInformationsExpediteur);
    // The account and the list of its records are read before the deletion, while the record can
    // still be read and is still in the list.
    const uint32_t compte = Informations().GetArticle(ANumeroInformationsExpediteur).NumeroCompteExpediteur;
    const std::vector<uint32_t> utilisateursCompte = Informations().GetNumerosParCompteExpediteur(compte);
    // The record must go before the account, because the account service refuses to delete an
    // account that a record still uses.
    Informations().SupprimerArticle(ANumeroInformationsExpediteur);
    // A record without account has no account to delete.
    if (compte != 0 && utilisateursCompte == std::vector<uint32_t>{ANumeroInformationsExpediteur})
      GetServiceBaseUTI<IServiceCompteExpediteur>(*GetBaseUTI())->Supprimer(compte);
  });
}

IPtr<IResultat> TServiceInformationsExpediteur::SupprimerTableau(
    std::span<const uint32_t> ATableauInformationsExpediteur, TypeOptionOperationTableau AOption) {
  return Operation<&IServiceInformationsExpediteur::SupprimerTableau>({}, [&] {
    // Each number passes through Supprimer, so the right is checked again per record and an
    // account whose last record is in the array goes with it.
    return ExecuterOperationTableau(ATableauInformationsExpediteur, AOption,
                                    TypeGenreResultatTableauPartiel::Suppression, &Informations(),
                                    [&](uint32_t ANumero) { Supprimer(ANumero); });
  });
}

// ---- TServiceInformationsExpediteurAsync

TXiCompteExpediteur& TServiceInformationsExpediteurAsync::Comptes() const {
  return *GetBaseUTI()->GetTable<TXiCompteExpediteur>();
}

TXiInformationsExpediteur& TServiceInformationsExpediteurAsync::Informations() const {
  return *GetBaseUTI()->GetTable<TXiInformationsExpediteur>();
}

// Each number path is bound to the table it belongs to: users, data servers and information
// records are numbered separately, so a wrong table here would resolve a number to an unrelated
// article.
void TServiceInformationsExpediteurAsync::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  DeclarerServiceUTI(
      DescriptionAvecArticlesUTI<IServiceInformationsExpediteurAsync>({{u"AInformationsExpediteur", &Informations()}}),
      {{u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
       {u"ANumeroServeurDonnees", base.GetTable<TXiServeurDonnees>()},
       {u"ANumeroInformationsExpediteur", &Informations()},
       {u"ATableauInformationsExpediteur.Elements", &Informations()}});
}

// Returns the number of the account for AAdresse, creating it if there is none. An account that
// exists receives only the new recovery key: its name and sharing flag stay as they are, so ANom
// and AEstPartagee count only for a new account. ANom may be null.
uint32_t TServiceInformationsExpediteurAsync::EnregistrerCompte(const TypeLoginOffusque& AAdresse,
                                                                const TypeMotDePasseOffusque& ACle,
                                                                bool AEstPartagee, const TypeLoginOffusque* ANom) {
  TXiCompteExpediteur& comptes = Comptes();
  TypeChaineChiffree cle;
  {
    // The inner block wipes the clear key as soon as it is enciphered, before the address is
    // handled.
    const TClairSecretExpediteur clair(ACle.GetValeur());
    cle = comptes.ChiffrerChaine(clair.Texte);
  }
  TypeChaineChiffree adresse;
  {
    const TClairSecretExpediteur clair(AAdresse.GetValeur());
    // Lower case makes spellings that differ only in case, such as "Abc" and "abc", lead to the
    // same account. The lowered text is a second clear copy, so it has its own holder.
    const TClairSecretExpediteur minuscules(EnMinuscules(clair.Texte));
    adresse = comptes.ChiffrerChaine(minuscules.Texte);
  }
  // The index compares the deciphered addresses.
  if (const uint32_t existant = comptes.ChercherNumeroParAdresse(adresse)) {
    TypeCompteExpediteur compte = comptes.GetArticle(existant);
    compte.CleRecuperation = std::move(cle);
    comptes.ModifierArticle(existant, compte);
    return existant;
  }
  TypeCompteExpediteur compte = comptes.NouveauContenu();
  compte.Nom = ANom != nullptr ? *ANom : TypeLoginOffusque(StringView());
  compte.Adresse = std::move(adresse);
  compte.CleRecuperation = std::move(cle);
  compte.EstPartage = AEstPartagee;
  return comptes.CreerArticle(compte);
}

// AGenre tells which table AUtilisateur is a number of: 5 with GU_BaseUti and 5 with
// GU_ServeurDonnees are different users and get separate records.
void TServiceInformationsExpediteurAsync::AjouterInformation(uint32_t ACompte, uint32_t AUtilisateur,
                                                             TypeGenreUtilisateur AGenre,
                                                             uint32_t ANumeroServeurDonnees) {
  // Zero means not found. Repeating an add for the same account, user, kind and server therefore
  // renews the key through EnregistrerCompte but creates no second record.
  if (Informations().ChercherNumero(ACompte, AUtilisateur, AGenre, ANumeroServeurDonnees) != 0) return;
  TypeInformationsExpediteur informations = Informations().NouveauContenu();
  informations.NumeroUtilisateur = AUtilisateur;
  informations.GenreUtilisateur = AGenre;
  informations.NumeroCompteExpediteur = ACompte;
  informations.NumeroServeurDonnees = ANumeroServeurDonnees;
  informations.AUneQuestionSecrete = true;
  static_cast<void>(Informations().CreerArticle(informations));  // its number is not answered
}

void TServiceInformationsExpediteurAsync::AjouterAsync(uint32_t ANumeroUtilisateur,
                                                       const TypeLoginOffusque& AAdresseExpediteur,
                                                       const TypeMotDePasseOffusque& ACleRecuperation,
                                                       bool AEstPartagee, uint32_t ANumeroServeurDonnees) {
  Operation<&IServiceInformationsExpediteurAsync::AjouterAsync>({}, [&] {
    // The account comes first because the record stores its number.
    const uint32_t compte = EnregistrerCompte(AAdresseExpediteur, ACleRecuperation, AEstPartagee, nullptr);
    AjouterInformation(compte, ANumeroUtilisateur, GU_BaseUti, ANumeroServeurDonnees);
  });
}

// The user is given by identifier instead of number and is created if unknown. ANomUtilisateur
// serves twice, as the name of a new account and as that of a new user.
void TServiceInformationsExpediteurAsync::AjouterPourUtilisateurDonneesAsync(
    const TGUID& AIdentifiant, const TypeLoginOffusque& ANomUtilisateur, const TypeLoginOffusque& AAdresseExpediteur,
    const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee, uint32_t ANumeroServeurDonnees) {
  Operation<&IServiceInformationsExpediteurAsync::AjouterPourUtilisateurDonneesAsync>({}, [&] {
    const uint32_t compte = EnregistrerCompte(AAdresseExpediteur, ACleRecuperation, AEstPartagee, &ANomUtilisateur);
    uint32_t utilisateur =
        GetBaseUTI()->GetTable<TXiUtilisateurServeurDonnees>()->ChercherNumeroParIdentifiant(AIdentifiant);
    // No user has this identifier yet, so utilisateur is passed to Creer to receive the new
    // number, which the record added below needs.
    if (utilisateur == 0) {
      const TClairSecretExpediteur nom(ANomUtilisateur.GetValeur());
      GetServiceUtilisateurServeurDonnees(*GetBaseUTI())->Creer(AIdentifiant, nom.Texte, ANumeroServeurDonnees,
                                                                utilisateur);
    }
    AjouterInformation(compte, utilisateur, GU_ServeurDonnees, ANumeroServeurDonnees);
  });
}

void TServiceInformationsExpediteurAsync::CreerAsync(const TypeInformationsExpediteur& AInformationsExpediteur) {
  Operation<&IServiceInformationsExpediteurAsync::CreerAsync>({}, [&] {
    // Creer writes the stored record and its number back into its arguments, so it is given local
    // variables, whose contents are then dropped.
    TypeInformationsExpediteur informations = AInformationsExpediteur;
    uint32_t numero = 0;
    GetServiceInformationsExpediteur(*GetBaseUTI())->Creer(informations, numero);
  });
}

void TServiceInformationsExpediteurAsync::ModifierAsync(uint32_t ANumeroInformationsExpediteur,
                                                        const TypeInformationsExpediteur& AInformationsExpediteur) {
  Operation<&IServiceInformationsExpediteurAsync::ModifierAsync>({}, [&] {
    TypeInformationsExpediteur informations = AInformationsExpediteur;
    // A missing number already fails here, before Modifier is called; Modifier then writes its
    // answer into the local copy, which is dropped.
    informations.Ident = Informations().GetArticle(ANumeroInformationsExpediteur).Ident;
    GetServiceInformationsExpediteur(*GetBaseUTI())->Modifier(ANumeroInformationsExpediteur, informations);
  });
}

// Going through the synchronous service, and not straight to the table, is what also deletes an
// account left without records.
void TServiceInformationsExpediteurAsync::SupprimerAsync(uint32_t ANumeroInformationsExpediteur) {
  Operation<&IServiceInformationsExpediteurAsync::SupprimerAsync>({},
            [&] { GetServiceInformationsExpediteur(*GetBaseUTI())->Supprimer(ANumeroInformationsExpediteur); });
}

void TServiceInformationsExpediteurAsync::SupprimerTableauAsync(
    std::span<const uint32_t> ATableauInformationsExpediteur, TypeOptionOperationTableau AOption) {
  Operation<&IServiceInformationsExpediteurAsync::SupprimerTableauAsync>({}, [&] {
    // The twin answers nothing: the result is dropped.
    static_cast<void>(GetServiceInformationsExpediteur(*GetBaseUTI())
                          ->SupprimerTableau(ATableauInformationsExpediteur, AOption));
  });
}

}  // namespace ql
