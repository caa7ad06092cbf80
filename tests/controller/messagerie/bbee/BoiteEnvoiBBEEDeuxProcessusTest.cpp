// The sent-mail base's authentication and outbox services across processes
// over TCP on 127.0.0.1. This process serves them on an interlocutor of the
// publication role, with the base's annex data (the caller's token) and a
// real single-file store for the bodies. A child process is the product
// application: it loads the served proxies with its token memory in the
// serialisation context, registers its address without a token (the
// authentication service is declared with option 256), then calls the
// outbox with the token it was given, and with none or a never-issued one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"
#include "controller/messagerie/bbee/ServiceGestionBoiteEnvoiBBEE.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql::test_BoiteEnvoiBBEEDeuxProcessus {
namespace {

using L = TypeLoginOffusque;
using M = TypeMotDePasseOffusque;

// The channel key of both processes.
const std::vector<uint8_t> kCleCanal = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};

std::string Texte(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }

using TMemoireJeton = test::TMemoireJetonBBEEDeTest;

// The registration's callback: the token or the error it is told.
class TRappelInscription : public TImplemente<TObjetInterfacable, ICallbackAjoutAdresse> {
 public:
  TRappelInscription() : TImplemente(true) {}
  void SurErreur(const String& AMessage) override { Erreur = StringVersUtf8(AMessage); }
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jeton = AJeton; }
  std::optional<TypeJetonLoginBBEE> Jeton;
  std::optional<std::string> Erreur;
};

// What a call raised, or "ok".
std::string Issue(const std::function<void()>& AAppel) {
  try {
    AAppel();
    return "ok";
  } catch (const std::exception& e) {
    return std::string("refus ") + e.what();
  }
}

// The product application. Its lines: "options <special authorisations of
// the authentication service>", then the outcome of each call: the list
// without a token, the registration, the mail recorded, listed and read
// back with the token given, then the list and a recording with a token
// never issued; "fin" last.
TEST(BoiteEnvoiBBEEDeuxProcessusRole, DISABLED_RoleApplication) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(120);
  String adresse, idServeur;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  {
    test::TExtremiteInterlocuteur client(
        Creer<TPointDAttacheClientSocket>(
            *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, StringVersUtf8(adresse))),
        0x8, test::AttenteProcessusInterlocuteurs(), kCleCanal);
    client.Interlocuteur->ActiverConnecteur(true);
    const TGUID serveur = TGUID::DepuisTexte(idServeur);
    ASSERT_TRUE(client.Pomper([&] { return !client.Chiffres.empty() && client.Image(serveur) != nullptr; }, 60));
    const IPtr<IInterlocuteur> image = client.Image(serveur);
    // The served annex-data manager is rebuilt here with the application's
    // token memory, which it finds in the image's context.
    const IPtr<TMemoireJeton> memoire = Creer<TMemoireJeton>();
    const IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, IPtr<IMemorisationJetonLoginBBEE>(memoire));
    image->SetContexteSerialisation(contexte);
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    const IPtr<IServiceAuthentification> authentification = image->GetServices()->GetService<IServiceAuthentification>();
    const IPtr<IServiceGestionBoiteEnvoiEMail> boite = image->GetServices()->GetService<IServiceGestionBoiteEnvoiEMail>();
    ASSERT_TRUE(authentification && boite);
    const IPtr<IAvecInfoServiceInvocable> proxy =
        Interroger<IAvecInfoServiceInvocable>(image->GetServices()->GetProxy(IServiceAuthentification::IID));
    ASSERT_TRUE(proxy && proxy->GetInfoService());
    test::SignalerAuParent("options " + std::to_string(proxy->GetInfoService()->GetAutorisationsSpeciales()));

    test::SignalerAuParent("liste sans jeton " + Issue([&] { static_cast<void>(boite->DemanderListeEmails()); }));
    const IPtr<TRappelInscription> rappel = Creer<TRappelInscription>();
    authentification->AjouterAdresseAsync(L(u"moi@exemple.fr"), M(u"Clé"), L(u"Ville ?"), M(u"Brest"), false,
                                          L(u"dupont"), IPtr<ICallbackAjoutAdresse>(rappel));
    EXPECT_TRUE(client.Pomper([&] { return rappel->Jeton || rappel->Erreur; }, 60));
    test::SignalerAuParent(rappel->Jeton && *rappel->Jeton != 0 ? "inscription jeton"
                                                                : "inscription " + rappel->Erreur.value_or("?"));
    memoire->Jeton = rappel->Jeton.value_or(0);
    test::SignalerAuParent("ajout " + Issue([&] { boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un été à Brest")}); }));
    std::vector<String> liste;
    test::SignalerAuParent("liste " + Issue([&] { liste = boite->DemanderListeEmails(); }));
    for (const String& id : liste) test::SignalerAuParent("id " + StringVersUtf8(id));
    test::SignalerAuParent("contenu " + StringVersUtf8(boite->DemanderContenuCourrierEnvoye(u"<1@x>").Contenu));

    memoire->Jeton += 1000;
    test::SignalerAuParent("liste jeton inconnu " + Issue([&] { static_cast<void>(boite->DemanderListeEmails()); }));
    test::SignalerAuParent("ajout jeton inconnu " +
                           Issue([&] { boite->AjouterEmails({test::CourrierBBEEDeTest(u"<2@x>", u"Deux")}); }));
    image->SetContexteSerialisation(nullptr);
    client.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// This process's side: the base with its store and connected-user manager;
// both services on the TCP end of the publication role, whose annex data
// is the base's.
class BoiteEnvoiBBEEDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Base.NetBase->SetMonoFichier(&Stockage);
    Base.Base->GetDictionnaireExtensions().AjouterExtension(IGestionUtilisateurConnecteBBEE::IID, Connecte);
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(
        Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(Connecte)));
    TListeProxiesServicesInvocables* services = Serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<TServiceAuthentification>(services, Base.Base,
                                                             IPtr<IInterlocuteur>(Serveur.Interlocuteur)));
    Boite = CreerService<TServiceGestionBoiteEnvoiEMail>(services, Base.NetBase.Get());
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    Boite = nullptr;
    Serveur.Interlocuteur->GetServices()->Vider();
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    Serveur.Arreter();
    Base.NetBase->SetMonoFichier(nullptr);
    TServicesApplication::Finaliser();
  }

  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); });
  }

  TDossierTemporaireTest Dossier;
  TMonoFichierTransactionnel Stockage{mftAutonome, "", (Dossier.Chemin() / "emails.bee").string(), 0};
  test::TBaseServicesBBEE Base;
  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteInterlocuteur Serveur{Point, kRolesPublicationBaseBBEE, test::AttenteProcessusInterlocuteurs(), kCleCanal};
  // Tokens are issued for the calling interlocutor and honoured for it only.
  IPtr<TGestionUtilisateurConnecteBBEE> Connecte = Creer<TGestionUtilisateurConnecteBBEE>(
      Base.Base, Base.Jetons, [i = Serveur.Interlocuteur.Get()] { return i->GetIdAppelant(); });
  // The callers present the controller's client type.
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  IPtr<TServiceGestionBoiteEnvoiEMail> Boite;
};

TEST_F(BoiteEnvoiBBEEDeuxProcessus, TheApplicationsCallsCarryItsTokenAndTheAuthenticationNeedsNone) {
  const String refus = ChargerChaineRessource(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies);
  test::TLignesRoleEnfant application(test::LancerRoleEnfant(
      "BoiteEnvoiBBEEDeuxProcessusRole.DISABLED_RoleApplication",
      {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
       Texte(Serveur.Interlocuteur->GetIdentifiant())}));
  std::vector<std::string> lignes;
  for (std::optional<std::string> ligne = Ligne(application); ligne; ligne = Ligne(application)) {
    lignes.push_back(*ligne);
    if (*ligne == "fin") break;
  }
  ASSERT_EQ(lignes.size(), 10u) << ::testing::PrintToString(lignes);
  EXPECT_EQ(lignes[0], "options " + std::to_string(kOptionSansControleModes));
  // Without a token the outbox is never reached; the authentication is.
  EXPECT_EQ(lignes[1].rfind("liste sans jeton refus ", 0), 0u) << lignes[1];
  EXPECT_NE(lignes[1].find(StringVersUtf8(refus)), std::string::npos) << lignes[1];
  EXPECT_EQ(lignes[2], "inscription jeton");
  // With the token given, as that sender.
  EXPECT_EQ(lignes[3], "ajout ok");
  EXPECT_EQ(lignes[4], "liste ok");
  EXPECT_EQ(lignes[5], "id <1@x>");
  EXPECT_EQ(lignes[6], "contenu Un été à Brest");
  // A token never issued gets nothing and stores nothing.
  for (const std::string& ligne : {lignes[7], lignes[8]}) EXPECT_NE(ligne.find(StringVersUtf8(refus)), std::string::npos) << ligne;
  EXPECT_EQ(lignes[7].rfind("liste jeton inconnu refus ", 0), 0u) << lignes[7];
  EXPECT_EQ(lignes[8].rfind("ajout jeton inconnu refus ", 0), 0u) << lignes[8];
  EXPECT_EQ(lignes[9], "fin");
  EXPECT_EQ(application.Attendre(), 0);

  EXPECT_EQ(Base.Base->Emails().GetNbArticles(), 1);
  EXPECT_NE(Base.Base->Emails().ChercherNumeroParMessageId(u"<1@x>"), 0u);
  // The token was current for the calls only.
  TypeJetonLoginBBEE courant = 1;
  bool chargee = true;
  Connecte->GetEtat(courant, chargee);
  EXPECT_EQ(courant, 0u);
}

}  // namespace
}  // namespace ql::test_BoiteEnvoiBBEEDeuxProcessus
