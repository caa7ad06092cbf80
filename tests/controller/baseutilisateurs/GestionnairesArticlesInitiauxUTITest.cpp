/*
 * Checks that the managers of initial articles find or create the supervisor, the single data
 * server and the administration profile of a user base. A test service object stands behind the
 * base's services provider: it writes each call down as text and then creates the article in the
 * real table, so a test can check both the request and what the manager records afterwards.
 * Setting Echec makes those calls throw after being written down. A manager's run takes true for
 * checking only and false for creating. The last two tests go through the product's instantiator,
 * with its default managers and with supplied ones.
 */
#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "framework/base/Chaine.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_GestionnairesArticlesInitiauxUTI {
namespace {

using TAppels = std::vector<std::string>;

std::string Texte(const String& AValeur) { return StringVersUtf8(AValeur); }

// The user-base services of a test: each call is written down, then the
// article is created in the base's table, unless the services are told to
// fail.
class TServicesBUDeTest
    : public TImplemente<TObjetInterfacable, IServiceServeurDonnees, IServiceUtilisateur, IServiceGroupeUtilisateurs>,
      public test::TServiceUtilisateurEnregistreur,
      public test::TServiceGroupeUtilisateursEnregistreur {
 public:
  // Keeps a reference to the base without owning it, so the base has to be alive whenever a
  // creating call arrives.
  explicit TServicesBUDeTest(TBaseXiUTI& ABase) : TImplemente(true), FBase(ABase) {}
  // The users' and groups' array deletions stay reachable beside the data servers'.
  using test::TServiceUtilisateurEnregistreur::SupprimerTableau;
  using test::TServiceGroupeUtilisateursEnregistreur::SupprimerTableau;

  // The call is noted first, and noting throws when Echec is set, so a refused creation leaves the
  // table untouched. The flag is written as a digit: Creer("MonoServeur", false) becomes
  // "Creer(MonoServeur, 0)".
  void Creer(const String& ANomSysteme, bool ADevenirAdmin, uint32_t& ANumeroCree) override {
    Noter("Creer(" + Texte(ANomSysteme) + ", " + std::to_string(ADevenirAdmin) + ")");
    ANumeroCree = FBase.GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(ANomSysteme, ANomSysteme));
  }
  // The managers call nothing else of the data-server service.
  void CreerSansNom(uint32_t&) override { Noter("CreerSansNom"); }
  void CreerAvecGUID(const String&, uint32_t&) override { Noter("CreerAvecGUID"); }
  void Dupliquer(uint32_t, bool, uint32_t&) override { Noter("Dupliquer"); }
  void ModifierNomSysteme(uint32_t, const String&) override { Noter("ModifierNomSysteme"); }
  void ModifierNomPublie(uint32_t, const String&) override { Noter("ModifierNomPublie"); }
  void ModifierAdresseIpEcoute(uint32_t, const String&) override { Noter("ModifierAdresseIpEcoute"); }
  void ModifierPortTcpEcoute(uint32_t, uint16_t) override { Noter("ModifierPortTcpEcoute"); }
  void ModifierAdresseIpEcouteAdmin(uint32_t, const String&) override { Noter("ModifierAdresseIpEcouteAdmin"); }
  void ModifierPortTcpEcouteAdmin(uint32_t, uint16_t) override { Noter("ModifierPortTcpEcouteAdmin"); }
  void ModifierAdressesIpLocales(uint32_t, const std::vector<String>&) override { Noter("ModifierAdressesIpLocales"); }
  void ModifierNomMachineLocale(uint32_t, const String&) override { Noter("ModifierNomMachineLocale"); }
  void ModifierAdressePublique(uint32_t, const String&) override { Noter("ModifierAdressePublique"); }
  void ModifierPortTcpPublic(uint32_t, uint16_t) override { Noter("ModifierPortTcpPublic"); }
  void SupprimerAssociationPosteHote(uint32_t) override { Noter("SupprimerAssociationPosteHote"); }
  void Supprimer(uint32_t) override { Noter("Supprimer"); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { Noter("SupprimerTableau"); }
  void AppliquerUnModele(uint32_t, uint32_t) override { Noter("AppliquerUnModele"); }
  // The inherited recorder notes the call and may throw before anything is created. Afterwards
  // ANumeroCree is overwritten with the number given by the table, since the managers look that
  // article up again.
  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
             TypeFonctionsUtilisateur AFonctions, uint32_t& ANumeroCree) override {
    TServiceUtilisateurEnregistreur::Creer(ACivilite, ANom, APrenom, ALogin, AFonctions, ANumeroCree);
    TypeUtilisateur utilisateur;
    utilisateur.Nom = ANom;
    utilisateur.SecretAuthentification.Login = ALogin;
    // The functions received are kept in the article, which is what lets a later search for
    // FU_SPRHistorique find the supervisor created here.
    utilisateur.FonctionsUtilisateur = AFonctions;
    ANumeroCree = FBase.GetTable<TXiUtilisateur>()->CreerArticle(utilisateur);
  }
  // This form has no origin argument, so the group is stored with OCGU_Utilisateur; the form below
  // stores the origin it is given.
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
             const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    TServiceGroupeUtilisateursEnregistreur::Creer(AAutorisation, ANom, AConnexionAutorisee, ADroits, ANumeroCree);
    ANumeroCree = CreerGroupeDansTable(ANom, OCGU_Utilisateur);
  }
  void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur AOrigine,
                                const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    TServiceGroupeUtilisateursEnregistreur::CreerAvecOrigineCreation(AAutorisation, AOrigine, ANom,
                                                                      AConnexionAutorisee, ADroits, ANumeroCree);
    ANumeroCree = CreerGroupeDansTable(ANom, AOrigine);
  }

  TAppels Appels;
  bool Echec = false;

 private:
  // The text is added before the throw, so a refused call still appears in Appels. Tests rely on
  // this to tell an attempt that failed from no attempt at all.
  void Noter(const std::string& AAppel) {
    Appels.push_back(AAppel);
    if (Echec) throw Exception(u"service refusé");
  }
  // Joins the arguments with a comma from the second one on: {"#0", "\"Administration\""} under
  // "Creer" gives Creer(#0, "Administration"). It ends in the other overload, so Echec applies
  // here too.
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    std::string appel = std::string(AOperation) + "(";
    for (size_t i = 0; i < AArguments.size(); ++i) appel += (i > 0 ? ", " : "") + AArguments[i];
    Noter(appel + ")");
  }
  // The article is prepared before its fields are assigned, so the values set here are the ones
  // that stay. Autorisations is GA_Admin whatever rights the caller passed, which is why a later
  // manager run finds an administrators' profile and creates no other.
  uint32_t CreerGroupeDansTable(const String& ANom, TypeOrigineCreationGroupeUtilisateur AOrigine) {
    TXiGroupeUtilisateurs* groupes = FBase.GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = ANom;
    groupe.Autorisations = GA_Admin;
    groupe.OrigineCreation = AOrigine;
    return groupes->CreerArticle(groupe);
  }

  TBaseXiUTI& FBase;
};

// A user base whose services provider offers the test's services.
class GestionnairesArticlesInitiaux : public ::testing::Test {
 protected:
  // Builds a new base and new services and offers them through the same Interlocuteur. A test may
  // call it again for an empty base, but table pointers and managers obtained from the previous
  // base must not be used after that.
  void Preparer(uint8_t AOptionsGroupes) {
    Base = std::make_unique<TBaseUtilisateursDeTest>(AOptionsGroupes);
    Services = Creer<TServicesBUDeTest>(*Base->Base);
    // One object is offered under three interfaces, so calls to the three services land in a
    // single list, in the order they were made.
    Interlocuteur->OffrirService<IServiceServeurDonnees>(IPtr<IServiceServeurDonnees>(Services));
    Interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(Services));
    Interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(Services));
    TSetupBaseXi::SetFournisseurServices(*Base->Base, Interlocuteur, nullptr);
  }
  void SetUp() override { Preparer(0); }
  // Hands over the calls and empties the list, so an expectation covers only what happened since
  // the previous read. Reading twice in a row gives an empty second result.
  TAppels Appels() { return std::exchange(Services->Appels, {}); }

  // Declared before Base and Services, hence destroyed after them.
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  std::unique_ptr<TBaseUtilisateursDeTest> Base;
  IPtr<TServicesBUDeTest> Services;
};

// The blocks share one base and run in order: the last one can expect a creation only because the
// checking and failing runs before it left the table empty.
TEST_F(GestionnairesArticlesInitiaux, TheSupervisorIsFoundOrCreatedThenRecordedAndReserved) {
  TXiUtilisateur* utilisateurs = Base->Utilisateurs;
  {
    SCOPED_TRACE("supervisor creation off: not even a lookup");
    // 99 is a marker. It survives when creation is off, while the checking run below replaces it
    // with 0, which shows that a lookup was made and found nobody.
    utilisateurs->SetNumeroSPR(99);
    Creer<TGestionnaireUtilisateursInitiaux>(Base->Base.get(), false)->AssurerArticlesInitiaux(false);
    EXPECT_EQ(utilisateurs->GetNumeroSPR(), 99u);
    EXPECT_TRUE(Appels().empty());
  }
  const IPtr<TGestionnaireUtilisateursInitiaux> gestionnaire =
      Creer<TGestionnaireUtilisateursInitiaux>(Base->Base.get(), true);
  {
    SCOPED_TRACE("checking only");
    gestionnaire->AssurerArticlesInitiaux(true);
    EXPECT_TRUE(Appels().empty());
    EXPECT_EQ(utilisateurs->GetNumeroSPR(), 0u);
  }
  {
    SCOPED_TRACE("a failing service");
    // The exception does not leave the manager. One call was attempted, no article exists and the
    // recorded number stays 0, so the next run can try again.
    Services->Echec = true;
    gestionnaire->AssurerArticlesInitiaux(false);
    Services->Echec = false;
    EXPECT_EQ(Appels().size(), 1u);
    EXPECT_EQ(utilisateurs->GetNumeroSPR(), 0u);
    EXPECT_EQ(utilisateurs->GetNbArticles(), 0);
  }
  {
    SCOPED_TRACE("none yet");
    gestionnaire->AssurerArticlesInitiaux(false);
    EXPECT_EQ(Appels(), TAppels{R"(Creer("", "Superviseur", "", clear:SPR/i, set199))"});
    const uint32_t superviseur = utilisateurs->ChercherPremierAvecFonction(FU_SPRHistorique);
    EXPECT_NE(superviseur, 0u);
    EXPECT_EQ(utilisateurs->GetNumeroSPR(), superviseur);
    // Creating the article is not enough: its number must be recorded as the supervisor's and also
    // reserved in the table.
    EXPECT_TRUE(utilisateurs->EstNumeroReserve(superviseur));
  }
}

// Dupont lacks FU_SPRHistorique and is passed over. Ancien and Autre both have it, and the first
// one created, Ancien, is kept without a service call.
TEST_F(GestionnairesArticlesInitiaux, AnExistingSupervisorIsNotGivenASecondOne) {
  Base->CreerUtilisateur(u"Dupont", {FU_UtilisateurBase});
  const uint32_t historique = Base->CreerUtilisateur(u"Ancien", {FU_UtilisateurBase, FU_SPRHistorique});
  Base->CreerUtilisateur(u"Autre", {FU_SPRHistorique});
  Creer<TGestionnaireUtilisateursInitiaux>(Base->Base.get(), true)->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty());
  EXPECT_EQ(Base->Utilisateurs->GetNumeroSPR(), historique);
  EXPECT_TRUE(Base->Utilisateurs->EstNumeroReserve(historique));
}

TEST_F(GestionnairesArticlesInitiaux, TheSingleDataServerIsFoundOrCreated) {
  const IPtr<TGestionnaireServeursDonneesInitiauxMonoServeur> gestionnaire =
      Creer<TGestionnaireServeursDonneesInitiauxMonoServeur>(Base->Base.get());
  TXiServeurDonnees* serveurs = Base->Base->GetTable<TXiServeurDonnees>();
  serveurs->SetModeMonoServeur(true);
  gestionnaire->AssurerArticlesInitiaux(true);
  Services->Echec = true;
  gestionnaire->AssurerArticlesInitiaux(false);
  Services->Echec = false;
  // Covers both runs above. The checking run adds nothing and the failing run adds one call, so a
  // single entry is left.
  EXPECT_EQ(Appels(), TAppels{"Creer(MonoServeur, 0)"}) << "the checking mode calls nothing";
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), 0u);
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), TAppels{"Creer(MonoServeur, 0)"});
  // The article was created as "MonoServeur" and is found in lower case, so this lookup ignores
  // case.
  const uint32_t mono = serveurs->ChercherNumeroParNomSysteme(u"monoserveur");
  EXPECT_NE(mono, 0u);
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), mono);
  // Forgetting the recorded number forces the manager to search the table again. It must find the
  // existing server by name and record it, not create a second one.
  serveurs->SetNumeroServeurDonneesUnique(0);
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty()) << "found by its system name";
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), mono);
}

TEST_F(GestionnairesArticlesInitiaux, TheDesignatedAdministrationProfile) {
  // Replaces the base made by SetUp with option 0. With option 1 the administration profile is
  // identified by its origin, OCGU_Admin, and is created with CreerAvecOrigineCreation instead of
  // Creer.
  Preparer(1);
  TXiGroupeUtilisateurs* groupes = Base->Groupes;
  const IPtr<TGestionnaireGroupesUtilisateursInitiaux> gestionnaire =
      Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get());
  {
    SCOPED_TRACE("an \"Administration\" profile without origin receives it through the table");
    // The profile starts with the right name but without the origin. The manager adopts it,
    // setting the origin directly in the table, so no service call is expected.
    const uint32_t administration = Base->CreerGroupe(u"Administration", GA_Admin);
    gestionnaire->AssurerArticlesInitiaux(false);
    EXPECT_TRUE(Appels().empty());
    EXPECT_EQ(groupes->ChercherNumeroParOrigineCreation(OCGU_Admin), administration);
    EXPECT_EQ(groupes->GetNumeroGroupeAdministrateurs(), administration);
    gestionnaire->AssurerArticlesInitiaux(false);
    EXPECT_TRUE(Appels().empty()) << "the profile of that origin is kept, its rights untouched";
  }
  // Starts again from a base without any profile. The variables groupes and gestionnaire above
  // refer to the base destroyed here, so the blocks below go through Base and build new managers.
  Preparer(1);
  {
    SCOPED_TRACE("checking only");
    Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get())->AssurerArticlesInitiaux(true);
    EXPECT_TRUE(Appels().empty());
    EXPECT_EQ(Base->Groupes->GetNumeroGroupeAdministrateurs(), 0u);
  }
  {
    SCOPED_TRACE("none: created through the service");
    Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get())->AssurerArticlesInitiaux(false);
    EXPECT_EQ(Appels(), TAppels{R"(CreerAvecOrigineCreation(#0, #1, "Administration", allowed:11, bytes:))"});
    const uint32_t cree = Base->Groupes->ChercherNumeroParNom(u"Administration");
    EXPECT_NE(cree, 0u);
    EXPECT_EQ(Base->Groupes->GetNumeroGroupeAdministrateurs(), cree);
  }
}

// With option 0 any profile with GA_Admin is enough. The failed run leaves none, so the second run
// repeats the same call; the third finds the group stored by the second and calls nothing.
TEST_F(GestionnairesArticlesInitiaux, WithoutDesignationAProfileIsCreatedOnlyWhenNoAdministratorsProfileExists) {
  const IPtr<TGestionnaireGroupesUtilisateursInitiaux> gestionnaire =
      Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get());
  gestionnaire->AssurerArticlesInitiaux(true);
  EXPECT_TRUE(Appels().empty());
  Services->Echec = true;
  gestionnaire->AssurerArticlesInitiaux(false);
  Services->Echec = false;
  EXPECT_EQ(Appels(), TAppels{R"(Creer(#0, "Administration", allowed:11, bytes:))"}) << "a failure is swallowed";
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), TAppels{R"(Creer(#0, "Administration", allowed:11, bytes:))"});
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty()) << "a GA_Admin profile exists";
}

// Checks the managers installed when no factory is supplied, then runs them through the base
// itself instead of calling AssurerArticlesInitiaux one by one.
TEST_F(GestionnairesArticlesInitiaux, TheProductsClientInstallsItsManagersAndTheOpeningCreatesTheArticles) {
  const IPtr<TInstanciateurBaseUTIKXClient> instanciateur = Creer<TInstanciateurBaseUTIKXClient>(
      nullptr, nullptr, nullptr, nullptr, 2, 2, nullptr, 1024, TCallbackCreationBaseUTI());
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  // Both results are output arguments. Only netBase is a counted reference; base is a plain
  // pointer, used here while netBase is still held.
  instanciateur->InstancierBase(0, base, netBase);
  auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(netBase.Get());
  ASSERT_NE(netBaseUTI, nullptr);
  EXPECT_EQ(netBaseUTI->GetProduit(), PQL_KX);
  EXPECT_EQ(netBaseUTI->GetVersionAEcrire().Numeros, (std::vector<uint32_t>{10, 0, 0, 1}));
  EXPECT_EQ(netBaseUTI->GetProduitsAcceptes(), 0u);
  EXPECT_NE(dynamic_cast<TGestionnaireServeursDonneesInitiauxMonoServeur*>(
                netBaseUTI->GetGestionnaireServeursDonnees().Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGestionnaireUtilisateursInitiaux*>(netBaseUTI->GetGestionnaireUtilisateurs().Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGestionnaireGroupesUtilisateursInitiaux*>(netBaseUTI->GetGestionnaireGroupes().Get()),
            nullptr);
  // No security-policy manager exists by default; one appears only when a factory provides it, as
  // in the next test.
  EXPECT_FALSE(netBaseUTI->GetGestionnairePolitiqueSecurite());

  auto* baseUTI = static_cast<TBaseXiUTI*>(base);
  const IPtr<TServicesBUDeTest> services = Creer<TServicesBUDeTest>(*baseUTI);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("N", 8, std::make_shared<TJournalInterlocuteurs>());
  interlocuteur->OffrirService<IServiceServeurDonnees>(IPtr<IServiceServeurDonnees>(services));
  interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(services));
  interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(services));
  // The services reach the base through its interlocutor, so it has to be set before the initial
  // articles are created.
  netBase->SetInterlocuteur(interlocuteur);
  baseUTI->CreerArticlesInitiaux(nullptr, false);
  // Groups come first, then the data server, then the supervisor. Because one object noted the
  // three calls, this comparison checks the order as well as the content.
  EXPECT_EQ(services->Appels, (TAppels{R"(Creer(#0, "Administration", allowed:11, bytes:))", "Creer(MonoServeur, 0)",
                                       R"(Creer("", "Superviseur", "", clear:SPR/i, set199))"}))
      << "in the tables' order";
}

TEST_F(GestionnairesArticlesInitiaux, TheProductsClientTakesTheManagersItIsGiven) {
  const IPtr<TInstanciateurBaseUTIKXClient> instanciateur = Creer<TInstanciateurBaseUTIKXClient>(
      nullptr, nullptr, nullptr, nullptr, 2, 2, nullptr, 1024, TCallbackCreationBaseUTI());
  // The factories assign these variables while returning the manager, so the test can later
  // compare the installed object with the one that was made. They are captured by reference and
  // must live until InstancierBase has run.
  IPtr<IGestionnaireArticlesInitiaux> groupes;
  IPtr<IGestionnaireArticlesInitiaux> politiques;
  // Must precede InstancierBase, which is when the factories are called. The first supplies the
  // groups' manager and the second the security-policy manager.
  instanciateur->SetFabriquesGestionnairesInitiaux(
      [&](TBaseXiUTI* ABase) { return groupes = Creer<TGestionnaireArticlesInitiauxUTI>(ABase); },
      [&](TBaseXiUTI* ABase) { return politiques = Creer<TGestionnaireArticlesInitiauxUTI>(ABase); });
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur->InstancierBase(0, base, netBase);
  auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(netBase.Get());
  ASSERT_NE(netBaseUTI, nullptr);
  // Proves that both factories ran; otherwise the comparisons below could succeed with two null
  // pointers.
  ASSERT_TRUE(groupes && politiques);
  EXPECT_EQ(netBaseUTI->GetGestionnaireGroupes().Get(), groupes.Get());
  EXPECT_EQ(netBaseUTI->GetGestionnairePolitiqueSecurite().Get(), politiques.Get());
}

}  // namespace
}  // namespace ql::test_GestionnairesArticlesInitiauxUTI
