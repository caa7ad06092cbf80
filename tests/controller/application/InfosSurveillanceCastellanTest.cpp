// The controller's monitoring information: the elements it appends to a
// document, read back by xmllint, and the groups of proxies it gives.
#include "controller/application/InfosSurveillanceCastellan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test_InfosSurveillanceCastellan {
namespace {

// The numbers 2025, 8 and 9 given here are what the VERSION element is expected to show as
// "2025.8.9", so the two change together.
IPtr<IInformationApplication> Information() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9}), win64,
                                        FRANCE, seAucune, 0, 0, false);
}

// The certificate manager's answers: whether a current certificate can
// encipher, and the thumbprints of the settings and of the resource.
class TCertificatsDeTest final
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymCertificatBasNiveauLocal> {
 public:
  // The three answers are fixed at construction and held in const members, so one object stands
  // for one state of the certificates; another state needs another object.
  TCertificatsDeTest(bool ADisponible, std::vector<uint8_t> AConfigure, std::vector<uint8_t> ARessource)
      : TImplemente(true), Disponible(ADisponible), Configure(std::move(AConfigure)), Ressource(std::move(ARessource)) {}

  // Neither enciphering nor deciphering is simulated: both return no bytes, and the output
  // parameter here is left as the caller passed it.
  std::vector<uint8_t> ChiffrerAvecCertificatActuel(const std::vector<uint8_t>&, TypeStrategieCertificatChiffrement,
                                                    std::vector<uint8_t>&) override {
    return {};
  }
  std::vector<uint8_t> DechiffrerAvecCertificat(const std::vector<uint8_t>&, const std::vector<uint8_t>&) override {
    return {};
  }
  // The strategy asked for is ignored, so the answer is the same whichever one the caller passes.
  bool CertificatActuelDisponible(TypeStrategieCertificatChiffrement) override { return Disponible; }
  std::vector<uint8_t> EmpreinteCertificatRessource() override { return Ressource; }
  std::vector<uint8_t> EmpreinteCertificatConfigure() override { return Configure; }
  int32_t PeriodeRotationCles() override { return 0; }

  const bool Disponible;
  const std::vector<uint8_t> Configure;
  const std::vector<uint8_t> Ressource;
};

class InfosSurveillanceCastellan : public ::testing::Test {
 protected:
  // The document "ROOT" the information was appended to, as text.
  std::string Document(TInfosSurveillanceCastellan& AInfos) {
    const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
    AInfos.RemplirInformations(document->ElementRacine());
    return StringVersUtf8(TXMLUtils::DocumentEnChaine(document, false));
  }
  // What xmllint's --xpath prints for the document, its lines joined.
  std::string XPath(const std::string& ADocument, const std::string& AExpression) {
    // The same file serves each call: opening it for output truncates what the previous call
    // wrote. The stream is a temporary destroyed at the end of its statement, so the text is
    // flushed and closed before xmllint starts.
    const std::filesystem::path fichier = FDossier.Chemin() / "informations.xml";
    std::ofstream(fichier, std::ios::binary) << ADocument;
    // The argument list begins with the program's own name, as argv[0]; the expression and the
    // file follow.
    platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--xpath", AExpression, fichier.string()},
                                       true);
    // Lines are joined without a separator, which lets a one-line result such as "3" be compared
    // directly. A result of several lines would run together.
    std::string sortie;
    while (const std::optional<std::string> ligne = xmllint.LireLigne()) sortie += *ligne;
    // Reached once the output has been read to its end. The exit status is dropped: callers judge
    // by the text alone.
    static_cast<void>(xmllint.Attendre());
    return sortie;
  }

  // A member of the fixture, hence a new folder for each test, since GoogleTest builds one fixture
  // object per test.
  TDossierTemporaireTest FDossier;
};

TEST_F(InfosSurveillanceCastellan, WithoutMailBaseNorCertificatesItGivesTheVersionTheResidentSizeAndNoGdiObjects) {
  const auto infos = Creer<TInfosSurveillanceCastellan>(Information(), nullptr, nullptr, nullptr);
  const std::string document = Document(*infos);
  // Three children are the version, the process size and the GDI count. With a null certificate
  // manager no certificate element is appended, rather than an empty one.
  EXPECT_EQ(XPath(document, "count(/ROOT/*)"), "3") << document;
  EXPECT_EQ(XPath(document, "name(/ROOT/*[1])"), "VERSION");
  EXPECT_EQ(XPath(document, "string(/ROOT/VERSION)"), "2025.8.9");
  EXPECT_EQ(XPath(document, "name(/ROOT/*[2])"), "TAILLEPROCESSUS");
  // Some mebibytes at least: the test program's code and heap are resident.
  EXPECT_EQ(XPath(document, "/ROOT/TAILLEPROCESSUS > 1048576"), "true") << document;
  EXPECT_EQ(XPath(document, "string(/ROOT/NOMBREOBJETSGDI)"), "0");
}

TEST_F(InfosSurveillanceCastellan, TheEncryptionCertificateIsItsThumbprintInUpperHexOrEmptyWhenInaccessible) {
  // The byte 0x01 in the first row must come out as "01": each byte takes two digits, so AB 01 F0
  // gives "AB01F0". An empty Configure stands for no configured certificate.
  const struct {
    const char* Cas;
    bool Disponible;
    std::vector<uint8_t> Configure;
    const char* Texte;
    const char* Accessible;
  } cas[] = {
      {"the configured certificate", true, {0xAB, 0x01, 0xF0}, "AB01F0", "true"},
      {"none configured: the resource certificate", true, {}, "0A0B", "true"},
      {"no certificate can encipher", false, {0xAB}, "", "false"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // The resource thumbprint is 0A 0B in each row. The first row therefore shows that the
    // configured one wins over it, the second that it is the fallback, and the third that neither
    // is shown when no certificate can encipher.
    const auto infos = Creer<TInfosSurveillanceCastellan>(
        Information(), nullptr, nullptr, Creer<TCertificatsDeTest>(c.Disponible, c.Configure, std::vector<uint8_t>{0x0A, 0x0B}));
    const std::string document = Document(*infos);
    // The three elements given without certificates, then this one in fourth place.
    EXPECT_EQ(XPath(document, "count(/ROOT/*)"), "4") << document;
    EXPECT_EQ(XPath(document, "name(/ROOT/*[4])"), "CERTIFICATCHIFFREMENT");
    EXPECT_EQ(XPath(document, "string(/ROOT/CERTIFICATCHIFFREMENT)"), c.Texte);
    EXPECT_EQ(XPath(document, "string(/ROOT/CERTIFICATCHIFFREMENT/@accessible)"), c.Accessible);
  }
}

TEST_F(InfosSurveillanceCastellan, TheControllerKeepsNoStatistics) {
  const auto infos = Creer<TInfosSurveillanceCastellan>(Information(), nullptr, nullptr, nullptr);
  try {
    static_cast<void>(infos->GetStatistiques());
    // Reached only if the call returns; the expected path leaves through the exception, whose
    // message is compared below.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Statistiques non implémentées pour le contrôleur KX");
  }
}

TEST_F(InfosSurveillanceCastellan, TheProxiesNeedALoadedUserBaseAndComeInFourGroups) {
  const IPtr<TGestionBaseUtilisateurs> gestion =
      Creer<TGestionBaseUtilisateurs>(Creer<tests::TInstanciateurBaseUTIFichierDeTest>(), 0);
  // Two ways of having no base must fail alike: no manager at all, and a manager whose
  // InstancierBase has not been called yet. This loop must stay ahead of that call, or the second
  // way would no longer be covered.
  for (const IPtr<IGestionNetBaseUtilisateurs>& sansBase : {IPtr<IGestionNetBaseUtilisateurs>(),
                                                            IPtr<IGestionNetBaseUtilisateurs>(gestion)}) {
    const auto infos = Creer<TInfosSurveillanceCastellan>(Information(), nullptr, sansBase, nullptr);
    try {
      static_cast<void>(infos->GetTracesProxies());
      ADD_FAILURE() << "no failure without a base";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"il faut une base UTI chargée");
    }
  }

  // The manager that was refused in the loop is accepted from here on, the loaded base being the
  // only difference.
  gestion->InstancierBase();
  const auto infos = Creer<TInfosSurveillanceCastellan>(Information(), nullptr, gestion, nullptr);
  const std::vector<TypeTraceProxies> groupes = infos->GetTracesProxies();
  std::vector<String> noms;
  for (const TypeTraceProxies& groupe : groupes) noms.push_back(groupe.Nom);
  // The vector comparison fixes the order of the groups as well as their names.
  EXPECT_EQ(noms, (std::vector<String>{u"ServiceApplicatif", u"NotifsApplicative", u"ServiceBaseUTI", u"NotifsBaseUTI"}));
  TMemoryStream flux;
  EcrireTraceProxies(groupes, flux);
  // The stream holds raw bytes with no terminator to rely on, so the length is passed along with
  // the pointer.
  const std::string document(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.GetSize()));
  EXPECT_EQ(XPath(document, "count(/ToutProxies/*)"), "4") << document;
  // Pairs with InstancierBase above. The checks in between are EXPECT ones, which do not leave the
  // test, so a failed comparison still gets here.
  gestion->LibererBase();
}

}  // namespace
}  // namespace ql::test_InfosSurveillanceCastellan
