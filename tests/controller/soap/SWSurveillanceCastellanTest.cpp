// The SOAP port SurveillanceCastellan, served over HTTP on 127.0.0.1 and
// called by python3-zeep under a super administrator's session: the
// monitoring document read back with xmllint, and the proxies' trace
// written only as a bare file name into the controller's "Journaux/Proxies"
// folder, a hostile name refused with nothing written anywhere.
#include "controller/soap/SWSurveillanceCastellan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controller/application/InfosSurveillanceCastellan.h"
#include "framework/base/Exception.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWSurveillanceCastellan {
namespace {

namespace fs = std::filesystem;

// Appends "VERSION", then fails.
class TSurveillanceEnPanneDeTest final : public TImplemente<TObjetInterfacable, IInfosSurveillanceServeur> {
 public:
  TSurveillanceEnPanneDeTest() : TImplemente(true) {}
  // The node goes in before the throw on purpose: the failure then strikes a document already
  // begun, which is the case the EXCEPTION test needs.
  void RemplirInformations(const TNoeudDOM& AParent) override {
    TXMLUtils::AjouterNoeudTexte(AParent, u"VERSION", u"1.2");
    throw Exception(u"capteur en panne");
  }
  String GetStatistiques() override { return {}; }
  std::vector<TypeTraceProxies> GetTracesProxies() override { return {}; }
};

// Reads in binary so that the bytes come back untranslated. A file that cannot be opened gives an
// empty string, not an exception.
std::string LireFichier(const fs::path& AFichier) {
  std::ifstream lecture(AFichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
}

class SWSurveillanceCastellan : public ::testing::Test {
 protected:
  // Serves the port over AInfos (none when nil).
  void Demarrer(const IPtr<IInfosSurveillanceServeur>& AInfos) {
    // With nil nothing is registered under the monitoring interface, which is how a test gets a
    // port that has no monitoring to ask.
    if (AInfos) FServeur.Extensions.AjouterExtension(IInfosSurveillanceServeur::IID, AInfos);
    // Registered in every case, so that the "Journaux/Proxies" folder falls under this test's own
    // temporary folder, where the tests look for files.
    FServeur.Extensions.AjouterExtension(IDossierSpecial::IID, Creer<test::TDossierDonneesDeTest>(Donnees()));
    FServeur.Demarrer(u"SurveillanceCastellan", ISWSurveillanceCastellan::IID);
  }
  // Passing nullptr as ABase gives a monitoring without a user base: GetInformations still answers
  // its document, while GetInfosToutProxies ends in a fault.
  IPtr<IInfosSurveillanceServeur> Surveillance(IPtr<IGestionNetBaseUtilisateurs> ABase) {
    return Creer<TInfosSurveillanceCastellan>(FServeur.Sessions.Information, nullptr, std::move(ABase), nullptr);
  }
  // AAppels is a JSON array of [operation, {parameters}] pairs. The answer holds one JSON line per
  // call, in call order: "retour" for a result, "faute" for a fault.
  std::vector<std::string> Appeler(const std::string& AAppels) {
    return FServeur.AppelerZeep(u"SurveillanceCastellan", FServeur.SessionSuper, AAppels);
  }
  // The document GetInformations answered.
  std::string Informations() {
    const std::vector<std::string> lignes = Appeler(R"([["GetInformations", {}]])");
    EXPECT_EQ(lignes.size(), 1u);
    // EXPECT_EQ lets the function go on after a mismatch, so this return is what keeps lignes[0]
    // from being read on an empty vector.
    if (lignes.size() != 1) return {};
    const nlohmann::json reponse = test::LireJsonSansExceptions(lignes[0]);
    EXPECT_TRUE(reponse.is_object() && reponse["retour"].is_string()) << lignes[0];
    return reponse.is_object() && reponse["retour"].is_string() ? reponse["retour"].get<std::string>() : std::string();
  }
  // What xmllint's --xpath prints for ADocument.
  std::string XPath(const std::string& ADocument, const std::string& AExpression) {
    // Each call rewrites the document file, so expressions on different documents can follow one
    // another. The result is text whatever its XPath type, hence the comparisons with "3" or
    // "true".
    FDocument.Ecrire(ADocument);
    return FDocument.LireXPath(AExpression);
  }
  fs::path Donnees() const { return FDossier.Chemin() / "donnees"; }
  fs::path DossierProxies() const { return Donnees() / "Journaux" / "Proxies"; }

  // Members are destroyed in reverse order, so the server goes first and the folder its files are
  // written in goes last. Keep the folder declared ahead of the server.
  TDossierTemporaireTest FDossier;
  test::TFichierParametresDeTest FDocument;
  test::TPetitServiceSoapDeTest FServeur;
};

TEST_F(SWSurveillanceCastellan, TheDocumentHoldsTheVersionTheSizeAndTheGdiCountOnlyWithoutMailBaseNorCertificates) {
  Demarrer(Surveillance(nullptr));
  const std::string document = Informations();
  // The total is checked along with the names: the positional checks below would not notice a
  // fourth element.
  EXPECT_EQ(XPath(document, "count(/ROOT/*)"), "3") << document;
  EXPECT_EQ(XPath(document, "name(/ROOT/*[1])"), "VERSION");
  EXPECT_EQ(XPath(document, "string(/ROOT/VERSION)"), "18.0.2.5");
  EXPECT_EQ(XPath(document, "name(/ROOT/*[2])"), "TAILLEPROCESSUS");
  // The size varies from run to run, so only a lower bound of 1024 * 1024 is asked. The comparison
  // is evaluated inside the XPath expression, which therefore prints a boolean.
  EXPECT_EQ(XPath(document, "/ROOT/TAILLEPROCESSUS > 1048576"), "true") << document;
  EXPECT_EQ(XPath(document, "name(/ROOT/*[3])"), "NOMBREOBJETSGDI");
  EXPECT_EQ(XPath(document, "string(/ROOT/NOMBREOBJETSGDI)"), "0");
}

TEST_F(SWSurveillanceCastellan, AFailureOfTheGatheringBecomesAnExceptionElementAfterWhatCameBefore) {
  Demarrer(Creer<TSurveillanceEnPanneDeTest>());
  const std::string document = Informations();
  // Two elements: the VERSION added before the throw, kept, and the EXCEPTION that carries the
  // thrown message.
  EXPECT_EQ(XPath(document, "count(/ROOT/*)"), "2") << document;
  EXPECT_EQ(XPath(document, "string(/ROOT/*[1])"), "1.2");
  EXPECT_EQ(XPath(document, "name(/ROOT/*[2])"), "EXCEPTION");
  EXPECT_EQ(XPath(document, "string(/ROOT/EXCEPTION)"), "capteur en panne");
}

TEST_F(SWSurveillanceCastellan, WithoutMonitoringTheRootIsEmptyAndNoProxyFileIsWritten) {
  Demarrer(nullptr);
  const std::string document = Informations();
  // node() also counts text and comments, so this is stricter than the count of "*" used
  // elsewhere: the root has no content whatsoever.
  EXPECT_EQ(XPath(document, "count(/ROOT/node())"), "0") << document;
  EXPECT_EQ(Appeler(R"([["GetInfosToutProxies", {"ANomFichierCompletLocal": "proxies.xml"}]])"),
            std::vector<std::string>{test::FauteZeep("Les informations de surveillance ne sont pas disponibles")});
  EXPECT_FALSE(fs::exists(DossierProxies() / "proxies.xml"));
}

TEST_F(SWSurveillanceCastellan, TheProxiesReplaceAWholeFileOfTheProxiesFolder) {
  Demarrer(Surveillance(FServeur.Sessions.GestionBase));
  // An ofstream does not create missing folders, so the folder must exist before the old file is
  // planted in it.
  fs::create_directories(DossierProxies());
  // The temporary stream is closed at the end of the statement, so the 100000 bytes are on file
  // before the port is called. They are meant to outlast a shorter document written over them
  // without truncation.
  std::ofstream(DossierProxies() / "proxies.xml", std::ios::binary) << std::string(100000, 'A');
  const std::vector<std::string> lignes =
      Appeler(R"([["GetInfosToutProxies", {"ANomFichierCompletLocal": "proxies.xml"}],)"
              R"( ["GetInfosToutProxies", {"ANomFichierCompletLocal": "nouveau.xml"}]])");
  ASSERT_EQ(lignes.size(), 2u);
  // The empty text: zeep reads an empty "return" as None.
  EXPECT_EQ(lignes, std::vector<std::string>(2, R"({"retour":null})"));
  // The first name had a file before the call and the second had none; both must end up with the
  // same kind of document.
  for (const char* nom : {"proxies.xml", "nouveau.xml"}) {
    const std::string contenu = LireFichier(DossierProxies() / nom);
    // char + string makes a run of 21 "A", long enough not to be mistaken for document text;
    // finding it would mean that a tail of the old content survived.
    EXPECT_EQ(contenu.find('A' + std::string(20, 'A')), std::string::npos) << nom;
    EXPECT_EQ(XPath(contenu, "count(/ToutProxies/*)"), "4") << contenu;
    EXPECT_EQ(XPath(contenu, "name(/ToutProxies/*[3])"), "ServiceBaseUTI") << contenu;
  }
}

TEST_F(SWSurveillanceCastellan, WithoutALoadedUserBaseTheProxiesFailAndNothingIsWritten) {
  Demarrer(Surveillance(nullptr));
  // The literal is split after \xA9 because a hexadecimal escape takes every hex digit that
  // follows, and the "e" of the word is one.
  EXPECT_EQ(Appeler(R"([["GetInfosToutProxies", {"ANomFichierCompletLocal": "proxies.xml"}]])"),
            std::vector<std::string>{test::FauteZeep("il faut une base UTI charg\xC3\xA9" "e")});
  // Checks that the failure does not leave even an empty file behind.
  EXPECT_FALSE(fs::exists(DossierProxies() / "proxies.xml"));
}

TEST_F(SWSurveillanceCastellan, OnlyABareFileNameIsAcceptedAndNothingIsWrittenElsewhere) {
  Demarrer(Surveillance(FServeur.Sessions.GestionBase));
  // Inside the temporary folder but outside the data folder: an absolute path that could really be
  // written to, so its absence afterwards means something.
  const fs::path absolu = FDossier.Chemin() / "absolu.xml";
  // The names are pasted unescaped into JSON. "a\\\\b" is a, two backslashes, b in memory, which
  // JSON reads as a single backslash: the name checked below as "a\\b".
  const std::vector<std::string> hostiles = {"../x",  "a/b",          absolu.string(), "..", ".",
                                            "a\\\\b", "Proxies/../y", std::string(300, 'n')};
  std::string appels = "[";
  // appels starts as "[", of size 1, so the first call gets no separator and each later one gets
  // ", ".
  for (const std::string& nom : hostiles)
    appels += std::string(appels.size() > 1 ? ", " : "") + R"(["GetInfosToutProxies", {"ANomFichierCompletLocal": ")" +
              nom + R"("}])";
  appels += "]";
  const std::vector<std::string> lignes = Appeler(appels);
  // Must stop the test on a mismatch, since the loop below indexes lignes by the positions of
  // hostiles.
  ASSERT_EQ(lignes.size(), hostiles.size());
  // An accepted name would give no "faute", so value() returns the empty default and the prefix
  // check fails. Only the prefix is compared; what follows it is left open.
  for (size_t i = 0; i < hostiles.size(); ++i)
    EXPECT_TRUE(test::LireJsonSansExceptions(lignes[i])
                    .value("faute", "")
                    .starts_with("Chemin non autoris\xC3\xA9 : "))
        << hostiles[i] << ": " << lignes[i];
  EXPECT_FALSE(fs::exists(absolu));
  // Where "../x" would land if it were resolved from the "Proxies" folder.
  EXPECT_FALSE(fs::exists(Donnees() / "Journaux" / "x"));
  EXPECT_FALSE(fs::exists(Donnees() / "Journaux" / "y"));
  EXPECT_FALSE(fs::exists(DossierProxies() / "a"));
  EXPECT_FALSE(fs::exists(DossierProxies() / "a\\b"));
  EXPECT_FALSE(fs::exists(DossierProxies() / std::string(300, 'n')));
}

}  // namespace
}  // namespace ql::test_SWSurveillanceCastellan
