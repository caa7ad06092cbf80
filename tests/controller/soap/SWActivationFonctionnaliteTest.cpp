// The SOAP port ActivationFonctionnalite, served over HTTP on 127.0.0.1 and
// called by python3-zeep under a super administrator's session, over the
// controller's feature switches: each change is saved and told to the
// connected applications, even one that changes nothing.
#include "controller/soap/SWActivationFonctionnalite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/parametres/ActivationFonctionnaliteServeur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "security/I_NotifCSActivationFonctionnalite.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWActivationFonctionnalite {
namespace {

// A connected application: the lists of active features it was told.
class TApplicationDeTest final : public TImplemente<TObjetInterfacable, INotifCSActivationFonctionnalite> {
 public:
  TApplicationDeTest() : TImplemente(true) {}
  // Keeps every list in order of arrival. An empty list still adds an entry, so a notification
  // that says "nothing active" can be told from no notification at all.
  void SurModification(const std::vector<String>& AFonctionnalitesActives) override {
    Notifications.push_back(AFonctionnalitesActives);
  }
  std::vector<std::vector<String>> Notifications;
};

// Each test gets its own parameters file, notification hub, subscribed application and server, so
// no switch carries over from one test to the next.
class SWActivationFonctionnalite : public ::testing::Test {
 protected:
  // The application subscribes before the server starts, so it misses no notification. The service
  // under the port is the controller's real one, writing to the test file and notifying through
  // FNotifications.
  SWActivationFonctionnalite() {
    FNotifications.GetInvocateur<INotifCSActivationFonctionnalite>()->AjouterAbonne(IPtr<IInterface>(FApplication));
    FServeur.Extensions.AjouterExtension(IActivationFonctionnalite::IID,
                                         Creer<TActivationFonctionnaliteServeur>(FFichier.Ouvrir(), &FNotifications));
    FServeur.Demarrer(u"ActivationFonctionnalite", ISWActivationFonctionnalite::IID);
  }
  std::vector<std::string> Appeler(const std::string& AAppels) {
    return FServeur.AppelerZeep(u"ActivationFonctionnalite", FServeur.SessionSuper, AAppels);
  }
  // Returns the attribute nodes as XML text, not their bare values: one saved feature reads as a
  // space, the name, then the quoted identifier. A second one would show up in the same text.
  std::string Enregistrees() {
    return FFichier.LireXPath("//ACTIVATIONFONCTIONALITE/FONCTIONALITE/@identifiant");
  }

  // The order of these members matters: they are destroyed in reverse, so the server and the
  // extensions it holds go first, while the file and FNotifications, which the service was given
  // by address, still exist.
  test::TFichierParametresDeTest FFichier;
  TGestionnaireInvocateursMultiplesCS FNotifications;
  const IPtr<TApplicationDeTest> FApplication = Creer<TApplicationDeTest>();
  test::TPetitServiceSoapDeTest FServeur;
};

TEST_F(SWActivationFonctionnalite, EverySetSavesAndNotifiesEvenWithoutChange) {
  // The adjacent literals join into one JSON list of five calls, answered by one line each. A set
  // answers null as it returns nothing. "exportcsv" stays false after "ExportCSV" is switched on,
  // so identifiers are case-sensitive.
  EXPECT_EQ(Appeler(R"([["GetActivation", {"AIdentifiantFonctionnalite": "ExportCSV"}],)"
                    R"( ["SetActivation", {"AIdentifiantFonctionnalite": "ExportCSV", "AActif": true}],)"
                    R"( ["GetActivation", {"AIdentifiantFonctionnalite": "ExportCSV"}],)"
                    R"( ["GetActivation", {"AIdentifiantFonctionnalite": "exportcsv"}],)"
                    R"( ["SetActivation", {"AIdentifiantFonctionnalite": "ExportCSV", "AActif": true}]])"),
            (std::vector<std::string>{R"({"retour":false})", R"({"retour":null})", R"({"retour":true})",
                                      R"({"retour":false})", R"({"retour":null})"}));
  // Two sets, two notifications, while the three reads send none. The second list still holds a
  // single "ExportCSV": switching on an active feature adds no duplicate.
  EXPECT_EQ(FApplication->Notifications, (std::vector<std::vector<String>>{{u"ExportCSV"}, {u"ExportCSV"}}));
  EXPECT_EQ(Enregistrees(), " identifiant=\"ExportCSV\"");

  // Switched off twice: both told, the node left empty.
  EXPECT_EQ(Appeler(R"([["SetActivation", {"AIdentifiantFonctionnalite": "ExportCSV", "AActif": false}],)"
                    R"( ["SetActivation", {"AIdentifiantFonctionnalite": "ExportCSV", "AActif": false}],)"
                    R"( ["GetActivation", {"AIdentifiantFonctionnalite": "ExportCSV"}]])"),
            (std::vector<std::string>{R"({"retour":null})", R"({"retour":null})", R"({"retour":false})"}));
  // The count runs over the whole test: two notifications from switching on plus two from
  // switching off. The last one carries an empty list.
  EXPECT_EQ(FApplication->Notifications.size(), 4u);
  EXPECT_EQ(FApplication->Notifications.back(), std::vector<String>{});
  EXPECT_EQ(FFichier.LireXPath("count(//ACTIVATIONFONCTIONALITE/*)"), "0");
}

TEST_F(SWActivationFonctionnalite, IdentifiersAreFreeTexts) {
  // The backslashes left in this text are JSON's: \" reaches the port as a plain quote. The <, >
  // and & go in as they are, so they must survive both the SOAP message and the XML file.
  const std::string identifiant = "<Fonction \xC3\xA9tendue & \\\"citée\\\">";
  EXPECT_EQ(Appeler(R"([["SetActivation", {"AIdentifiantFonctionnalite": ")" + identifiant + R"(", "AActif": true}],)"
                    R"( ["GetActivation", {"AIdentifiantFonctionnalite": ")" + identifiant + R"("}]])"),
            (std::vector<std::string>{R"({"retour":null})", R"({"retour":true})"}));
  // XPath's string() gives the attribute's value with the XML escapes undone, so it is compared
  // with the identifier itself. The literal is cut after \xA9 because the following "e" is a
  // hexadecimal digit and would be read as part of the escape.
  EXPECT_EQ(FFichier.LireXPath("string(//ACTIVATIONFONCTIONALITE/FONCTIONALITE/@identifiant)"),
            "<Fonction \xC3\xA9tendue & \"cit\xC3\xA9" "e\">");
}

TEST_F(SWActivationFonctionnalite, OnlyASuperAdministratorSwitchesFeatures) {
  EXPECT_EQ(FServeur.AppelerZeep(u"ActivationFonctionnalite", FServeur.SessionPotentiel,
                                 R"([["SetActivation", {"AIdentifiantFonctionnalite": "ExportCSV", "AActif": true}]])"),
            std::vector<std::string>{test::FauteZeep("Droits insuffisants")});
  // A set that reaches the service notifies even when it changes nothing, so an empty list shows
  // that the refusal came before the service was called.
  EXPECT_TRUE(FApplication->Notifications.empty());
}

}  // namespace
}  // namespace ql::test_SWActivationFonctionnalite
