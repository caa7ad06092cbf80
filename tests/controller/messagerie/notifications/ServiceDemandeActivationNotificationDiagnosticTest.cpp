// The diagnostic-notification activation request against the stub service
// of tests/fixtures/service_activation_notification.py on 127.0.0.1: the
// document and header sent, and each kind of answer as the emitter hears
// it, once, on the main thread.
#include "controller/messagerie/notifications/ServiceDemandeActivationNotificationDiagnostic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/miseajour/IntfSvcMaj.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_ServiceDemandeActivationNotificationDiagnostic {
namespace {

// Both callbacks end up in one list of strings, so a test checks text, order and number of calls
// by comparing a single vector. The thread id goes in at the same moment, so entry i of Threads
// belongs to entry i of Recus as long as neither list is cleared alone.
class TEmetteurDeTest : public TImplemente<TObjetInterfacable, IEmetteurNotification> {
 public:
  TEmetteurDeTest() : TImplemente(true) {}
  void Arreter() override {}
  void SurMessage(const String& AMessage) override {
    Recus.push_back(u"message:" + AMessage);
    Threads.push_back(std::this_thread::get_id());
  }
  void SurActivation(bool AActiver) override {
    Recus.push_back(AActiver ? u"activation:oui" : u"activation:non");
    Threads.push_back(std::this_thread::get_id());
  }
  std::vector<String> Recus;
  std::vector<std::thread::id> Threads;
};

class TServiceActivationDeTest {
 public:
  // The script's first output line is its port number. If no line comes, FPort keeps its 0, which
  // the tests assert against before they send anything; a line that is not a number makes
  // std::stoi throw.
  TServiceActivationDeTest()
      : FProcessus("/usr/bin/python3",
                   {"python3", (DossierFixtures() / "service_activation_notification.py").string()}) {
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = std::stoi(*ligne);
  }
  int Port() const { return FPort; }
  String Url(const std::string& AChemin) const {
    return Utf8VersString("http://127.0.0.1:" + std::to_string(FPort) + AChemin);
  }
  // "REQUETE <path> <content-type>" then the body's lines, joined by "\n".
  std::string Requete() {
    // Each call consumes one request from the stub's output, so a second call gives the next
    // request, not the same one. Output that has ended gives "", which the tests take as "nothing
    // was sent".
    std::string requete = FProcessus.LireLigne().value_or("");
    for (std::optional<std::string> ligne = FProcessus.LireLigne(); ligne && *ligne != "FIN";
         ligne = FProcessus.LireLigne())
      requete += "\n" + *ligne;
    return requete;
  }

 private:
  platform::TProcessusEnfant FProcessus;
  int FPort = 0;
};

// A new fixture object is built for each test, so each one has its own stub process, HTTP sessions
// and emitter.
class DemandeActivationNotificationDiagnostic : public ::testing::Test {
 protected:
  // The idle services are static and outlive a test, hence the call on both sides. SetUp runs
  // after the members are built, and TearDown before they are destroyed.
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override { TServicesApplication::Finaliser(); }

  // The emitter is handed over as a plain pointer; FEmetteur holds it for the length of the test.
  IPtr<TServiceDemandeActivationNotificationDiagnostic> Service(const std::string& AChemin) {
    IPtr<TServiceDemandeActivationNotificationDiagnostic> service =
        Creer<TServiceDemandeActivationNotificationDiagnostic>(FSessions, FInformation, FEmetteur.Get(),
                                                               FStub.Url(AChemin));
    service->SetTimeOuts(0, 5000, 5000, 5000);
    return service;
  }
  // Runs the idle services from the test's own thread until the request is over, since the emitter
  // is to be called on that thread. The 20-second limit turns a request that never ends into a
  // failure instead of a hang. ASSERT_FALSE leaves only this helper, so the calling test still
  // goes on to its own checks.
  static void Terminer(TServiceDemandeActivationNotificationDiagnostic& AService) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AService.GetActif() && std::chrono::steady_clock::now() < limite) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(AService.GetActif());
  }

  TServiceActivationDeTest FStub;
  IPtr<TSessionsClientsHttp> FSessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  IPtr<IInformationApplication> FInformation =
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                     FRANCE, seAucune);
  IPtr<TEmetteurDeTest> FEmetteur = Creer<TEmetteurDeTest>();
};

TEST_F(DemandeActivationNotificationDiagnostic, TheRequestPostsTheRootDocumentWithTheXmlContentType) {
  ASSERT_NE(FStub.Port(), 0);
  const IPtr<TServiceDemandeActivationNotificationDiagnostic> service = Service("/active-1");
  // The client number holds "&", "<" and ">" to show that the values are escaped: it must arrive
  // as "client-42 &amp; &lt;fils&gt;".
  service->Poster(u"client-42 & <fils>", u"SuperUtilisateur");
  Terminer(*service);
  EXPECT_EQ(FStub.Requete(),
            "REQUETE /active-1 application/xml; charset=\"utf-8\"\n"
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ROOT><NUMEROCLIENT>client-42 &amp; &lt;fils&gt;</NUMEROCLIENT><PRODUIT>" +
                StringVersUtf8(FInformation->NomProduit()) + "</PRODUIT><VERSION>3.2.0.17</VERSION><COMPOSANT>" +
                StringVersUtf8(NomComposantSvcMaj(KAP_Controleur)) +
                "</COMPOSANT><PAYSDISTRIBUTION>FR</PAYSDISTRIBUTION>"
                "<IDENTIFIANTNOTIFICATION>SuperUtilisateur</IDENTIFIANTNOTIFICATION></ROOT>\n");
  EXPECT_EQ(FEmetteur->Recus, std::vector<String>{u"activation:oui"});
  // ASSERT rather than EXPECT, because the next line reads element 0.
  ASSERT_EQ(FEmetteur->Threads.size(), 1u);
  EXPECT_EQ(FEmetteur->Threads[0], std::this_thread::get_id());
}

TEST_F(DemandeActivationNotificationDiagnostic, EachAnswerReachesTheEmitterOnce) {
  ASSERT_NE(FStub.Port(), 0);
  // "1" and "true" both activate. A text answer is passed on as it is, accent included, while a
  // failure arrives as a message opening with the exception's class in brackets.
  const struct {
    const char* Chemin;
    const char16_t* Recu;
  } cas[] = {
      {"/active-1", u"activation:oui"},
      {"/active-true", u"activation:oui"},
      {"/inactive", u"activation:non"},
      {"/message", u"message:Service en maintenance é"},
      {"/sans-charset", u"message:[Exception] Type MIME inattendu application/xml"},
      {"/pas-xml", u"message:[Exception] xml invalide"},
      {"/entite", u"message:[Exception] xml invalide"},
      {"/statut-404", u"message:[EStatutRequeteHttp] Statut HTTP 404 : Not Found"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    // Only Recus is emptied; Threads keeps growing from case to case and must not be matched with
    // it here.
    FEmetteur->Recus.clear();
    const IPtr<TServiceDemandeActivationNotificationDiagnostic> service = Service(c.Chemin);
    service->DemanderActivation(u"client-42", u"ComplexiteMdp");
    Terminer(*service);
    // Reading the request also takes it out of the stub's output; otherwise the next case would
    // read this one's.
    EXPECT_NE(FStub.Requete(), "");
    EXPECT_EQ(FEmetteur->Recus, std::vector<String>{String(c.Recu)});
  }
}

TEST_F(DemandeActivationNotificationDiagnostic, AnAnswerBeyondTheBoundIsNotRead) {
  ASSERT_NE(FStub.Port(), 0);
  const IPtr<TServiceDemandeActivationNotificationDiagnostic> service = Service("/enorme");
  service->DemanderActivation(u"client-42", u"ComplexiteMdp");
  Terminer(*service);
  EXPECT_NE(FStub.Requete(), "");
  ASSERT_EQ(FEmetteur->Recus.size(), 1u);
  // Only the opening "message:[" is compared, so the test holds whichever exception class reports
  // the refusal.
  EXPECT_TRUE(FEmetteur->Recus[0].starts_with(u"message:[")) << StringVersUtf8(FEmetteur->Recus[0]);
}

TEST_F(DemandeActivationNotificationDiagnostic, NothingIsReportedOnceTheEmitterIsForgotten) {
  ASSERT_NE(FStub.Port(), 0);
  const IPtr<TServiceDemandeActivationNotificationDiagnostic> service = Service("/lent");
  service->Poster(u"client-42", u"SuperUtilisateur");
  // The emitter is dropped before Terminer first runs the idle services, so no answer can have
  // been delivered yet. The request must still reach the stub: forgetting the emitter silences the
  // report, not the sending.
  service->Detacher();
  Terminer(*service);
  EXPECT_NE(FStub.Requete(), "");
  EXPECT_TRUE(FEmetteur->Recus.empty());
}

TEST_F(DemandeActivationNotificationDiagnostic, AServerThatDoesNotListenGivesOneMessage) {
  // Built without Service(), since the address is not the stub's; the service therefore keeps its
  // own time-outs, and there is no port to check or request to read.
  const IPtr<TServiceDemandeActivationNotificationDiagnostic> service =
      Creer<TServiceDemandeActivationNotificationDiagnostic>(FSessions, FInformation, FEmetteur.Get(),
                                                             u"http://127.0.0.1:1/activation");
  service->DemanderActivation(u"client-42", u"SuperUtilisateur");
  Terminer(*service);
  ASSERT_EQ(FEmetteur->Recus.size(), 1u);
  EXPECT_TRUE(FEmetteur->Recus[0].starts_with(u"message:[")) << StringVersUtf8(FEmetteur->Recus[0]);
}

}  // namespace
}  // namespace ql::test_ServiceDemandeActivationNotificationDiagnostic
