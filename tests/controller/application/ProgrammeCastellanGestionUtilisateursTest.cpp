// The controller's program serving the SOAP port GestionUtilisateurs on its
// administration server (switched on in its settings, a free port of
// 127.0.0.1 reserved for this user), called by python3-zeep from the WSDL
// the program serves, as an outside client would.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/commun/JsonDeTest.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ProgrammeCastellanGestionUtilisateurs {
namespace {

class ProgrammeCastellanGestionUtilisateurs : public test::TProgrammeCastellanAdministrationDeTest {};

// On a fresh base: zeep reads the served WSDL as it is; the first super
// administrator is still to be made, which a caller without a session may
// ask; reading the users needs a session.
TEST_F(ProgrammeCastellanGestionUtilisateurs, ThePortIsServedToZeepOnAFreshBase) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  test::TClientZeepControleurDeTest zeep(Url("/GestionUtilisateurs.wsdl"));
  EXPECT_EQ(zeep.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, std::string()),
            (nlohmann::json{{"retour", true}}));
  const nlohmann::json refus = zeep.Appeler("GetListeUtilisateurs", {}, std::string());
  EXPECT_EQ(refus.value("faute", ""), "L'accès est interdit aux utilisateurs non authentifiés.") << refus.dump();
  EXPECT_EQ(refus.value("code", ""), "env:Receiver") << refus.dump();
  EXPECT_EQ(refus.value("elements_detail", nlohmann::json()), nlohmann::json::array()) << refus.dump();
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanGestionUtilisateurs
