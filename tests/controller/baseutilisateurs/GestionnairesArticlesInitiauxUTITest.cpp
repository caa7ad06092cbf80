#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "framework/base/Chaine.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_GestionnairesArticlesInitiauxUTI {
namespace {

using TAppels = std::vector<std::string>;

std::string Texte(const String& AValeur) { return StringVersUtf8(AValeur); }

std::string Octets(const std::vector<uint8_t>& AOctets) {
  std::string texte = "[";
  for (uint8_t octet : AOctets) texte += (texte.size() > 1 ? "," : "") + std::to_string(octet);
  return texte + "]";
}

// The user-base services of a test: each call is written down, then the
// article is created in the base's table, unless the services are told to
// fail.
class TServicesBUDeTest
    : public TImplemente<TObjetInterfacable, IServiceServeurDonnees, IServiceUtilisateur, IServiceGroupeUtilisateurs> {
 public:
  explicit TServicesBUDeTest(TBaseXiUTI& ABase) : TImplemente(true), FBase(ABase) {}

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
  void CreerUtilisateur(int32_t AOptions, const String& ANom, int32_t AReserve, const String& ALogin,
                        TypeFonctionsUtilisateur AFonctions, uint32_t& ANumero) override {
    Noter("CreerUtilisateur(" + std::to_string(AOptions) + ", " + Texte(ANom) + ", " + std::to_string(AReserve) +
          ", " + Texte(ALogin) + ", " + std::to_string(AFonctions.Bits) + ")");
    TypeUtilisateur utilisateur;
    utilisateur.Nom = ANom;
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ALogin);
    utilisateur.FonctionsUtilisateur = AFonctions;
    ANumero = FBase.GetTable<TXiUtilisateur>()->CreerArticle(utilisateur);
  }
  uint32_t CreerGroupe(bool AFlag, const String& ANom, uint8_t AAutorisation1, uint8_t AAutorisation2,
                       const std::vector<uint8_t>& ADroits) override {
    Noter("CreerGroupe(" + std::to_string(AFlag) + ", " + Texte(ANom) + ", " + std::to_string(AAutorisation1) + ", " +
          std::to_string(AAutorisation2) + ", " + Octets(ADroits) + ")");
    return CreerGroupeDansTable(ANom, OCGU_Utilisateur);
  }
  uint32_t CreerGroupeAvecOrigine(bool AFlag, TypeOrigineCreationGroupeUtilisateur AOrigine, const String& ANom,
                                  uint8_t AAutorisation1, uint8_t AAutorisation2,
                                  const std::vector<uint8_t>& ADroits) override {
    Noter("CreerGroupeAvecOrigine(" + std::to_string(AFlag) + ", " + std::to_string(AOrigine) + ", " + Texte(ANom) +
          ", " + std::to_string(AAutorisation1) + ", " + std::to_string(AAutorisation2) + ", " + Octets(ADroits) + ")");
    return CreerGroupeDansTable(ANom, AOrigine);
  }
  void SetDroitsGroupe(uint32_t ANumero, const std::vector<uint8_t>& ADroits) override {
    Noter("SetDroitsGroupe(" + std::to_string(ANumero) + ", " + Octets(ADroits) + ")");
  }

  TAppels Appels;
  bool Echec = false;

 private:
  void Noter(const std::string& AAppel) {
    Appels.push_back(AAppel);
    if (Echec) throw Exception(u"service refusé");
  }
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
  void Preparer(uint8_t AOptionsGroupes) {
    Base = std::make_unique<TBaseUtilisateursDeTest>(AOptionsGroupes);
    Services = Creer<TServicesBUDeTest>(*Base->Base);
    Interlocuteur->OffrirService<IServiceServeurDonnees>(IPtr<IServiceServeurDonnees>(Services));
    Interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(Services));
    Interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(Services));
    TSetupBaseXi::SetFournisseurServices(*Base->Base, Interlocuteur, nullptr);
  }
  void SetUp() override { Preparer(0); }
  TAppels Appels() { return std::exchange(Services->Appels, {}); }

  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  std::unique_ptr<TBaseUtilisateursDeTest> Base;
  IPtr<TServicesBUDeTest> Services;
};

TEST_F(GestionnairesArticlesInitiaux, TheSupervisorIsFoundOrCreatedThenRecordedAndReserved) {
  TXiUtilisateur* utilisateurs = Base->Utilisateurs;
  {
    SCOPED_TRACE("supervisor creation off: not even a lookup");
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
    EXPECT_EQ(Appels(), TAppels{"CreerUtilisateur(0, Superviseur, 0, SPR, 199)"});
    const uint32_t superviseur = utilisateurs->ChercherPremierAvecFonction(FU_SPRHistorique);
    EXPECT_NE(superviseur, 0u);
    EXPECT_EQ(utilisateurs->GetNumeroSPR(), superviseur);
    EXPECT_TRUE(utilisateurs->EstNumeroReserve(superviseur));
  }
}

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
  EXPECT_EQ(Appels(), TAppels{"Creer(MonoServeur, 0)"}) << "the checking mode calls nothing";
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), 0u);
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), TAppels{"Creer(MonoServeur, 0)"});
  const uint32_t mono = serveurs->ChercherNumeroParNomSysteme(u"monoserveur");
  EXPECT_NE(mono, 0u);
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), mono);
  serveurs->SetNumeroServeurDonneesUnique(0);
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty()) << "found by its system name";
  EXPECT_EQ(serveurs->NumeroServeurDonneesUnique(), mono);
}

TEST_F(GestionnairesArticlesInitiaux, TheDesignatedAdministrationProfile) {
  Preparer(1);
  TXiGroupeUtilisateurs* groupes = Base->Groupes;
  const IPtr<TGestionnaireGroupesUtilisateursInitiaux> gestionnaire =
      Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get());
  {
    SCOPED_TRACE("an \"Administration\" profile without origin receives it through the table");
    const uint32_t administration = Base->CreerGroupe(u"Administration", GA_Admin);
    gestionnaire->AssurerArticlesInitiaux(false);
    EXPECT_TRUE(Appels().empty());
    EXPECT_EQ(groupes->ChercherNumeroParOrigineCreation(OCGU_Admin), administration);
    EXPECT_EQ(groupes->GetNumeroGroupeAdministrateurs(), administration);
    gestionnaire->AssurerArticlesInitiaux(false);
    EXPECT_TRUE(Appels().empty()) << "the profile of that origin is kept, its rights untouched";
  }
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
    EXPECT_EQ(Appels(), TAppels{"CreerGroupeAvecOrigine(0, 1, Administration, 1, 1, [])"});
    const uint32_t cree = Base->Groupes->ChercherNumeroParNom(u"Administration");
    EXPECT_NE(cree, 0u);
    EXPECT_EQ(Base->Groupes->GetNumeroGroupeAdministrateurs(), cree);
  }
}

TEST_F(GestionnairesArticlesInitiaux, WithoutDesignationAProfileIsCreatedOnlyWhenNoAdministratorsProfileExists) {
  const IPtr<TGestionnaireGroupesUtilisateursInitiaux> gestionnaire =
      Creer<TGestionnaireGroupesUtilisateursInitiaux>(Base->Base.get());
  gestionnaire->AssurerArticlesInitiaux(true);
  EXPECT_TRUE(Appels().empty());
  Services->Echec = true;
  gestionnaire->AssurerArticlesInitiaux(false);
  Services->Echec = false;
  EXPECT_EQ(Appels(), TAppels{"CreerGroupe(0, Administration, 1, 1, [])"}) << "a failure is swallowed";
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), TAppels{"CreerGroupe(0, Administration, 1, 1, [])"});
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty()) << "a GA_Admin profile exists";
}

TEST_F(GestionnairesArticlesInitiaux, TheProductsClientInstallsItsManagersAndTheOpeningCreatesTheArticles) {
  const IPtr<TInstanciateurBaseUTIKXClient> instanciateur = Creer<TInstanciateurBaseUTIKXClient>(
      nullptr, nullptr, nullptr, nullptr, 2, 2, nullptr, 1024, TCallbackCreationBaseUTI());
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur->InstancierBase(0, base, netBase);
  auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(netBase.Get());
  ASSERT_NE(netBaseUTI, nullptr);
  EXPECT_EQ(netBaseUTI->GetProduit(), PQL_KX);
  EXPECT_EQ(netBaseUTI->GetVersionFormat().Numeros, (std::vector<uint32_t>{10, 0, 0, 1}));
  EXPECT_TRUE(netBaseUTI->GetAutresProduitsAcceptes().empty());
  EXPECT_NE(dynamic_cast<TGestionnaireServeursDonneesInitiauxMonoServeur*>(
                netBaseUTI->GetGestionnaireServeursDonnees().Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGestionnaireUtilisateursInitiaux*>(netBaseUTI->GetGestionnaireUtilisateurs().Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGestionnaireGroupesUtilisateursInitiauxKX*>(netBaseUTI->GetGestionnaireGroupes().Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGestionnairePolitiqueSecuriteKX*>(netBaseUTI->GetGestionnairePolitiqueSecurite().Get()),
            nullptr);

  auto* baseUTI = static_cast<TBaseXiUTI*>(base);
  const IPtr<TServicesBUDeTest> services = Creer<TServicesBUDeTest>(*baseUTI);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("N", 8, std::make_shared<TJournalInterlocuteurs>());
  interlocuteur->OffrirService<IServiceServeurDonnees>(IPtr<IServiceServeurDonnees>(services));
  interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(services));
  interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(services));
  netBase->SetInterlocuteur(interlocuteur);
  baseUTI->CreerArticlesInitiaux(nullptr, false);
  EXPECT_EQ(services->Appels, (TAppels{"CreerGroupe(0, Administration, 1, 1, [])", "Creer(MonoServeur, 0)",
                                       "CreerUtilisateur(0, Superviseur, 0, SPR, 199)"}))
      << "in the tables' order";
}

}  // namespace
}  // namespace ql::test_GestionnairesArticlesInitiauxUTI
