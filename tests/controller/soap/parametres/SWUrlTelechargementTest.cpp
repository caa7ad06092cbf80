// The SOAP port UrlTelechargement through python3-zeep on the served WSDL:
// each kind of product reaches the client-installation addresses as its
// product code, the controller's own addresses answer for PQL_KX only, a
// kind without code answers empty, a super administrator only.
#include "controller/soap/parametres/SWUrlTelechargement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/administration/AuxSWUrlTelechargement.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWUrlTelechargement {
namespace {

using json = nlohmann::json;

// Answers "<kind>:<product code>" and records the codes asked.
class TAuxUrlTelechargementDeTest : public TImplemente<TObjetInterfacable, IAuxSWUrlTelechargement> {
 public:
  TAuxUrlTelechargementDeTest() : TImplemente(true) {}
  // The two methods answer with different prefixes, so an answer shows both which one was reached
  // and with which code. They share one list of codes, in the order of the calls.
  String GetUrlInstallClient(TypeProduitQuorlane AProduit) override {
    Codes.push_back(static_cast<int>(AProduit));
    return Format(u"installateur:%d", static_cast<int>(AProduit));
  }
  String GetUrlInstallClientPreConfigure(TypeProduitQuorlane AProduit) override {
    Codes.push_back(static_cast<int>(AProduit));
    return Format(u"preconfigure:%d", static_cast<int>(AProduit));
  }
  std::vector<int> Codes;
};

// There is no SetUp: a test chooses the component that answers, passes it to Demarrer, and only
// then uses Appeler.
class SWUrlTelechargement : public ::testing::Test {
 protected:
  // The component is registered before the service starts, and the test may keep its own handle on
  // it to read the recorded codes.
  void Demarrer(const IPtr<IAuxSWUrlTelechargement>& AAux) {
    Serveur.Extensions.AjouterExtension(IAuxSWUrlTelechargement::IID, AAux);
    Serveur.Demarrer(u"UrlTelechargement", ISWUrlTelechargement::IID);
  }
  // Both operations take a single argument of the same name, so the product is wrapped here and
  // the tests give only its text. A null ASession means the super administrator.
  json Appeler(const std::string& AOperation, const std::string& AProduit,
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes =
        Serveur.AppelerZeep(u"UrlTelechargement", ASession ? *ASession : Serveur.SessionSuper,
                            json::array({{AOperation, {{"AProduit", AProduit}}}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }

  test::TPetitServiceSoapDeTest Serveur;
};

TEST_F(SWUrlTelechargement, EachKindReachesTheAddressesAsItsProductCode) {
  const IPtr<TAuxUrlTelechargementDeTest> aux = Creer<TAuxUrlTelechargementDeTest>();
  Demarrer(aux);
  struct TCas {
    const char* Genre;
    int Code;
  };
  // The kind travels as its value name and comes out as a number: GP_SCRIVANEPRIM reaches the
  // component as 11, giving installateur:11 and then preconfigure:11.
  for (const TCas& c : {TCas{"GP_ZTB", 2}, TCas{"GP_SCRIVANE", 3}, TCas{"GP_KX", 4}, TCas{"GP_SCRIVANEPRIM", 11}}) {
    SCOPED_TRACE(c.Genre);
    EXPECT_EQ(Appeler("GetURLInstallClient", c.Genre), json({{"retour", "installateur:" + std::to_string(c.Code)}}));
    EXPECT_EQ(Appeler("GetURLInstallClientPreConfigure", c.Genre),
              json({{"retour", "preconfigure:" + std::to_string(c.Code)}}));
  }
  // Each code appears twice because two operations are called for each kind, so this also shows
  // that a call asks the component exactly once.
  EXPECT_EQ(aux->Codes, (std::vector<int>{2, 2, 3, 3, 4, 4, 11, 11}));
  // A kind out of the enumeration has no code: empty, nothing asked.
  EXPECT_FALSE(TSWUrlTelechargement::ProduitDuGenre(static_cast<TypeGenreProduit>(7)).has_value());
}

TEST_F(SWUrlTelechargement, TheControllersAddressesAnswerForItsOwnProductOnly) {
  // The real component takes the place of the recording one here.
  Demarrer(Creer<TAuxSWUrlTelechargement>());
  // An empty text, which zeep reads as None.
  EXPECT_EQ(Appeler("GetURLInstallClient", "GP_ZTB"), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetURLInstallClientPreConfigure", "GP_SCRIVANEPRIM"), json({{"retour", nullptr}}));
  // The only one of these three calls that gets an address: the product is the controller's own,
  // and the answer is a relative page name.
  EXPECT_EQ(Appeler("GetURLInstallClientPreConfigure", "GP_KX"), json({{"retour", "ParamClient.pchp"}}));
}

TEST_F(SWUrlTelechargement, EveryOperationNeedsASuperAdministrator) {
  const IPtr<TAuxUrlTelechargementDeTest> aux = Creer<TAuxUrlTelechargementDeTest>();
  Demarrer(aux);
  // Both sessions are refused with the same text, whichever operation is called.
  for (const IPtr<ISessionUtilisateur>* session : {&Serveur.SessionPotentiel, &Serveur.SessionSimple}) {
    for (const char* operation : {"GetURLInstallClient", "GetURLInstallClientPreConfigure"}) {
      SCOPED_TRACE(operation);
      EXPECT_EQ(Appeler(operation, "GP_KX", session), test::LireJson(test::FauteZeep("Droits insuffisants")));
    }
  }
  // An empty session, passed by address, gives the authentication fault rather than the rights
  // one.
  const IPtr<ISessionUtilisateur> aucune;
  EXPECT_EQ(Appeler("GetURLInstallClient", "GP_KX", &aucune),
            test::LireJson(test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")));
  // The recorder saw no code at all, so the refusals came before the component was asked.
  EXPECT_TRUE(aux->Codes.empty());
}

}  // namespace
}  // namespace ql::test_SWUrlTelechargement
