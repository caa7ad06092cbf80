// A heavy client's CAS login across two processes over TCP on 127.0.0.1.
// This process stands for the controller: the CAS login service on the TCP
// end, with the real CAS delegation (validating with the test suite's CAS
// server over HTTPS), login manager, sessions and user base, keying no
// channel of its own accord. The child process is the client, as a new
// user's: without a channel key, it runs the TLS handshake through
// EchangeTLS, sends the ticket inside the channel, hears the outcome through
// its callback (a remote callback from the controller), sets on its channel
// the secret it deciphers with the ticket's key, and opens its session.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/logins/cas/GestionnaireLoginServeurCAS.h"
#include "controller/servicesdistants/cas/ServiceLoginCAS.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/internet/CodageUrl.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/delegation/DelegationsDeTest.h"
#include "tests/controller/delegation/cas/ServeurCasDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

namespace ql::test_ServiceLoginCASDeuxProcessus {
namespace {

using F = TFabriqueDelegationAuthentification;
using test::NomValeur;

constexpr TGUID kIdCas = QL_GUID("{7A51C3E2-4D08-4B6F-9E21-0C3B5D7F9A14}");
constexpr char16_t kUrlService[] = u"https://serveur.exemple/castellan";

// The client. Arguments: -Adresse, -Serveur (the controller's interlocutor),
// -Ticket, -Delegation. Its lines: "canal" once the TLS channel is up (or
// "canal refuse <message>"), the callback's "reussite <result> <user kind>
// <user>" or "erreur <message on one line>", then, after a success, "cle <1 when the
// deciphered secret is 10 bytes>" and SeLoguer's "login <result> <status>
// <token given: 0/1>" or "refus <message>"; "fin" once the parent wrote a
// line.
TEST(ServiceLoginCASDeuxProcessusRole, DISABLED_RoleClient) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur, ticket, idDelegation;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Ticket", ticket));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Delegation", idDelegation));
  {
    test::TExtremiteInterlocuteur client(
        Creer<TPointDAttacheClientSocket>(
            *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, StringVersUtf8(adresse))),
        0x8, test::AttenteProcessusInterlocuteurs(), {});
    client.ClesAuto = 0;
    client.Interlocuteur->ActiverConnecteur(true);
    const TGUID serveur = TGUID::DepuisTexte(idServeur);
    ASSERT_TRUE(client.Pomper([&] { return client.Image(serveur) != nullptr; }, 60));
    const IPtr<IInterlocuteur> image = client.Image(serveur);
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    const IPtr<IServiceLoginCAS> service = image->GetServices()->GetService<IServiceLoginCAS>();
    ASSERT_TRUE(service);
    try {
      std::vector<uint8_t> donnees = service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                                String(), GBD_BasePubliee, u"", 0);
      uint32_t usage = 0;
      const IPtr<IContexteSecuriteTLS> tls = test::OuvrirCanalEchangeTLS(*service, usage);
      test::SignalerAuParent(tls->GetEtat() == kEtatTLSEtabli ? "canal" : "canal refuse");
      tls->Chiffrer(test::OctetsDataLoginCas(TGUID::DepuisTexte(idDelegation), ticket));
      static_cast<void>(service->EchangeTLS(tls->ExtraireDonneesAEnvoyer(), usage));
      const IPtr<test::TCallbackLoginCasDeTest> callback = Creer<test::TCallbackLoginCasDeTest>();
      service->VerifierTicketCAS(donnees, usage, callback);
      ASSERT_TRUE(client.Pomper([&] { return callback->Recu; }, 60));
      test::SignalerAuParent(callback->Ligne);
      if (callback->Ligne.starts_with("reussite")) {
        const std::vector<uint8_t> cle = ChiffreurAESDepuisSecretChaine(ticket)->Dechiffrer(callback->SecretChiffre);
        test::SignalerAuParent("cle " + std::to_string(cle.size() == kTailleCleCanal));
        client.Interlocuteur->IntermediairesOuverts()[0]->DefinirCleChiffrement(cle);
        const test::TSeLoguerDeTest session = test::SeLoguerClient(*service, u"POSTE-1", callback->Donnees);
        test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                               std::to_string(session.Jeton != TGUID{}));
      }
    } catch (const std::exception& e) {
      test::SignalerAuParent(std::string("refus ") + e.what());
    }
    std::string fin;
    static_cast<void>(std::getline(std::cin, fin));
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class ServiceLoginCASDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Magasins.InstallerAutorites();
    ASSERT_TRUE(CasServeur.Demarre());
    TXiUtilisateur& utilisateurs = *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    TypeUtilisateur jeanne = TBaseUtilisateursDeTest::UtilisateurNomme(u"jeanne");
    jeanne.Nom = u"Dupont";
    jeanne.Prenom = u"Jeanne";
    const uint32_t numero = utilisateurs.CreerArticle(jeanne);
    IdentJeanne = utilisateurs.GetIdent(numero);
    TypeIdSourceIdentifiant source;
    source.NumeroUtilisateur = numero;
    source.SourceIdentifiant = SI_Cas;
    source.Identifiant = TypeLoginOffusque(u"jdupont");
    FSessions.GestionBase->GetBase()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(source);

    F::Nettoyer();
    F::AjouterInstanciateurDelegation(
        daCAS, Creer<TInstanciateurDelegationCasControleur>(Creer<test::TDossierDonneesDeTest>(Dossier.Chemin())));
    F::AjouterInstanciateurClient(
        daCAS, dcLourd,
        Creer<TInstanciateurClientCasCastellan>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr,
                                                IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), nullptr));
    const IPtr<ICertificat> certificat = CertificatTLSDeTest("serveur.exemple.pem");
    Delegations->SetCertificat(certificat);
    const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationCAS>(
        Creer<TInstanciateurParametresDelegationCas>()->Instancier(kIdCas, u"CAS", TGUID{}));
    TypeParamAuthCas param = parametres->GetParamAuthCas();
    param.UrlServeurCas = Utf8VersString(CasServeur.Base());
    parametres->SetParamAuthCas(param);
    parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                  Creer<TDecorationParametresAvecCertificat>(certificat));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(kUrlService);
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
    parametres->SetActif(true);
    Delegations->SetParametresDelegation(parametres);
    Delegations->InstancierDelegation(dcLourd, parametres, false);

    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    Gestionnaire = Creer<TGestionnaireLoginServeurCAS>(
        IPtr<IInterlocuteur>(Serveur.Interlocuteur), Creer<TGestionCallbackPasserellesLogin>(nullptr), base,
        Creer<TGestionEvenementsLogin>(), nullptr, IPtr<IGestionDelegationDAuthentification>(Delegations),
        FSessions.Gestion, DonneesLogin);
    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifCas>(base, false, nullptr));
    Serveur.ClesAuto = 0;
    static_cast<void>(CreerService<TServiceLoginCAS>(
        Serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(FSessions.Gestion->GetAccesseurSessionCourante()),
        IPtr<IInterlocuteur>(Serveur.Interlocuteur), IPtr<IGestionnaireLoginServeurCAS>(Gestionnaire), nullptr,
        IPtr<IGestionDelegationDAuthentification>(Delegations), DonneesLogin));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    Gestionnaire = nullptr;
    Serveur.Interlocuteur->GetServices()->Vider();
    Serveur.Arreter();
    FSessions.Gestion->FermerToutesSessions();
    F::Nettoyer();
    TServicesApplication::Finaliser();
  }

  // Pumps this end, running the idle services the validation ends in.
  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) {
      return Serveur.Pomper(
          [&] {
            static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
            return APret();
          },
          60);
    });
  }
  std::string Ticket() {
    // The configuration's service URL: the delegation's and "/".
    return TServeurCasDeTest::TicketDeConnexion(CasServeur.Base(), StringVersUtf8(kUrlService) + "/", "jdupont",
                                                "secret-jd");
  }

  TMagasinsCertificatsDeTest Magasins;
  TServeurCasDeTest CasServeur;
  TDossierTemporaireTest Dossier;
  test::TSessionsControleurDeTest FSessions;
  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, kRolesInterlocuteurBaseUTI};
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  const IPtr<IGestionDonneesLogin> DonneesLogin = Creer<TGestionDonneesLogin>();
  const IPtr<test::TGestionDelegationDAuthentificationDeTest> Delegations =
      Creer<test::TGestionDelegationDAuthentificationDeTest>();
  IPtr<TGestionnaireLoginServeurCAS> Gestionnaire;
  uint32_t IdentJeanne = 0;
};

// The ticket crosses the TLS channel, the answer comes back by the remote
// callback, the deciphered secret keys the client's channel, and the last
// step opens the session under that key.
TEST_F(ServiceLoginCASDeuxProcessus, AHeavyClientLogsInByCasThroughTheTunnelledChannel) {
  const std::string ticket = Ticket();
  ASSERT_TRUE(ticket.starts_with("ST-")) << ticket;
  test::TLignesRoleEnfant client(test::LancerRoleEnfant(
      "ServiceLoginCASDeuxProcessusRole.DISABLED_RoleClient",
      {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
       StringVersUtf8(Serveur.Interlocuteur->GetIdentifiant().EnTexte()), "-Ticket", ticket, "-Delegation",
       StringVersUtf8(kIdCas.EnTexte())}));
  EXPECT_EQ(Ligne(client), "canal");
  EXPECT_EQ(Ligne(client), "reussite RRL_LoginOk 0 " + std::to_string(IdentJeanne));
  EXPECT_EQ(Ligne(client), "cle 1");
  EXPECT_EQ(Ligne(client), "login RRL_LoginOk AutoriseModif 1");
  EXPECT_TRUE(client.Ecrire("fin"));
  EXPECT_EQ(Ligne(client), "fin");
  EXPECT_EQ(client.Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ServiceLoginCASDeuxProcessus
