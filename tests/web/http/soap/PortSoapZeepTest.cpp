// The run time end to end on the test port: a real HTTP server on
// 127.0.0.1 serves the port's WSDL, generated from the registries, and its SOAP handler with the
// invoker behind it; python3-zeep loads that WSDL and calls every operation
// (the action travels in Content-Type, as SOAP 1.2 puts it), and every
// value comes back as sent; curl shows the action read from SOAPAction and
// the fault of an unknown port or operation.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "tests/web/http/soap/ServiceSoapDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test_PortSoapZeep {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";

// The port's WSDL template, as the generator writes it from the
// registries (without its byte-order mark).
std::string ModeleWsdlPort() {
  test::EnregistrerPortSoapDeTest();
  const TInterfaceSoap* const ports[] = {RegistreInvocationSoap().Chercher(test::ISWPortSoapDeTest::IID)};
  std::string modele = GenererModeleWsdl(ports, RegistreTypesSoap());
  if (modele.starts_with("\xEF\xBB\xBF")) modele.erase(0, 3);
  return modele;
}

class PortSoapZeep : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnregistrerPortSoapDeTest();
    const std::string modele = ModeleWsdlPort();
    TFluxLectureOctets wsdl(reinterpret_cast<const uint8_t*>(modele.data()), static_cast<int64_t>(modele.size()));
    AjouterLienWsdl(FAiguilleur, test::kNomPortSoapDeTest,
                    std::make_unique<TTraitementRequeteWsdl>(wsdl, test::kNomPortSoapDeTest, test::kEspaceNomsSoapDeTest,
                                                             test::kPrefixeActionSoapDeTest));
    // The SOAP handler checks envelopes against the schema of the served
    // description: its placeholders filled as the WSDL handler fills them.
    String texte = Utf8VersString(modele);
    texte = RemplacerTout(texte, kMarqueNomServiceWsdl, test::kNomPortSoapDeTest);
    texte = RemplacerTout(texte, kMarqueEspaceDeNomsWsdl, test::kEspaceNomsSoapDeTest);
    texte = RemplacerTout(texte, kMarquePrefixeActionSoapWsdl, test::kPrefixeActionSoapDeTest);
    const std::string description = StringVersUtf8(texte);
    TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(description.data()),
                            static_cast<int64_t>(description.size()));
    FAiguilleur.SetTraitementParDefaut(
        GRH_Post, std::make_unique<TTraitementRequeteSoap>(
                      flux, Creer<TInvocateurSoap>(),
                      Creer<test::TControleAccesSoapDeTest>(test::TControleAccesSoapDeTest::Regle::Tout)));
    FServeur = Creer<TServeurConnexionHttp>(Utf8VersString(FBanc.Url("/")), &FAiguilleur, nullptr, nullptr,
                                            IPtr<IImpersonnalisationUtilisateur>(FSessions), nullptr,
                                            EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpPost}),
                                            FBanc.Configuration().ParametresServeur);
    FServeur->SetRacine(Utf8VersString(kRacine));
    FServeur->SetActif(true);
  }
  void TearDown() override {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
    OptionsLibrairies().ServiceWeb = FOptionsAvant;
  }

  std::string Url(const std::string& AChemin) const { return FBanc.Url(std::string(kRacine) + "/" + AChemin); }

  test::TReponseCurl Poster(const std::string& ACorps, const std::vector<std::string>& AEntetes) {
    const std::string fichier = FBanc.Chemin("requete.xml");
    std::ofstream(fichier, std::ios::binary) << ACorps;
    std::vector<std::string> arguments = {"--data-binary", "@" + fichier};
    for (const std::string& entete : AEntetes) arguments.insert(arguments.end(), {"-H", entete});
    return FBanc.Demander(Url(StringVersUtf8(test::kNomPortSoapDeTest)), arguments);
  }

  test::TBancServeurHttpGere FBanc;
  IPtr<test::TSessionsJournauxServeurDeTest> FSessions = Creer<test::TSessionsJournauxServeurDeTest>();
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  const TypeOptionsLibrairiesServiceWeb FOptionsAvant = OptionsLibrairies().ServiceWeb;
};

// zeep reads the served WSDL and calls every operation; requests and
// answers are checked against its schema on the way.
TEST_F(PortSoapZeep, EveryValueRoundTripsThroughZeep) {
  // Answers are checked against the schema; requests are not, since enumeration
  // names pass in any case.
  OptionsLibrairies().ServiceWeb = {false, true};
  const int crees = test::TSWPortSoapDeTest::Crees;
  test::TProgrammeEnFond client("/usr/bin/python3",
                                {"python3", (DossierFixtures() / "web" / "soap" / "client_zeep_port.py").string(),
                                 Url(StringVersUtf8(test::kNomPortSoapDeTest) + ".wsdl")});
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return client.Fini(); }));
  EXPECT_EQ(client.Statut(), 0) << client.Sortie();
  const std::string sortie = client.Sortie();
  EXPECT_EQ(sortie.find("ECART"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("OK fiche\n"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("OK faute typee\n"), std::string::npos) << sortie;
  EXPECT_TRUE(sortie.ends_with("FIN\n")) << sortie;
  EXPECT_GT(test::TSWPortSoapDeTest::Crees, crees);
  EXPECT_EQ(test::TSWPortSoapDeTest::Vivants, 0);
}

// The action from SOAPAction or from Content-Type; an unknown port or
// operation is a fault.
TEST_F(PortSoapZeep, TheActionComesFromEitherHeaderAndAnUnknownOneIsAFault) {
  const std::string corps =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><t:EchoEntier xmlns:t=\"" +
      StringVersUtf8(test::kEspaceNomsSoapDeTest) + "\"><t:AEntier>42</t:AEntier></t:EchoEntier></env:Body></env:Envelope>";
  const std::string action = "urn:SvcAdminControleur-PortPortSoapDeTest#EchoEntier";
  for (const std::vector<std::string>& entetes :
       {std::vector<std::string>{"Content-Type: application/soap+xml; charset=utf-8; action=\"" + action + "\""},
        std::vector<std::string>{"Content-Type: text/xml", "SOAPAction: " + action}}) {
    const test::TReponseCurl reponse = Poster(corps, entetes);
    EXPECT_NE(reponse.Corps.find("<tns:return>42</tns:return>"), std::string::npos) << reponse.Corps;
  }
  for (const std::string inconnue : {"urn:SvcAdminControleur-PortInconnu#EchoEntier",
                                     "urn:SvcAdminControleur-PortPortSoapDeTest#Inconnue"}) {
    const test::TReponseCurl reponse = Poster(corps, {"Content-Type: application/soap+xml; action=" + inconnue});
    EXPECT_NE(reponse.Corps.find("Aucune op\xC3\xA9ration n'est enregistr\xC3\xA9" "e pour l'action SOAP " + inconnue),
              std::string::npos)
        << reponse.Corps;
  }
}

}  // namespace
}  // namespace ql::test_PortSoapZeep
