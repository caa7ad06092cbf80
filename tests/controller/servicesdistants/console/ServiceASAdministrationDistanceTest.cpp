// The console's remote TCP administration service served over the
// in-process connection, as the console calls it: its calls carry the
// console's session (none before it logs in), over a recording manager.
#include "controller/servicesdistants/console/ServiceASAdministrationDistance.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesdistants/console/ConsoleAdministrationDeTest.h"

namespace ql::test_ServiceASAdministrationDistance {
namespace {

// Runs the service's calls under three situations: no session, a session lacking the right, and a
// session holding it. SetUp gives the recording manager known settings, registers the rights check
// and the service, then connects and fetches a client proxy. Tests change the session with Ouvrir
// and Fermer while keeping that same proxy. They judge each call by the message it raises, by what
// Lire returns afterwards and by the names recorded in Gestion->Appels.
constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
// Expected when the call carries no session; a session that merely lacks the right gets the other
// text, so the tests tell the two refusals apart.
constexpr char16_t kNonAuthentifie[] = u"L'accès est interdit aux utilisateurs non authentifiés.";
// Bit 1 alone: administering the server.
constexpr uint32_t kDroitAdministrer = 0b00010;

TypeBlocIp Bloc(const char16_t* ATexte, int32_t ANombreBits) {
  TypeBlocIp bloc;
  bloc.Plage.Debut = ChaineEnAdresseIp(ATexte);
  bloc.Plage.Fin = bloc.Plage.Debut;
  bloc.NombreBits = ANombreBits;
  return bloc;
}

class ServiceASAdministrationDistanceTest : public test::TConsoleAdministrationDeTest {
 protected:
  void SetUp() override {
    Gestion->TcpActif = true;
    Gestion->AdresseEcoute = u"127.0.0.1";
    Gestion->PortTcp = 8400;
    Gestion->Blocs = {Bloc(u"127.0.0.1", 32)};
    // The verifier and the service read the same Courante, so both see the session in force for
    // the call.
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceASAdministrationDistance>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                                   IPtr<IGestionAdministrationADistance>(Gestion));
    Connecter();
    Service = Client<IServiceASAdministrationDistance>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use Service without
    // checking it again.
    ASSERT_TRUE(Service);
  }

  struct TLecture {
    TypeParametresAdministrationDistance Parametres;
    TypeBlocsIp Blocs;
    String Message;
  };
  // Each reading starts from a fresh TLecture, so a value left by an earlier reading cannot make a
  // comparison pass.
  TLecture Lire() {
    TLecture lecture;
    Service->GetParametresAdministration(lecture.Parametres, lecture.Blocs, lecture.Message);
    return lecture;
  }
  // Every administrative operation of the service, by name.
  std::vector<std::pair<std::string, std::function<void()>>> OperationsAdministratives() {
    // The calls run only when the lambdas are invoked, under the session open at that moment, not
    // the one open when the list was built.
    return {{"SetParametresAdministration", [this] { Service->SetParametresAdministration(false, u"10.0.0.1", 9000); }},
            {"AffecterBlocsIpAutorisees", [this] { Service->AffecterBlocsIpAutorisees({}); }},
            {"InitialiserParametres", [this] { Service->InitialiserParametres(); }}};
  }

  // The tests keep the concrete type while the service gets the same object through its interface,
  // so its effects can be inspected directly.
  IPtr<test::TGestionAdministrationADistanceDeTest> Gestion = Creer<test::TGestionAdministrationADistanceDeTest>();
  IPtr<IServiceASAdministrationDistance> Service;
};

TEST_F(ServiceASAdministrationDistanceTest, TheContractIsOfferedToAdministrationClientsAndTheReaderTravelsWithoutSession) {
  test::VerifierDescriptionContrat(Services, IServiceASAdministrationDistance::IID,
                                   "contrats/IServiceASAdministrationDistance.bin", kTypesClientsAdministration);
  // An empty description means that the contract is not offered to a client of type 0x4.
  EXPECT_TRUE(test::DescriptionRecue(Services, IServiceASAdministrationDistance::IID, 0x4).empty());
  const IPtr<IAvecInfoServiceInvocable> proxy =
      Interroger<IAvecInfoServiceInvocable>(Proxies.GetProxy(IServiceASAdministrationDistance::IID));
  ASSERT_TRUE(proxy);
  const IPtr<IInfoServiceInvocable> info = proxy->GetInfoService();
  ASSERT_TRUE(info);
  for (int32_t i = 0; i < info->NombreMethodes(); ++i) {
    const TInfoMethodeServiceInvocable& methode = *info->GetMethode(i);
    // The whole value is compared, so a method other than the reader that gains a special
    // authorisation fails here under its own name.
    EXPECT_EQ(methode.AutorisationsSpeciales,
              methode.Nom == u"GetParametresAdministration" ? kOptionSansControleModes : 0u)
        << StringVersUtf8(methode.Nom);
  }
}

// Before the console logs in it may read how the controller is reached,
// and nothing else.
TEST_F(ServiceASAdministrationDistanceTest, AConsoleThatHasNotLoggedInReadsTheSettingsAndChangesNothing) {
  Fermer();
  const TLecture lecture = Lire();
  EXPECT_EQ(lecture.Parametres, (TypeParametresAdministrationDistance{true, u"127.0.0.1", 8400}));
  EXPECT_EQ(lecture.Blocs, TypeBlocsIp{Bloc(u"127.0.0.1", 32)});
  EXPECT_EQ(lecture.Message, u"");
  for (const auto& [nom, operation] : OperationsAdministratives())
    EXPECT_EQ(MessageLeve(operation), kNonAuthentifie) << nom;
  // Unchanged settings alone would not prove the refusal; the empty list shows that no recorded
  // operation reached the manager.
  EXPECT_TRUE(Gestion->Appels.empty());
  EXPECT_EQ(Lire().Parametres, (TypeParametresAdministrationDistance{true, u"127.0.0.1", 8400}));
}

// A logged-in user without the right to administer the server changes
// nothing, whatever else the session holds.
TEST_F(ServiceASAdministrationDistanceTest, ALoggedInUserWithoutTheServerAdministrationRightChangesNothing) {
  struct TCas {
    const char* Nom;
    // No value opens a session without a right object, which is a different case from a right
    // object whose bits are insufficient.
    std::optional<uint32_t> Droits;
  };
  // The last case, 0b11101, sets bits 0, 2, 3 and 4 and leaves out only bit 1, so its refusal can
  // come only from that bit.
  for (const TCas& c : {TCas{"no right object", std::nullopt}, TCas{"anonymous", kDroitAdminServeurAnonyme},
                        TCas{"first connection", kDroitAdminServeurPremiereConnexion},
                        TCas{"every bit but administering", 0b11101u}}) {
    Ouvrir(c.Droits);
    for (const auto& [nom, operation] : OperationsAdministratives())
      EXPECT_EQ(MessageLeve(operation), kDroitsInsuffisants) << c.Nom << ": " << nom;
    // The list is not cleared between cases, so one call getting through also fails the cases
    // after it.
    EXPECT_TRUE(Gestion->Appels.empty()) << c.Nom;
    EXPECT_EQ(Lire().Parametres, (TypeParametresAdministrationDistance{true, u"127.0.0.1", 8400})) << c.Nom;
  }
}

TEST_F(ServiceASAdministrationDistanceTest, AnAdministratorChangesTheTcpAccessAndReadsItBack) {
  // Bit 1 is the only one granted, which shows that it suffices for all three operations.
  Ouvrir(kDroitAdministrer);
  Service->SetParametresAdministration(true, u"0.0.0.0", 8500);
  EXPECT_EQ(Lire().Parametres, (TypeParametresAdministrationDistance{true, u"0.0.0.0", 8500}));

  // Blocks travel whole, IPv4 and IPv6 alike, and an empty list stays empty.
  for (const TypeBlocsIp& blocs :
       {TypeBlocsIp{Bloc(u"192.168.1.0", 24), Bloc(u"2001:db8::", 32)}, TypeBlocsIp{}}) {
    // The second pass sends an empty list over two stored blocks, so assignment must replace the
    // list rather than add to it.
    Service->AffecterBlocsIpAutorisees(blocs);
    EXPECT_EQ(Gestion->Blocs, blocs);
    EXPECT_EQ(Lire().Blocs, blocs);
  }

  // Back to TCP off and the default port; the address stays.
  Service->InitialiserParametres();
  EXPECT_EQ(Lire().Parametres, (TypeParametresAdministrationDistance{false, u"0.0.0.0", 8295}));
  // One entry per change, in call order; the readings made in between leave no entry.
  EXPECT_EQ(Gestion->Appels, (std::vector<std::string>{"SetParametresTcp", "AffecterBlocsIpAutorisees",
                                                       "AffecterBlocsIpAutorisees", "InitialiserParametresTcp"}));
}

// The activation's failure reaches the console that asked, and its message
// is then read back by any console, logged in or not.
TEST_F(ServiceASAdministrationDistanceTest, AFailedActivationIsRaisedToTheCallerThenReadBackAsTheLastError) {
  Ouvrir(kDroitAdministrer);
  Gestion->ErreurActivation = u"Adresse déjà utilisée";
  EXPECT_EQ(MessageLeve([&] { Service->SetParametresAdministration(true, u"127.0.0.1", 8295); }),
            u"Adresse déjà utilisée");
  Fermer();
  const TLecture lecture = Lire();
  // The settings are kept although their activation failed: the port has moved from 8400 to the
  // requested 8295.
  EXPECT_EQ(lecture.Parametres, (TypeParametresAdministrationDistance{true, u"127.0.0.1", 8295}));
  EXPECT_EQ(lecture.Message, u"Adresse déjà utilisée");
}

}  // namespace
}  // namespace ql::test_ServiceASAdministrationDistance
