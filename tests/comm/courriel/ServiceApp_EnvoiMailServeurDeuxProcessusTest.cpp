// The server mail service between two processes: a test server application
// in a child process serves IServiceEnvoiMailServeur behind the TCP server of
// the controller; this process, as the console, reads its journal through a
// TCP client and loads the events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/courriel/ResultatEnvoiMailServeur.h"
#include "comm/courriel/ServiceApp_EnvoiMailServeur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/xml/FSSerialisationXml.h"
#include "platform/xml/XmlDocument.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_ServiceApp_EnvoiMailServeurDeuxProcessus {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// Both ends are built with these same bytes: the child runs a test of this very file, so neither
// process has to send the key to the other.
const std::vector<uint8_t> kCleCanal = {0x6D, 0x61, 0x69, 0x6C, 0x73, 0x65, 0x72, 0x76, 0x65, 0x75};

// The server application's journal: one event sent by user 17, one failure.
class TServeurEnvoiMail : public TImplemente<TServiceInvocable, IServiceEnvoiMailServeur> {
 public:
  using TImplemente::TImplemente;

  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override { return {}; }
  bool PermetEnvoi() override { return true; }
  // Answers a journal only for the category ENVOIMAIL at index 0; another category or index gives
  // an empty text, which the parent checks at the end with AUTRE.
  String GetJournal(const String& ACategories, int32_t AIndiceJournal) override {
    if (ACategories != u"ENVOIMAIL" || AIndiceJournal != 0) return String();
    IPtr<TResultatEnvoiCourrier> evenement = Creer<TResultatEnvoiCourrier>();
    evenement->SetUtilisateur(3, 17);
    evenement->SetNbSucces(4);
    evenement->SetNbEchec(1);
    evenement->AjouterDestinataire(u"refus@x.fr");
    evenement->Ajouter(Creer<TErreur>(u"Boîte pleine"));
    // The nesting ROOT, EVENTS, EVENT is a contract with the reader: the parent selects
    // EVENTS/EVENT from the root element, so renaming a level here makes it find no event.
    TDocumentXml document;
    TNoeudXml racine = document.CreerElement("ROOT");
    document.SetElementRacine(racine);
    TFSSerialisationXml::SerialiserDansXml(
        racine.AjouterEnfant(document.CreerElement("EVENTS")).AjouterEnfant(document.CreerElement("EVENT")),
        IPtr<IInterface>(evenement));
    return Utf8VersString(document.EnTexte());
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceEnvoiMailServeur>(), kTousTypesClients, false));
  }
};

// Both processes describe themselves with the same values apart from the kind: KAP_Controleur for
// the child, KAP_Client for the parent.
IPtr<IInformationApplication> Information(TypeGenreApplicationQuorlane AGenre) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, AGenre, TypeVersion::Create({2025, 3}), win64, FRANCE,
                                        seAucune);
}

// One end of the channel, built the same way in both processes; only the communicant and the roles
// differ. The base is initialised before the member, so the connector gets its copy of
// ACommunicant before the pointer is moved away.
struct TExtremite : test::TExtremiteInterlocuteur {
  TExtremite(IPtr<TQLClientServeur> ACommunicant, uint32_t ARoles)
      : TExtremiteInterlocuteur(
            Creer<TConnecteurVclCS>(ACommunicant, test::AttenteProcessusInterlocuteurs(),
                                    Creer<TFabriqueInvocateursInterlocuteurs>(
                                        kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), nullptr)),
            ARoles, kCleCanal),
        Communicant(std::move(ACommunicant)) {}
  IPtr<TQLClientServeur> Communicant;
};

// The server application: its port, then its interlocutor's identifier, to
// the parent; it serves until the console's channel has come and gone.
TEST(ServiceEnvoiMailServeurRole, DISABLED_ServeurApplication) {
  test::LimiterDureeRoleEnfant(60);
  TServicesApplication::Finaliser();
  // No port is fixed here: the one in use is read back with GetPort once the connector is active,
  // and sent to the parent.
  IPtr<TQLServeurLicences> communicant =
      Creer<TQLServeurLicences>(Information(KAP_Controleur), 0, nullptr, nullptr, nullptr);
  communicant->SetAdresseLocale(u"127.0.0.1");
  TExtremite serveur(communicant, 0x2000);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  // The service is created before the connector is activated, so a console that connects at once
  // already finds it among the services.
  auto service = CreerService<TServeurEnvoiMail>(serveur.Interlocuteur->GetServices());
  serveur.Interlocuteur->ActiverConnecteur(true);
  ASSERT_TRUE(communicant->EstActif());
  // The parent reads exactly two lines in this order, port then identifier; swapping them would
  // make it parse the identifier as a port number.
  test::SignalerAuParent(std::to_string(communicant->GetPort()));
  test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
  // A peer must first have been seen, then the channel must close. A failed assertion leaves the
  // test here, so "fin" is not sent and the parent's last checks fail as well.
  ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Vus.empty(); }, 30));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
  serveur.Arreter();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST(ServiceEnvoiMailServeurDeuxProcessus, TheConsoleLoadsTheJournalOfAServerApplication) {
  TServicesApplication::Finaliser();
  const std::unique_ptr<platform::TProcessusEnfant> serveur =
      test::LancerRoleEnfant("ServiceEnvoiMailServeurRole.DISABLED_ServeurApplication");
  const std::optional<std::string> port = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  // Both optionals are dereferenced just below, so a child that stopped before sending its two
  // lines must end the test here.
  ASSERT_TRUE(port && id);
  const TGUID idServeur = TGUID::DepuisTexte(Utf8VersString(*id));
  IPtr<TQLClient> client = Creer<TQLClient>(Information(KAP_Client));
  client->Client().SetAdresseDistant(u"127.0.0.1");
  client->Client().SetPortDistant(static_cast<uint16_t>(std::stoi(*port)));
  // Held by pointer so that it can be destroyed explicitly before the final call to Finaliser,
  // instead of at the end of the scope.
  auto console = std::make_unique<TExtremite>(IPtr<TQLClientServeur>(client), 0x8);
  console->Interlocuteur->ActiverConnecteur(true);
  // The image of the server is used below without a null check; this wait is what guarantees that
  // it exists.
  ASSERT_TRUE(console->Pomper([&] { return !console->Chiffres.empty() && console->Image(idServeur); }));
  // The proxies of the remote interlocutor are loaded first, because GetService is then asked for
  // the interface on that image.
  InterlocuteurRouteur(console->Image(idServeur)).ChargerProxies(nullptr);
  {
    // The inner block drops the service proxy and the loaded event before the console is stopped.
    const IPtr<IServiceEnvoiMailServeur> service =
        console->Image(idServeur)->GetServices()->GetService<IServiceEnvoiMailServeur>();
    ASSERT_TRUE(service);
    const String journal = service->GetJournal(u"ENVOIMAIL", 0);
    TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte(StringVersUtf8(journal)));
    const std::vector<TNoeudXml> events = document.ElementRacine().SelectionnerNoeuds("EVENTS/EVENT");
    ASSERT_EQ(events.size(), 1u);
    const IPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(events[0]);
    auto* evenement = dynamic_cast<TResultatEnvoiCourrier*>(objet.Get());
    ASSERT_NE(evenement, nullptr);
    EXPECT_EQ(evenement->GetIdentUtilisateur(), 17);
    // The child set 4 successes and 1 failure, hence the total of 5 and the singular second
    // sentence. The detailed text also carries the error added to the event, after the recipient.
    EXPECT_EQ(evenement->GetTexteDetaille(),
              u"4 courriers électroniques sur 5 ont été envoyés avec succès.\r\n"
              u"Un courrier électronique sur 5 n'a pas pu être envoyé.\r\n"
              u"Le destinataire concerné est refus@x.fr.\r\n\r\nDétail :\r\n\r\nBoîte pleine");
    EXPECT_EQ(service->GetJournal(u"AUTRE", 0), u"");
  }
  // Stopping the console closes the channel, which ends the child's second wait; only then does it
  // send "fin". Reading that line before stopping would leave each process waiting for the other.
  console->Arreter();
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  // The exit code is that of the child's own test run, so an assertion that failed there also
  // fails this test.
  EXPECT_EQ(serveur->Attendre(), 0);
  console.reset();
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceApp_EnvoiMailServeurDeuxProcessus
