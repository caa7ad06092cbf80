// The sender-information services on a real user base: a user's sending
// address added once per account and data server, the account shared by the
// address in any case, the account deleted with its last information, the
// array deletion without transaction, the two answers for a missing number
// and a record without account, and the right IDroitBEE on every operation.
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "data/tables/XiCS.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/expediteurs/ServicesExpediteursDeTest.h"

namespace ql::test_ServiceInformationsExpediteur {
namespace {

using test::TBancExpediteursDeTest;
using test::TypeCompteClairDeTest;
using TLignesInformations = std::vector<std::tuple<uint32_t, uint32_t, uint32_t, TypeGenreUtilisateur, uint32_t>>;

// Drives the sender-information services and their asynchronous twins on real tables, then
// compares whole lists of accounts and informations. An information ties a user to an account and
// a data server: adding one finds the account by its address or makes it, and deleting the last
// one of an account takes the account too. Results are read from the tables, so the twins, whose
// results are not returned, are checked the same way. Each test has a new bench, so the literal
// numbers in the calls depend on the order of the additions before them.
constexpr TGUID kIdentifiantAgent = QL_GUID("{6A0D4E1B-93C2-4F57-B8A1-2C7E5D90F314}");

class ServiceInformationsExpediteur : public ::testing::Test {
 protected:
  TBancExpediteursDeTest Banc;
};

TEST_F(ServiceInformationsExpediteur, TwoUsersOfOneAddressInAnyCaseShareOneAccountAndRepeatingCreatesNothing) {
  Banc.Ajouter(Banc.Dupont, u"Élodie.Courrier@Exemple.FR", u"clé-1", true);
  Banc.Ajouter(Banc.Martin, u"élodie.courrier@exemple.fr", u"clé-2", false);
  // One account: the address lower-cased, the second key, name and sharing
  // as the first call made them.
  ASSERT_EQ(Banc.Comptes(),
            (std::vector<TypeCompteClairDeTest>{{1, u"", u"élodie.courrier@exemple.fr", u"clé-2", true}}));
  // A row reads information number, account number, user number, kind of user, data server number.
  // Both rows name account 1, which is how the sharing shows.
  const TLignesInformations attendues{{1, 1, Banc.Dupont, GU_BaseUti, Banc.Serveur},
                                      {2, 1, Banc.Martin, GU_BaseUti, Banc.Serveur}};
  EXPECT_EQ(Banc.Informations(), attendues);
  const TypeInformationsExpediteur informations = Banc.TableInformations().GetArticle(2);
  EXPECT_TRUE(informations.AUneQuestionSecrete);
  EXPECT_TRUE(informations.TousEnCopieCachee);  // the table's defaults
  EXPECT_TRUE(informations.EnvoyerSurLeServeur);
  EXPECT_FALSE(informations.Utilise);
  EXPECT_TRUE(Banc.TableInformations().DechiffrerChaine(informations.AdresseReponse).empty());

  // The same call again only rewrites the key.
  Banc.Ajouter(Banc.Martin, u"  ÉLODIE.courrier@exemple.fr ", u"clé-3", false);
  // Neither the spaces around the address nor its capitals count, É included, so the call lands on
  // account 1: the key goes from clé-2 to clé-3, and sharing stays true although the call passes
  // false.
  EXPECT_EQ(Banc.Comptes(),
            (std::vector<TypeCompteClairDeTest>{{1, u"", u"élodie.courrier@exemple.fr", u"clé-3", true}}));
  EXPECT_EQ(Banc.Informations(), attendues);

  // The stored address is enciphered: its bytes are not the clear ones.
  const std::string clair = StringVersUtf8(u"élodie.courrier@exemple.fr");
  const std::vector<uint8_t> chiffre = Banc.TableComptes().GetArticle(1).Adresse.ValeurChiffree();
  // std::search returns the end when the clear bytes appear nowhere as one run. A clear address
  // stored behind a prefix would fail here too, where a plain inequality would let it through.
  EXPECT_EQ(std::search(chiffre.begin(), chiffre.end(), clair.begin(), clair.end()), chiffre.end());
}

TEST_F(ServiceInformationsExpediteur, AnUnknownDataServerUserIsCreatedAndNamesTheNewAccount) {
  // Only the address varies between calls; the identifier, name, key and server stay the same, so
  // the second call differs from the first by nothing else.
  const auto ajouter = [&](StringView AAdresse) {
    Banc.ServiceInformationsAsync->AjouterPourUtilisateurDonneesAsync(
        kIdentifiantAgent, TypeLoginOffusque(u"Agent Martin"), TypeLoginOffusque(AAdresse),
        TypeMotDePasseOffusque(u"clé"), false, Banc.Serveur);
  };
  ajouter(u"agent@exemple.fr");
  TXiUtilisateurServeurDonnees& utilisateurs = *Banc.Base->GetTable<TXiUtilisateurServeurDonnees>();
  const uint32_t agent = utilisateurs.ChercherNumeroParIdentifiant(kIdentifiantAgent);
  ASSERT_NE(agent, 0u);
  // The bench notes each user creation as text, here the name and the server's number. Comparing
  // the whole list also proves that the creation was asked for once.
  EXPECT_EQ(Banc.UtilisateursServeurs->Appels,
            std::vector<std::string>{"Creer Agent Martin " + std::to_string(Banc.Serveur)});
  EXPECT_EQ(Banc.Comptes(),
            (std::vector<TypeCompteClairDeTest>{{1, u"Agent Martin", u"agent@exemple.fr", u"clé", false}}));
  EXPECT_EQ(Banc.Informations(), (TLignesInformations{{1, 1, agent, GU_ServeurDonnees, Banc.Serveur}}));

  // Known now: a second address makes an account and an information, no user.
  ajouter(u"agent.bis@exemple.fr");
  // Still one noted creation: the second call found the user by its identifier.
  EXPECT_EQ(Banc.UtilisateursServeurs->Appels.size(), 1u);
  EXPECT_EQ(utilisateurs.GetNumerosArticles().size(), 1u);
  EXPECT_EQ(Banc.Informations(), (TLignesInformations{{1, 1, agent, GU_ServeurDonnees, Banc.Serveur},
                                                      {2, 2, agent, GU_ServeurDonnees, Banc.Serveur}}));
  // A user of the user base with the same number is another user.
  Banc.Ajouter(agent, u"agent@exemple.fr", u"clé");
  // Row 1 already holds this user number, account and server, and differs only by
  // GU_ServeurDonnees against GU_BaseUti. A search that left out the kind of user would find row 1
  // and stop at two rows.
  EXPECT_EQ(Banc.Informations().size(), 3u);
}

TEST_F(ServiceInformationsExpediteur, DeletingTheLastInformationOfAnAccountDeletesTheAccount) {
  Banc.Ajouter(Banc.Dupont, u"commun@exemple.fr", u"k1");
  Banc.Ajouter(Banc.Martin, u"commun@exemple.fr", u"k1");
  Banc.Ajouter(Banc.Martin, u"martin@exemple.fr", u"k2");
  ASSERT_EQ(Banc.Comptes().size(), 2u);

  Banc.ServiceInformations->Supprimer(1);  // one of two: the account stays
  EXPECT_EQ(Banc.Comptes().size(), 2u);
  Banc.ServiceInformationsAsync->SupprimerAsync(2);  // the last one
  EXPECT_EQ(Banc.Comptes(), (std::vector<TypeCompteClairDeTest>{{2, u"", u"martin@exemple.fr", u"k2", false}}));
  // The survivors keep their numbers, information 3 and account 2: a deletion does not renumber
  // what is left.
  EXPECT_EQ(Banc.Informations(), (TLignesInformations{{3, 2, Banc.Martin, GU_BaseUti, Banc.Serveur}}));
  EXPECT_THROW(Banc.ServiceInformations->Supprimer(2), EExceptionArticleInexistant);
}

TEST_F(ServiceInformationsExpediteur, AnInformationWithoutAccountIsDeletedWithoutAnAccountStep) {
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k");
  // A record without account, as an older file may hold: placed without
  // the table's checks.
  TypeInformationsExpediteur sansCompte = Banc.TableInformations().NouveauContenu();
  sansCompte.NumeroUtilisateur = Banc.Martin;
  sansCompte.NumeroServeurDonnees = Banc.Serveur;
  // Going through the service would check the references, and this record names no account. It is
  // the only way here to obtain such a row.
  const uint32_t numero = Banc.TableInformations().AjouterArticle(&sansCompte);
  ASSERT_NE(numero, 0u);

  Banc.ServiceInformations->Supprimer(numero);
  EXPECT_FALSE(Banc.TableInformations().ArticleExiste(numero));
  // The remaining account is Dupont's, still used by information 1; deleting the record without
  // account must not touch it.
  EXPECT_EQ(Banc.Comptes().size(), 1u);
  EXPECT_EQ(Banc.Informations().size(), 1u);
}

// All or nothing undoes the deletions made before the failure; otherwise
// the failure is reported and the others are deleted.
TEST_F(ServiceInformationsExpediteur, TheArrayDeletionChangesAllOrNothingOrGoesOn) {
  // A case gives the option, whether the call must raise, and the numbers the result must list as
  // failures when it does not.
  struct TCas {
    TypeOptionOperationTableau Option;
    bool Leve;
    std::vector<uint32_t> Echecs;
  };
  for (const TCas& cas : {TCas{OOT_AnnulerSiErreur, true, {}}, TCas{OOT_ContinuerSiErreur, false, {999}}}) {
    SCOPED_TRACE(static_cast<int>(cas.Option));
    // A bench per option, since both passes need informations 1 and 2 present at the start; the
    // fixture's own bench stays empty for the calls after the loop.
    TBancExpediteursDeTest banc;
    banc.Ajouter(banc.Dupont, u"dupont@exemple.fr", u"k");
    banc.Ajouter(banc.Martin, u"martin@exemple.fr", u"k");
    // The missing 999 stands between two existing numbers, so one deletion comes before the
    // failure and one would come after it. That makes both the undoing and the going on visible.
    const std::vector<uint32_t> numeros{1, 999, 2};
    if (cas.Leve) {
      EXPECT_THROW(static_cast<void>(banc.ServiceInformations->SupprimerTableau(numeros, cas.Option)),
                   EExceptionArticleInexistant);
      // The first is back with its account, the one after the failure stays.
      EXPECT_EQ(banc.Informations().size(), 2u);
      EXPECT_EQ(banc.Comptes().size(), 2u);
    } else {
      const IPtr<IResultat> resultat = banc.ServiceInformations->SupprimerTableau(numeros, cas.Option);
      ASSERT_TRUE(resultat);
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), cas.Echecs);
      // Of 1, 999 and 2, two are deleted and one fails. Each deleted information was the only one
      // of its account, so both accounts go as well.
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetNbSucces(), 2);
      EXPECT_TRUE(banc.Informations().empty());
      EXPECT_TRUE(banc.Comptes().empty());
    }
  }
  // Through the twin: the result is dropped, the failure passes.
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k");
  EXPECT_THROW(Banc.ServiceInformationsAsync->SupprimerTableauAsync(std::vector<uint32_t>{1, 5},
                                                                     OOT_AnnulerSiErreur),
               EExceptionArticleInexistant);
  // Information 1 was deleted before 5 failed, then restored when the whole operation was undone.
  EXPECT_EQ(Banc.Informations().size(), 1u);
  // The failure on 5 only goes into the result, which the twin drops, so the call must return
  // normally; an exception leaving it would fail the test.
  Banc.ServiceInformationsAsync->SupprimerTableauAsync(std::vector<uint32_t>{5}, OOT_ContinuerSiErreur);
}

TEST_F(ServiceInformationsExpediteur, CreerChecksReferencesAndModifierKeepsTheStoredIdent) {
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k");
  TypeInformationsExpediteur informations = Banc.TableInformations().NouveauContenu();
  informations.NumeroUtilisateur = Banc.Martin;
  informations.NumeroCompteExpediteur = 1;
  informations.NumeroServeurDonnees = Banc.Serveur;
  informations.AdresseReponse = Banc.TableInformations().ChiffrerChaine(u"reponse@exemple.fr");
  informations.Ident = 777;
  uint32_t numero = 0;
  Banc.ServiceInformations->Creer(informations, numero);
  // Dupont's information took number 1, so the new one is 2, handed back through the second
  // argument.
  EXPECT_EQ(numero, 2u);
  EXPECT_EQ(informations.Ident, Banc.TableInformations().GetIdent(2));  // comes back as stored
  EXPECT_NE(informations.Ident, 777u);
  const uint32_t ident = informations.Ident;

  // Modifier: another Ident in the content is ignored.
  informations.Ident = 555;
  informations.Utilise = true;
  Banc.ServiceInformations->Modifier(2, informations);
  // The content is rewritten in the caller's variable: 555 went in and the stored Ident comes
  // back.
  EXPECT_EQ(informations.Ident, ident);
  EXPECT_TRUE(Banc.TableInformations().GetArticle(2).Utilise);
  // ModifierAsync too.
  informations.Ident = 556;
  informations.Utilise = false;
  Banc.ServiceInformationsAsync->ModifierAsync(2, informations);
  // For the twin, the stored record is what is checked, not the content passed in.
  EXPECT_EQ(Banc.TableInformations().GetArticle(2).Ident, ident);
  EXPECT_FALSE(Banc.TableInformations().GetArticle(2).Utilise);

  // References to missing articles: nothing is created.
  for (const auto& [champ, valeur] : {std::pair{&TypeInformationsExpediteur::NumeroCompteExpediteur, 99u},
                                      std::pair{&TypeInformationsExpediteur::NumeroServeurDonnees, 99u},
                                      std::pair{&TypeInformationsExpediteur::NumeroUtilisateur, 99u}}) {
    // Each turn starts from valid record 2 and spoils a single reference, so the exception can
    // only come from that field.
    TypeInformationsExpediteur invalide = Banc.TableInformations().GetArticle(2);
    invalide.*champ = valeur;
    EXPECT_THROW(Banc.ServiceInformations->Creer(invalide, numero), EExceptionReferencementInvalide);
    EXPECT_THROW(Banc.ServiceInformationsAsync->CreerAsync(invalide), EExceptionReferencementInvalide);
  }
  // Six refused creations, three fields through two services, leave the two informations made
  // above.
  EXPECT_EQ(Banc.Informations().size(), 2u);
}

TEST_F(ServiceInformationsExpediteur, ModifyingAMissingNumberFailsAndWritesNothing) {
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k");
  const TypeInformationsExpediteur stockee = Banc.TableInformations().GetArticle(1);
  const std::vector<TypeCompteClairDeTest> comptes = Banc.Comptes();
  TypeInformationsExpediteur informations = stockee;
  // The stored value is false, so a write to record 1 by mistake would show in the last checks.
  // EstPartage is flipped below for the same reason.
  informations.Utilise = true;
  EXPECT_THROW(Banc.ServiceInformations->Modifier(42, informations), EExceptionArticleInexistant);
  EXPECT_THROW(Banc.ServiceInformationsAsync->ModifierAsync(42, informations), EExceptionArticleInexistant);
  TypeCompteExpediteur compte = Banc.TableComptes().GetArticle(1);
  compte.EstPartage = true;
  EXPECT_THROW(Banc.ServiceComptesAsync->ModifierAsync(42, compte), EExceptionArticleInexistant);
  EXPECT_EQ(Banc.Comptes(), comptes);
  EXPECT_FALSE(Banc.TableInformations().GetArticle(1).Utilise);
  EXPECT_EQ(Banc.Informations().size(), 1u);
}

TEST_F(ServiceInformationsExpediteur, WithoutIDroitBEEEveryOperationIsRefusedAndNothingChanges) {
  // Added before the sessions change, so that number 1 exists and a refusal cannot be put down to
  // a missing article.
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k");
  TypeInformationsExpediteur informations = Banc.TableInformations().GetArticle(1);
  TypeCompteExpediteur compte = Banc.TableComptes().GetArticle(1);
  const std::vector<uint32_t> numeros{1};
  const TypeLoginOffusque adresse(u"autre@exemple.fr");
  const TypeMotDePasseOffusque cle(u"k2");
  uint32_t numero = 0;
  // The lambdas capture by reference and run later, once in each round, so the contents, keys and
  // numbers above must outlive the loop.
  const std::vector<std::pair<const char*, std::function<void()>>> operations{
      {"ModifierNom", [&] { Banc.ServiceComptes->ModifierNom(1, u"Nom"); }},
      {"Supprimer compte", [&] { Banc.ServiceComptes->Supprimer(1); }},
      {"ModifierAsync compte", [&] { Banc.ServiceComptesAsync->ModifierAsync(1, compte); }},
      {"Creer", [&] { Banc.ServiceInformations->Creer(informations, numero); }},
      {"Modifier", [&] { Banc.ServiceInformations->Modifier(1, informations); }},
      {"Supprimer", [&] { Banc.ServiceInformations->Supprimer(1); }},
      {"SupprimerTableau",
       [&] { static_cast<void>(Banc.ServiceInformations->SupprimerTableau(numeros, OOT_ContinuerSiErreur)); }},
      {"AjouterAsync",
       [&] { Banc.ServiceInformationsAsync->AjouterAsync(Banc.Martin, adresse, cle, false, Banc.Serveur); }},
      {"AjouterPourUtilisateurDonneesAsync",
       [&] {
         Banc.ServiceInformationsAsync->AjouterPourUtilisateurDonneesAsync(kIdentifiantAgent, adresse, adresse, cle,
                                                                           false, Banc.Serveur);
       }},
      {"CreerAsync", [&] { Banc.ServiceInformationsAsync->CreerAsync(informations); }},
      {"ModifierAsync", [&] { Banc.ServiceInformationsAsync->ModifierAsync(1, informations); }},
      {"SupprimerAsync", [&] { Banc.ServiceInformationsAsync->SupprimerAsync(1); }},
      {"SupprimerTableauAsync",
       [&] { Banc.ServiceInformationsAsync->SupprimerTableauAsync(numeros, OOT_ContinuerSiErreur); }},
  };
  // Taken after the setup and before the first refused call, as the state that both rounds must
  // leave intact.
  const std::vector<TypeCompteClairDeTest> comptes = Banc.Comptes();
  const TLignesInformations lignes = Banc.Informations();
  // The first round has a session without the right, the second no session at all; both must give
  // the same exception and message.
  for (const bool avecSession : {true, false}) {
    if (avecSession)
      Banc.OuvrirSession(false);
    else
      Banc.Accesseur->Session = nullptr;
    for (const auto& [nom, operation] : operations) {
      SCOPED_TRACE(std::string(nom) + (avecSession ? "" : " without session"));
      // The array deletions must raise as well, although they pass OOT_ContinuerSiErreur: a
      // missing right stops the call instead of joining the failures listed in a result.
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(operation), u"Droits insuffisants");
    }
  }
  EXPECT_EQ(Banc.Comptes(), comptes);
  EXPECT_EQ(Banc.Informations(), lignes);
  // AjouterPourUtilisateurDonneesAsync names a user not yet known, so an empty list shows that the
  // right is checked before any user creation is asked for.
  EXPECT_TRUE(Banc.UtilisateursServeurs->Appels.empty());
}

}  // namespace
}  // namespace ql::test_ServiceInformationsExpediteur
