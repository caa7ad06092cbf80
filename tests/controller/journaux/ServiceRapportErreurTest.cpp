// The error report: its document against a fixture, its date in the local
// zone, and the one POST a stub page on 127.0.0.1 receives.
#include "controller/journaux/ServiceRapportErreur.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/application/Type_Plateforme.h"
#include "framework/boucle/ServicesApplication.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_ServiceRapportErreur {
namespace {

// 2025-01-15 10:30:00.123 and 2025-07-15 10:30:00.456.
constexpr TDateTime kHiver = 45672.0 + (10.5 * 3600 + 0.123) / 86400;
// The whole part counts days and the fraction is the time of day: 10.5 hours are 37800 seconds,
// and 37800.456 / 86400 is about 0.4375. This day comes 181 days after that of kHiver, which puts
// it in Paris summer time and the other in winter time.
constexpr TDateTime kEte = 45853.0 + (10.5 * 3600 + 0.456) / 86400;

TypeCreationServiceRapportErreur Creation(IPtr<ISessionsClientsHttp> ASessions = nullptr) {
  TypeCreationServiceRapportErreur creation;
  creation.SessionsHttp = std::move(ASessions);
  creation.IdProduit = u"KX";
  creation.CodeGenreApplication = u"CTRL";
  creation.CodePays = u"FR";
  creation.Version = u"19.0.3.2";
  creation.Plateforme = LibellePlateforme(win64);
  creation.AdresseException = u"0x00007f12";
  return creation;
}

// Message and Commentaire hold markup characters and quotes, so a value copied unchanged into the
// XML would break it or differ from what the tests expect.
TypeEnvoiRapportErreur Envoi(TDateTime ADate = kHiver) {
  TypeEnvoiRapportErreur envoi;
  envoi.Date = ADate;
  envoi.IdClient = u"client-42";
  envoi.NomPoste = u"poste.exemple.test";
  envoi.VersionOS = u"Debian GNU/Linux 12";
  envoi.NomClasse = u"EAccessViolation";
  envoi.Message = u"Violation d'accès <0> & co";
  envoi.AffichageCourant = u"Planning";
  envoi.Commentaire = u"<a> et 'b'";
  envoi.DisqueReseau = true;
  return envoi;
}

class TFuseau {
 public:
  // FTz is initialised before this body runs, so tzset() reads the zone just set.
  explicit TFuseau(const char* ATz) : FTz("TZ", ATz) { tzset(); }
  ~TFuseau() { tzset(); }

 private:
  TVariableEnvironnementTemporaire FTz;
};

TEST(ServiceRapportErreur, TheDocumentEqualsTheFixture) {
  // The machine date carries the local offset, so the zone is pinned; otherwise the bytes compared
  // with the fixture would depend on the machine.
  const TFuseau utc("UTC");
  const std::string xml = DocumentRapportErreur(Creation(), Envoi(), false)->EnTexte(true);
  EXPECT_EQ(xml, test::ContenuFichier(DossierFixtures() / "rapport-erreur" / "RapportErreur.xml"));
  EXPECT_EQ(tests::VerdictXmllint(xml), 0);
}

TEST(ServiceRapportErreur, TheMachineDateCarriesTheLocalOffset) {
  const struct {
    const char* Tz;
    TDateTime Date;
    const char* Texte;
    const char* Decalage;  // python's utcoffset()
  } cas[] = {
      {"Europe/Paris", kHiver, "2025-01-15T10:30:00.123+01:00", "1:00:00"},
      {"Europe/Paris", kEte, "2025-07-15T10:30:00.456+02:00", "2:00:00"},
      {"UTC", kEte, "2025-07-15T10:30:00.456Z", "0:00:00"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Tz);
    std::string texte;
    {
      // The document must be built while this zone is in force; the text is declared outside the
      // block for the checks that follow.
      const TFuseau fuseau(c.Tz);
      const TDocumentDOM document = DocumentRapportErreur(Creation(), Envoi(c.Date), true);
      texte = StringVersUtf8(TXMLUtils::ValeurTexte(document->ElementRacine(), u"DateMachine", u""));
      EXPECT_EQ(TXMLUtils::ValeurTexte(document->ElementRacine(), u"Debug", u""), u"True");
    }
    EXPECT_EQ(texte, c.Texte);
    // Python parses the text on its own and prints the offset it found, so "+01:00" must come back
    // as "1:00:00".
    platform::TProcessusEnfant lecture(
        "/usr/bin/python3",
        {"python3", "-c", "import sys, datetime; print(datetime.datetime.fromisoformat(sys.argv[1]).utcoffset())",
         texte});
    EXPECT_EQ(lecture.LireLigne().value_or(""), c.Decalage);
  }
}

TEST(ServiceRapportErreur, ThePlatformsReadAsTheirWordSize) {
  EXPECT_EQ(LibellePlateforme(win32), u"32bit");
  EXPECT_EQ(LibellePlateforme(win64), u"64bit");
  EXPECT_EQ(LibellePlateforme(osx64), u"64bit");
}

class ServiceRapportErreurEnvoi : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    // The options are shared by the whole process and the tests change them in place, so this copy
    // is what TearDown puts back.
    FOptions = OptionsCommunProduits().RapportErreurTest;
  }
  void TearDown() override {
    OptionsCommunProduits().RapportErreurTest = FOptions;
    TServicesApplication::Finaliser();
  }

  TypeOptionsCommunProduitsUrlActive FOptions;
  IPtr<TSessionsClientsHttp> FSessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
};

TEST_F(ServiceRapportErreurEnvoi, TheReportIsPostedOnceToTheTestAddressWithTheXmlContentType) {
  platform::TProcessusEnfant page("/usr/bin/python3",
                                  {"python3", (DossierFixtures() / "service_activation_notification.py").string()});
  // The page prints its port first; the address below cannot be built before this line is read.
  const std::optional<std::string> port = page.LireLigne();
  ASSERT_TRUE(port);
  OptionsCommunProduits().RapportErreurTest.urlactive = true;
  OptionsCommunProduits().RapportErreurTest.url = Utf8VersString("http://127.0.0.1:" + *port + "/rapport");
  const IPtr<TServiceRapportErreur> service = Creer<TServiceRapportErreur>(Creation(FSessions));
  service->Envoyer(Envoi());
  // Envoyer returns while the POST is still under way. Its end is noticed when the loop below runs
  // the application's services, and the 20 second limit turns a missing answer into a failed check
  // rather than a blocked test.
  EXPECT_TRUE(service->GetActif());
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (service->GetActif() && std::chrono::steady_clock::now() < limite) {
    TServicesApplication::Invoquer(dsiIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(service->GetActif());
  EXPECT_EQ(page.LireLigne().value_or(""), "REQUETE /rapport application/xml; charset=\"utf-8\"");
  std::string corps;
  // The page gives the body line by line and closes it with "FIN"; the loop also stops if the
  // page's output ends early.
  for (std::optional<std::string> ligne = page.LireLigne(); ligne && *ligne != "FIN"; ligne = page.LireLigne())
    corps += *ligne + "\n";
  EXPECT_EQ(tests::VerdictXmllint(corps), 0) << corps;
  EXPECT_NE(corps.find("<ClassName>EAccessViolation</ClassName>"), std::string::npos) << corps;
  // Angle brackets and apostrophes of the comment become spaces: "<a> et 'b'" gives two spaces on
  // both sides of "et" and one at either end.
  EXPECT_NE(corps.find("<Commentaire> a  et  b </Commentaire>"), std::string::npos) << corps;
}

TEST_F(ServiceRapportErreurEnvoi, WithoutATestAddressTheReportIsKeptAndNothingIsSent) {
  OptionsCommunProduits().RapportErreurTest.urlactive = false;
  // An address is present, so it is urlactive alone that keeps the report from leaving.
  OptionsCommunProduits().RapportErreurTest.url = u"http://127.0.0.1:1/rapport";
  const IPtr<TServiceRapportErreur> service = Creer<TServiceRapportErreur>(Creation(FSessions));
  service->Envoyer(Envoi());
  // Envoye() is true though no POST is active, and the record stays readable through Envoi().
  EXPECT_TRUE(service->Envoye());
  EXPECT_EQ(service->Envoi().NomClasse, u"EAccessViolation");
  EXPECT_FALSE(service->GetActif());
}

}  // namespace
}  // namespace ql::test_ServiceRapportErreur
