// The sent-mail base against the running program, as a product application
// reaches it: over TCP through the controller's main interlocutor, to which
// the base is linked once opened. The application is a child process (the
// controller's own TCP client with a product client's identification) that
// logs in to key its channel, finds the base's interlocutor among those the
// controller announces, and calls the base's authentication and outbox
// services with its token memory in the image's context. A mail recorded
// before the program is stopped with SIGTERM is read back after it starts
// again, under a token the restarted base issues anew.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_BaseBBEEProduitTcp {
namespace {

using nlohmann::json;
using L = TypeLoginOffusque;
using M = TypeMotDePasseOffusque;

constexpr char16_t kAdresse[] = u"expediteur@exemple.fr";
constexpr char16_t kCle[] = u"Clé-De-Récupération";

// The token a registration or a token request is told, or its error.
class TRappelJeton : public TImplemente<TObjetInterfacable, ICallbackAjoutAdresse, ICallbackVerificationAdresse> {
 public:
  TRappelJeton() : TImplemente(true) {}
  void SurErreur(const String& AMessage) override { Erreur = StringVersUtf8(AMessage); }
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jeton = AJeton; }
  void SurVerificationAdresse(TypeStatutAdresseBBEE, bool) override { Erreur = "verification sans jeton"; }
  void SurCreationJeton(TypeJetonLoginBBEE AJeton, TypeStatutAdresseBBEE, bool) override { Jeton = AJeton; }
  bool Repondu() const { return Jeton.has_value() || Erreur.has_value(); }
  std::optional<TypeJetonLoginBBEE> Jeton;
  std::optional<std::string> Erreur;
};

// The end of a mail recording, or its error.
class TRappelAjout : public TImplemente<TObjetInterfacable, ICallbackMinimaleServiceBEE> {
 public:
  TRappelAjout() : TImplemente(true) {}
  void SurErreur(const String&) override { Repondu = true; }
  void SurFinTraitement() override { Repondu = true; }
  bool Repondu = false;
};

// The product application. Arguments: -Port (the controller's TCP port on
// 127.0.0.1), -Version (the controller's), -Login, -MotDePasse, -Inscrire
// (1: registers the address and records a mail; else asks a token for the
// address registered before). Its lines: "authentifie" or "authentification
// refusee"; "base" once the base's interlocutor is announced, or "pas de
// base"; "jeton" or "jeton refus <message>"; with -Inscrire 1, "ajout ok";
// then "id <message id>" for each mail listed and "contenu <body>" of the
// mail recorded; "refus <message>" when a step raised (the rest skipped);
// "fin" last. With -SansLogin 1 it does not log in (no "authentifie"), so its
// channel has no key; with -CleInventee 1 besides, once it holds a token, it
// keys its side of the channel with a key of its own making and records a
// mail through the asynchronous outbox: "sans reponse" when no answer came
// within 3 seconds, else "reponse".
TEST(BaseBBEEProduitTcpRole, DISABLED_Application) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(240);
  const auto parametre = [](StringView ANom) {
    String valeur;
    EXPECT_TRUE(TLigneDeCommande::ValeurParam(ANom, valeur)) << StringVersUtf8(ANom);
    return valeur;
  };
  const String login = parametre(u"Login"), motDePasse = parametre(u"MotDePasse");
  const bool inscrire = parametre(u"Inscrire") == u"1";
  const auto option = [](StringView ANom) {
    String valeur;
    return TLigneDeCommande::ValeurParam(ANom, valeur) && valeur == u"1";
  };
  const bool seLoguer = !option(u"SansLogin"), cleInventee = option(u"CleInventee");
  {
    TypeVersion versionControleur;
    ASSERT_TRUE(TypeVersion::TryDepuisChaine(parametre(u"Version"), versionControleur));
    test::TApplicationProduitDeTest application(parametre(u"Port"), versionControleur, u"poste-courriers");
    test::TExtremiteInterlocuteur& client = application.Client();
    const IPtr<IInterlocuteur> controleur = application.AttendreControleur();
    ASSERT_TRUE(controleur);
    IPtr<IInterlocuteur> base;
    try {
      if (seLoguer) {
        InterlocuteurRouteur(controleur).ChargerProxies(nullptr);
        const IPtr<IServiceLoginQuorlane> service = controleur->GetServices()->GetService<IServiceLoginQuorlane>();
        if (!service) throw Exception(u"pas de service de login");
        std::vector<uint8_t> donnees = service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif,
                                                                 ML_Standard, String(), GBD_BasePubliee, u"", 0);
        const test::TAuthentificationQuorlaneDeTest authentification =
            test::AuthentifierClientQuorlane(*service, donnees, login, motDePasse);
        if (authentification.Refusee) throw Exception(u"authentification refusee");
        client.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(authentification.CleCanal);
        test::SignalerAuParent("authentifie");
      }

      // The base's interlocutor, announced through the controller's.
      const auto trouverBase = [&] {
        base = ChercherInterlocuteurConnecteParRoles(IPtr<IInterlocuteur>(client.Interlocuteur),
                                                    kRolesInterlocuteurBaseBBEE);
        return base != nullptr;
      };
      if (!client.Pomper(trouverBase, 30)) throw Exception(u"pas de base");
      test::SignalerAuParent("base");
      // The served annex-data manager finds the application's token memory
      // in the image's context.
      const IPtr<test::TMemoireJetonBBEEDeTest> memoire = Creer<test::TMemoireJetonBBEEDeTest>();
      const IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
      contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, IPtr<IMemorisationJetonLoginBBEE>(memoire));
      base->SetContexteSerialisation(contexte);
      InterlocuteurRouteur(base).ChargerProxies(nullptr);
      const IPtr<IServiceAuthentification> authentificationBEE =
          base->GetServices()->GetService<IServiceAuthentification>();
      const IPtr<IServiceGestionBoiteEnvoiEMail> boite = base->GetServices()->GetService<IServiceGestionBoiteEnvoiEMail>();
      if (!authentificationBEE || !boite) throw Exception(u"services de la base absents");

      const IPtr<TRappelJeton> rappel = Creer<TRappelJeton>();
      if (inscrire) {
        authentificationBEE->AjouterAdresseAsync(L(kAdresse), M(kCle), L(u"Ville ?"), M(u"Brest"), false,
                                                 L(u"camille"), IPtr<ICallbackAjoutAdresse>(rappel));
      } else {
        authentificationBEE->CreerJetonAsync(L(kAdresse), M(kCle), IPtr<ICallbackVerificationAdresse>(rappel));
      }
      static_cast<void>(client.Pomper([&] { return rappel->Repondu(); }, 60));
      if (!rappel->Jeton || *rappel->Jeton == 0) throw Exception(Utf8VersString("jeton " + rappel->Erreur.value_or("?")));
      test::SignalerAuParent("jeton");
      memoire->Jeton = *rappel->Jeton;
      if (cleInventee) {
        client.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(std::vector<uint8_t>(10, 0x5A));
        const IPtr<IServiceGestionBoiteEnvoiEMailAsync> boiteAsync =
            base->GetServices()->GetService<IServiceGestionBoiteEnvoiEMailAsync>();
        if (!boiteAsync) throw Exception(u"boite asynchrone absente");
        const IPtr<TRappelAjout> ajout = Creer<TRappelAjout>();
        boiteAsync->AjouterEmails({test::CourrierBBEEDeTest(u"<2@exemple.fr>", u"Sans login")},
                                  IPtr<ICallbackMinimaleServiceBEE>(ajout));
        test::SignalerAuParent(client.Pomper([&] { return ajout->Repondu; }, 3) ? "reponse" : "sans reponse");
        throw Exception(u"fin de l'essai");
      }
      if (inscrire) {
        boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@exemple.fr>", u"Un été à Brest")});
        test::SignalerAuParent("ajout ok");
      }
      for (const String& id : boite->DemanderListeEmails()) test::SignalerAuParent("id " + StringVersUtf8(id));
      test::SignalerAuParent("contenu " +
                             StringVersUtf8(boite->DemanderContenuCourrierEnvoye(u"<1@exemple.fr>").Contenu));
    } catch (const std::exception& e) {
      test::SignalerAuParent(std::string("refus ") + e.what());
    }
    if (base) base->SetContexteSerialisation(nullptr);
    client.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The controller in console mode with its products' TCP server on a free
// port of the loopback, its user base in service and one product user.
class BaseBBEEProduitTcp : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    FPortProduits = EcrireParametresServeurTcpPortLibre();
    FVersion = VersionCastellan();
    ASSERT_FALSE(FVersion.empty()) << FCastellan;
  }

  // Makes a product user over SOAP as an administrator does.
  void CreerUtilisateur(const std::string& ASession) {
    test::TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    const json cree = utilisateurs.Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", kLogin}, {"ANom", "Morel"}, {"APrenom", "Camille"}, {"AFonctions", json::array()}}, ASession);
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    ASSERT_EQ(utilisateurs.Appeler("ModifierMotDePasse",
                                   {{"AIdentUtilisateur", cree["retour"].get<uint32_t>()}, {"AMotDePasse", kMotDePasse}},
                                   ASession),
              json({{"retour", nullptr}}));
  }

  // The application's lines, to "fin"; it has then ended with status 0.
  enum class TAcces { Logue, SansLogin, SansLoginCleInventee };
  std::vector<std::string> Application(bool AInscrire, TAcces AAcces = TAcces::Logue) {
    const auto application = test::LancerRoleEnfant(
        "BaseBBEEProduitTcpRole.DISABLED_Application",
        {"-Port", std::to_string(FPortProduits), "-Version", FVersion, "-Login", kLogin, "-MotDePasse", kMotDePasse,
         "-Inscrire", AInscrire ? "1" : "0", "-SansLogin", AAcces == TAcces::Logue ? "0" : "1", "-CleInventee",
         AAcces == TAcces::SansLoginCleInventee ? "1" : "0"});
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*application)) {
      lignes.push_back(*ligne);
      if (*ligne == "fin") break;
    }
    EXPECT_EQ(application->Attendre(), 0);
    return lignes;
  }

  // Starts the program on fresh data, makes the product user and has a
  // logged-in application record the mail "<1@exemple.fr>".
  void DemarrerEtEnregistrerUnMail(std::unique_ptr<platform::TProcessusEnfant>& ACastellan) {
    std::string pret;
    ACastellan = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
    TAdministrateurBoutEnBout admin;
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    ASSERT_NO_FATAL_FAILURE(CreerUtilisateur(admin.IdSession));
    EXPECT_EQ(Application(true), (std::vector<std::string>{"authentifie", "base", "jeton", "ajout ok",
                                                            "id <1@exemple.fr>", "contenu Un été à Brest", "fin"}));
  }

  static constexpr char kLogin[] = "camille.morel";
  static constexpr char kMotDePasse[] = "Cl3mentine-Au-Jardin!";
  uint16_t FPortProduits = 0;
  std::string FVersion;
};

TEST_F(BaseBBEEProduitTcp, AMailRecordedThroughTheControllerIsReadBackAfterARestart) {
  ASSERT_FALSE(HasFatalFailure());
  {
    std::unique_ptr<platform::TProcessusEnfant> castellan;
    ASSERT_NO_FATAL_FAILURE(DemarrerEtEnregistrerUnMail(castellan));
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  // Started again on the same data: the base read from its store serves the
  // mail to a token issued for the registered address.
  std::string pret;
  const auto castellan = Demarrer(pret);
  ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  EXPECT_EQ(Application(false), (std::vector<std::string>{"authentifie", "base", "jeton", "id <1@exemple.fr>",
                                                           "contenu Un été à Brest", "fin"}));
  EXPECT_EQ(Arreter(*castellan), 0);
}

// An application that reaches the base without logging in to the
// controller: the base's authentication service needs no session (its
// calls go under the fixed key), so it is told a token for the address; the
// outbox's calls need the channel key that only the login gives, and are
// refused with "Clé de chiffrement non définie.". A key of its own making
// does not open the outbox: the controller, which gave no key for that
// channel, holds what comes enciphered and never runs it, and the base
// still holds the one mail recorded by a logged-in application.
TEST_F(BaseBBEEProduitTcp, AnApplicationThatHasNotLoggedInCannotUseTheOutbox) {
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<platform::TProcessusEnfant> castellan;
  ASSERT_NO_FATAL_FAILURE(DemarrerEtEnregistrerUnMail(castellan));
  EXPECT_EQ(Application(false, TAcces::SansLogin),
            (std::vector<std::string>{"base", "jeton", "refus Clé de chiffrement non définie.", "fin"}));
  EXPECT_EQ(Application(false, TAcces::SansLoginCleInventee),
            (std::vector<std::string>{"base", "jeton", "sans reponse", "refus fin de l'essai", "fin"}));
  EXPECT_EQ(Application(false), (std::vector<std::string>{"authentifie", "base", "jeton", "id <1@exemple.fr>",
                                                           "contenu Un été à Brest", "fin"}));
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_BaseBBEEProduitTcp
