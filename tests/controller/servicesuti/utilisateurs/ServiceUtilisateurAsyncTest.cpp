// The user service's asynchronous twin: before a recording stand-in of the
// user service, each operation puts its own question and forwards its
// arguments only when granted; before the real user service, the
// synchronous checks run again.
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurAsync.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurAsync {
namespace {

using test::TDroitGestionSecuriteUTIDeTest;
using test::TexteArgument;

using TServiceUtilisateurVoisinAsync =
    test::TServiceVoisinGroupesDeTest<IServiceUtilisateur, test::TServiceUtilisateurEnregistreur>;

// A user base whose user service is a recording stand-in, and the twin.
class ServiceUtilisateurAsync : public ::testing::Test {
 public:
  ServiceUtilisateurAsync() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    Voisins.Base = Base;
    Services = NetBase->GetInterlocuteur()->GetServices();
    static_cast<void>(CreerService<TServiceUtilisateurVoisinAsync>(Services, &Voisins, "Utilisateurs"));
    Service = CreerService<TServiceUtilisateurAsync>(Services, Base, NetBase.Get());
    Utilisateur = Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Dupont"));
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"SD", u"SD"));
  }
  ~ServiceUtilisateurAsync() override {
    Services->Vider();
    Accesseur->Session = nullptr;
  }

  // A session holding the account-security right of the test, and the right
  // to administer users when AAdministration.
  void OuvrirSession(bool AAdministration) {
    // A new session replaces the previous one, but the Securite object is shared by them all, so a
    // test can set its refusals before or after opening one.
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (AAdministration)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Securite);
    Accesseur->Session = session;
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  // Declared after Accesseur because its initialiser reads it; swapping the two would pass an
  // uninitialised pointer.
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  test::TEtatServicesVoisinsGroupes Voisins;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceUtilisateurAsync> Service;
  IPtr<TDroitGestionSecuriteUTIDeTest> Securite = Creer<TDroitGestionSecuriteUTIDeTest>();
  uint32_t Utilisateur = 0;
  uint32_t Serveur = 0;
};

TEST_F(ServiceUtilisateurAsync, EachOperationAsksItsOwnQuestionAndForwardsOnlyWhenGranted) {
  const TypeMotDePasseOffusque motDePasse(u"Mdp-Initial-1");
  const TypeChaineChiffreeSensible email = Base->ChiffrerChaineSensible(u"jean.dupont@exemple.fr");
  const std::string u = TexteArgument(Utilisateur);
  const std::string s = TexteArgument(Serveur);
  // One operation of the twin: the call, the question that can stop it, and the journal entry
  // expected when it goes through.
  struct TCas {
    const char* Nom;
    std::function<void(IServiceUtilisateurAsync&)> Appel;
    // The right refused: the account-security question, or the right to
    // administer users when empty.
    std::string Question;
    std::string Transmis;
  };
  // The two password operations take the same three arguments but ask different questions: the
  // initial password names the user and the data server, the personalised one the user alone. The
  // four others depend on the right to administer users.
  const TCas cas[] = {
      {"initial password", [&](auto& a) { a.AffecterMotDePasseInitial(Utilisateur, motDePasse, Serveur); },
       "PeutAffecterMotDePasse " + u + " " + s,
       "Utilisateurs.AffecterMotDePasseInitial(" + u + ", clear:Mdp-Initial-1, " + s + ") T0"},
      {"personalised password", [&](auto& a) { a.AffecterMotDePassePersonnalise(Utilisateur, motDePasse, Serveur); },
       "PeutGererSecuriteCompte " + u,
       "Utilisateurs.AffecterMotDePassePersonnalise(" + u + ", clear:Mdp-Initial-1, " + s + ") T0"},
      {"e-mail", [&](auto& a) { a.ModifierEmail(Utilisateur, email); }, "",
       "Utilisateurs.ModifierEmail(" + u + ", " + TexteArgument(email) + ") T0"},
      {"mobile prefix", [&](auto& a) { a.ModifierIndicatifTelephonePortable(Utilisateur, u"33"); }, "",
       "Utilisateurs.ModifierIndicatifTelephonePortable(" + u + ", \"33\") T0"},
      {"mobile number", [&](auto& a) { a.ModifierNumeroTelephonePortable(Utilisateur, u"0612345678"); }, "",
       "Utilisateurs.ModifierNumeroTelephonePortable(" + u + ", \"0612345678\") T0"},
      {"CAS identifier", [&](auto& a) { a.ModifierIdentifiantCAS(Utilisateur, u"jdupont"); }, "",
       "Utilisateurs.ModifierIdentifiantCAS(" + u + ", \"jdupont\") T0"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Refused: nothing reaches the user service.
    Voisins.Journal.clear();
    // Securite and Voisins serve the whole loop, so what the previous case recorded has to go
    // before this one is compared.
    Securite->Questions.clear();
    // The refusal is made from the one right under test. Without a question, the administration
    // right is left out; with one, that right is held, so the refusal can come from nothing but
    // the user's number in Refuses.
    if (c.Question.empty()) {
      OuvrirSession(false);
    } else {
      OuvrirSession(true);
      Securite->Refuses = {Utilisateur};
    }
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appel(*Service); }), u"Droits insuffisants");
    EXPECT_TRUE(Voisins.Journal.empty());
    // Comparing the whole list also shows that a case without a question put none to the
    // account-security right, and that the others put theirs once.
    EXPECT_EQ(Securite->Questions,
              c.Question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Question});

    // Granted: forwarded once, with its arguments.
    Securite->Refuses.clear();
    Securite->Questions.clear();
    OuvrirSession(true);
    c.Appel(*Service);
    // The journal was empty after the refused half, so equality with a single entry proves one
    // forward and no more.
    EXPECT_EQ(Voisins.Journal, std::vector<std::string>{c.Transmis});
  }
}

// Before the real user service, the synchronous operation's own checks run
// again and its refusals reach the caller.
TEST_F(ServiceUtilisateurAsync, TheRealUserServiceChecksAgain) {
  test::TBancUtilisateursDeTest banc;
  banc.OuvrirSession();
  const IPtr<TServiceUtilisateurAsync> twin =
      CreerService<TServiceUtilisateurAsync>(banc.Services, banc.Base, banc.NetBase.Get());
  const uint32_t dupont = banc.CreerUtilisateur(u"Dupont");
  const uint32_t martin = banc.CreerUtilisateur(u"Martin");
  // Dupont takes the identifier first; the same value for Martin then breaks the uniqueness that
  // the synchronous operation checks.
  twin->ModifierIdentifiantCAS(dupont, u"jdupont");
  EXPECT_EQ(MessageLeve([&] { twin->ModifierIdentifiantCAS(martin, u"jdupont"); }),
            u"Modification de l'identifiant CAS interdite car déjà affecté à un autre utilisateur");
  const TXiIdSourceIdentifiant& sources = *banc.Base->GetTable<TXiIdSourceIdentifiant>();
  // ChercherNumero answers 0 when the user has no identifier of that source: Dupont's was written,
  // Martin's refused one was not.
  EXPECT_NE(sources.ChercherNumero(dupont, SI_Cas), 0u);
  EXPECT_EQ(sources.ChercherNumero(martin, SI_Cas), 0u);
  // The spaces show that the real operation ran: "06 12 34 56 78" is read back as "0612345678".
  twin->ModifierNumeroTelephonePortable(martin, u"06 12 34 56 78");
  EXPECT_EQ(banc.Utilisateur(martin).TelephonePortable.GetNumero(banc.Base->GetFournisseurChiffreurs()), u"0612345678");
}

TEST_F(ServiceUtilisateurAsync, TheTwinIsDeclaredAsynchronousWithUserAndDataServerNumbers) {
  const IPtr<IProxyServiceInvocable> proxy = Services->GetProxy(IServiceUtilisateurAsync::IID);
  ASSERT_TRUE(proxy);
  EXPECT_TRUE(proxy->GetAsynchronePossible());
  // A cast to a reference throws std::bad_cast if the proxy is of another type, so the test fails
  // here rather than on a null pointer.
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
  // The pair type is spelled out so that both tables convert to the common TXiClientServeur_
  // pointer and the braces form one list.
  for (const auto& [chemin, table] :
       {std::pair<const char16_t*, TXiClientServeur_*>{u"ANumeroUtilisateur", Base->GetTable<TXiUtilisateur>()},
        std::pair<const char16_t*, TXiClientServeur_*>{u"ANumeroServeurDonneesDuModifiant",
                                                       Base->GetTable<TXiServeurDonnees>()}}) {
    // This pointer cast gives null when the parameter has another kind of serialiser; the
    // assertion below stops the test before it is used.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(u"AffecterMotDePasseInitial")->ParametreDeChemin(chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    EXPECT_EQ(numeros->GetTable(), table);
  }
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurAsync
