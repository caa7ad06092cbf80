// The sending identities of data servers and their twin on a real user base,
// the sender-information service a recording stand-in: what Creer stores,
// what Supprimer deletes and in which order, and the right that guards both.
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurServeurDonnees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/utilisateurs/ExpediteursDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurServeurDonnees {
namespace {

using test::TBancUtilisateursDeTest;

constexpr TGUID kIdentifiantSecretariat = QL_GUID("{6F1C2A30-0B7E-4D52-9C11-3E5A7B9D0F21}");
constexpr TGUID kIdentifiantAccueil = QL_GUID("{0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D}");

class ServiceUtilisateurServeurDonnees : public ::testing::Test {
 public:
  // Voisins receives the base before the sibling is created with its address. The session with the
  // right comes before the data, and Serveur must be set before any identity or sender information
  // is created, since both carry its number.
  ServiceUtilisateurServeurDonnees() {
    Voisins.Base = Banc.Base;
    Service = CreerService<TServiceUtilisateurServeurDonnees>(Banc.Services, Banc.Base, Banc.NetBase.Get());
    Async = CreerService<TServiceUtilisateurServeurDonneesAsync>(Banc.Services, Banc.Base, Banc.NetBase.Get());
    Informations = CreerService<test::TServiceInformationsExpediteurDeTest>(Banc.Services, &Voisins);
    OuvrirSession(true);
    Serveur = Banc.CreerServeurDonnees(u"SD");
    Comptes[0] = CreerCompte(u"secretariat@exemple.fr");
    Comptes[1] = CreerCompte(u"accueil@exemple.fr");
  }

  TXiUtilisateurServeurDonnees& Identites() const { return *Banc.Base->GetTable<TXiUtilisateurServeurDonnees>(); }
  TXiInformationsExpediteur& TableInformations() const { return *Banc.Base->GetTable<TXiInformationsExpediteur>(); }

  // The bench's session, with the right to use the sent-mail base when
  // ABEE.
  void OuvrirSession(bool ABEE) {
    // Calling this again changes the session under which later service calls are judged; without
    // ABEE the right is simply not added.
    const IPtr<TSessionUtilisateur> session = Banc.OuvrirSession();
    if (ABEE) session->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
  }
  uint32_t CreerCompte(StringView AAdresse) {
    // The address serves twice: as the login and, enciphered by the base, as the field after it.
    return Banc.Base->GetTable<TXiCompteExpediteur>()->CreerArticle(
        TypeCompteExpediteur{0, TypeLoginOffusque(AAdresse), Banc.Base->ChiffrerChaine(AAdresse), {}, false});
  }
  // AGenre says which table AUtilisateur belongs to: an identity for GU_ServeurDonnees, a user of
  // the base for GU_BaseUti. The number alone is ambiguous, as both tables can hold the same one.
  uint32_t CreerInformation(uint32_t ACompte, uint32_t AUtilisateur, TypeGenreUtilisateur AGenre) {
    TypeInformationsExpediteur information = TableInformations().NouveauContenu();
    information.NumeroCompteExpediteur = ACompte;
    information.NumeroUtilisateur = AUtilisateur;
    information.GenreUtilisateur = AGenre;
    information.NumeroServeurDonnees = Serveur;
    return TableInformations().CreerArticle(information);
  }
  // Goes through the service, so the current session needs the right. The number comes back
  // through the last parameter and stays 0 if the service does not set it.
  uint32_t CreerIdentite(const TGUID& AIdentifiant, const String& ANom) {
    uint32_t numero = 0;
    Service->Creer(AIdentifiant, ANom, Serveur, numero);
    return numero;
  }

  // Destroyed after the bench, whose services use it.
  test::TEtatServicesVoisinsGroupes Voisins;
  // Members are destroyed in reverse order: the service pointers below are released first, then
  // the bench, then Voisins.
  TBancUtilisateursDeTest Banc;
  IPtr<TServiceUtilisateurServeurDonnees> Service;
  IPtr<TServiceUtilisateurServeurDonneesAsync> Async;
  IPtr<test::TServiceInformationsExpediteurDeTest> Informations;
  uint32_t Serveur = 0;
  uint32_t Comptes[2] = {};
};

TEST_F(ServiceUtilisateurServeurDonnees, CreerStoresTheIdentityAsGiven) {
  const uint32_t numero = CreerIdentite(kIdentifiantSecretariat, u"Secrétariat");
  ASSERT_NE(numero, 0u);
  const TypeUtilisateurServeurDonnees identite = Identites().GetArticle(numero);
  EXPECT_EQ(identite.Identifiant, kIdentifiantSecretariat);
  EXPECT_EQ(identite.Nom, u"Secrétariat");
  EXPECT_EQ(identite.NumeroServeurDonnees, Serveur);
  EXPECT_EQ(Identites().ChercherNumeroParIdentifiant(kIdentifiantSecretariat), numero);
  // Creating an identity is not a change of user, so the user base's subscriber must hear nothing.
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// Only the sender information of this identity goes, through the sibling
// service, outside any transaction; then the identity.
TEST_F(ServiceUtilisateurServeurDonnees, SupprimerDeletesTheIdentitysSenderInformationThenTheIdentity) {
  const uint32_t secretariat = CreerIdentite(kIdentifiantSecretariat, u"Secrétariat");
  const uint32_t accueil = CreerIdentite(kIdentifiantAccueil, u"Accueil");
  // A user of the user base under the same number as the identity.
  uint32_t homonyme = 0;
  while (homonyme < secretariat) homonyme = Banc.CreerUtilisateur(u"U" + Utf8VersString(std::to_string(homonyme)));
  // The loop adds users until their number reaches the identity's; with numbers rising by one,
  // identity 1 needs a single user. This check fails if the numbering jumped past it.
  ASSERT_EQ(homonyme, secretariat);
  const uint32_t siennes[] = {CreerInformation(Comptes[0], secretariat, GU_ServeurDonnees),
                              CreerInformation(Comptes[1], secretariat, GU_ServeurDonnees)};
  // Each of these shares something with the deleted rows: the first has the same account and kind
  // but another identity, the second the same account and number but another kind. A deletion that
  // ignored the number or the kind would take one of them.
  const uint32_t autres[] = {CreerInformation(Comptes[0], accueil, GU_ServeurDonnees),
                             CreerInformation(Comptes[0], homonyme, GU_BaseUti)};

  Service->Supprimer(secretariat);
  // Exactly one entry is expected: both numbers travel in a single call, in creation order, each
  // followed by a semicolon. Numbers 1 and 2 would read [1;2;].
  EXPECT_EQ(Voisins.Journal, std::vector<std::string>{"Informations.SupprimerTableau([" + std::to_string(siennes[0]) +
                                                      ";" + std::to_string(siennes[1]) + ";], #0) T0"});
  EXPECT_FALSE(Identites().ArticleExiste(secretariat));
  for (const uint32_t numero : siennes) EXPECT_FALSE(TableInformations().ArticleExiste(numero));
  for (const uint32_t numero : autres) EXPECT_TRUE(TableInformations().ArticleExiste(numero));

  // Without sender information the sibling is not called.
  ASSERT_TRUE(TableInformations().SupprimerArticle(autres[0]));
  // Empties the entry left by the first deletion, which would otherwise make the check below fail.
  Voisins.Journal.clear();
  Service->Supprimer(accueil);
  EXPECT_TRUE(Voisins.Journal.empty());
  EXPECT_FALSE(Identites().ArticleExiste(accueil));
  // Deleting the same identity twice is an error, not a silent success.
  EXPECT_THROW(Service->Supprimer(accueil), EExceptionArticleInexistant);
}

// A failure of the sibling, raised or answered, keeps the identity.
TEST_F(ServiceUtilisateurServeurDonnees, AFailingSenderInformationDeletionKeepsTheIdentity) {
  const uint32_t secretariat = CreerIdentite(kIdentifiantSecretariat, u"Secrétariat");
  const uint32_t information = CreerInformation(Comptes[0], secretariat, GU_ServeurDonnees);
  Voisins.Echec = "Informations.SupprimerTableau";
  EXPECT_EQ(MessageLeve([&] { Service->Supprimer(secretariat); }), test::kEchecServiceVoisinDeTest);
  // Must be cleared first, or the call would raise again and the answered failure would never be
  // reached.
  Voisins.Echec.clear();
  Informations->ResultatEchec = true;
  // A failure given as a result must come out of Supprimer as an exception carrying the result's
  // text. If the result were ignored, the identity would be deleted while its sender information
  // stayed.
  EXPECT_EQ(MessageLeve([&] { Service->Supprimer(secretariat); }), test::kTexteResultatDeTest);
  EXPECT_TRUE(Identites().ArticleExiste(secretariat));
  EXPECT_TRUE(TableInformations().ArticleExiste(information));
}

TEST_F(ServiceUtilisateurServeurDonnees, BothServicesNeedTheRightToUseTheSentMailBase) {
  const uint32_t secretariat = CreerIdentite(kIdentifiantSecretariat, u"Secrétariat");
  const uint32_t information = CreerInformation(Comptes[0], secretariat, GU_ServeurDonnees);
  // Switched only now, because creating the identity above needs the right.
  OuvrirSession(false);
  uint32_t numero = 0;
  EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(
                [&] { Service->Creer(kIdentifiantAccueil, u"Accueil", Serveur, numero); }),
            u"Droits insuffisants");
  EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { Service->Supprimer(secretariat); }),
            u"Droits insuffisants");
  EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { Async->Supprimer(secretariat); }), u"Droits insuffisants");
  // The list holds the first identity alone, so the refused Creer stored nothing and neither
  // refused Supprimer deleted it.
  EXPECT_EQ(Identites().GetNumerosArticles(), std::vector<uint32_t>{secretariat});
  EXPECT_TRUE(TableInformations().ArticleExiste(information));
  // The right must be checked before the sibling is called, otherwise an entry would appear here.
  EXPECT_TRUE(Voisins.Journal.empty());

  // With it, the twin deletes through the synchronous service.
  OuvrirSession(true);
  Async->Supprimer(secretariat);
  EXPECT_FALSE(Identites().ArticleExiste(secretariat));
  EXPECT_FALSE(TableInformations().ArticleExiste(information));
  // One entry shows that the twin's deletion went through the sibling once, as a direct one does.
  EXPECT_EQ(Voisins.Journal.size(), 1u);
}

TEST_F(ServiceUtilisateurServeurDonnees, TheProxiesCarryDataServerAndIdentityNumbers) {
  // Each case names a service, one of its methods and a parameter, with the table whose article
  // numbers that parameter must carry.
  struct TCas {
    TGUID IID;
    bool Asynchrone;
    const char16_t* Methode;
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  const TCas cas[] = {
      {IServiceUtilisateurServeurDonnees::IID, false, u"Creer", u"ANumeroServeurDonnees",
       Banc.Base->GetTable<TXiServeurDonnees>()},
      {IServiceUtilisateurServeurDonnees::IID, false, u"Creer", u"ANumeroCree", &Identites()},
      {IServiceUtilisateurServeurDonnees::IID, false, u"Supprimer", u"ANumero", &Identites()},
      {IServiceUtilisateurServeurDonneesAsync::IID, true, u"Supprimer", u"ANumero", &Identites()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Chemin));
    const IPtr<IProxyServiceInvocable> proxy = Banc.Services->GetProxy(c.IID);
    ASSERT_TRUE(proxy);
    // Only the twin's proxy may be called asynchronously.
    EXPECT_EQ(proxy->GetAsynchronePossible(), c.Asynchrone);
    // A cast to a reference throws if the proxy is of another class, whereas the pointer cast
    // below gives null, which is checked before use.
    const IPtr<IInfoServiceInvocable> description =
        dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(c.Methode)->ParametreDeChemin(c.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // Compares table addresses, so a serialiser tied to the wrong table fails even though both
    // kinds of number are plain uint32_t: Creer takes a data server's number but returns an
    // identity's.
    EXPECT_EQ(numeros->GetTable(), c.Table);
  }
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurServeurDonnees
