// The SOAP port GestionCertificats, served over HTTP on 127.0.0.1 and
// called by python3-zeep under a super administrator's session, over the
// controller's certificate settings store: each value is saved at once,
// read back from the settings file by xmllint.
#include "controller/soap/SWGestionCertificats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/parametres/PersistanceEmpreinteCertificats.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionCertificats {
namespace {

class SWGestionCertificats : public ::testing::Test {
 protected:
  SWGestionCertificats() {
    FServeur.Extensions.AjouterExtension(IPersistanceEmpreinteCertificats::IID,
                                         Creer<TPersistanceEmpreinteCertificats>(FFichier.Ouvrir()));
    FServeur.Demarrer(u"GestionCertificats", ISWGestionCertificats::IID);
  }
  std::vector<std::string> Appeler(const std::string& AAppels) {
    return FServeur.AppelerZeep(u"GestionCertificats", FServeur.SessionSuper, AAppels);
  }
  // The text of the element ANom of the saved node; "absent" without it
  // (or without a saved file).
  std::string Element(const std::string& ANom) {
    return FFichier.Octets().empty() || FFichier.LireXPath("count(//EmpreintesCertificats/" + ANom + ")") == "0"
               ? "absent"
               : FFichier.LireXPath("string(//EmpreintesCertificats/" + ANom + ")");
  }

  test::TFichierParametresDeTest FFichier;
  test::TPetitServiceSoapDeTest FServeur;
};

TEST_F(SWGestionCertificats, EachValueIsSavedAtOnceAndDefaultsLeaveTheNode) {
  const std::string succes = R"({"retour":null})";
  EXPECT_EQ(Appeler(R"([["AffecteEmpreinteSha1CertificatSignature", {"AEmpreinteSha1": "0aFf10"}],)"
                    R"( ["AffecteEmpreinteSha1CertificatChiffrement", {"AEmpreinteSha1": "ABCDEF0123"}],)"
                    R"( ["AffecterPeriodeRotationClesSymetriques", {"APeriode": 3600}],)"
                    R"( ["AffecterRechiffrementUrgenceProchainDemarrage", {"ARechiffrement": true}]])"),
            std::vector<std::string>(4, succes));
  EXPECT_EQ(Element("CertificatSignature"), "0AFF10");
  EXPECT_EQ(Element("CertificatChiffrement"), "ABCDEF0123");
  EXPECT_EQ(Element("PeriodeRotationClesSym"), "3600");
  EXPECT_EQ(Element("RechiffrementUrgence"), "true");

  // An empty thumbprint, the default period and no re-encryption are left
  // out of the node.
  EXPECT_EQ(Appeler(R"([["AffecteEmpreinteSha1CertificatSignature", {"AEmpreinteSha1": ""}],)"
                    R"( ["AffecterPeriodeRotationClesSymetriques", {"APeriode": 31536000}],)"
                    R"( ["AffecterRechiffrementUrgenceProchainDemarrage", {"ARechiffrement": false}]])"),
            std::vector<std::string>(3, succes));
  EXPECT_EQ(Element("CertificatSignature"), "absent");
  EXPECT_EQ(Element("PeriodeRotationClesSym"), "absent");
  EXPECT_EQ(Element("RechiffrementUrgence"), "absent");
  EXPECT_EQ(Element("CertificatChiffrement"), "ABCDEF0123");
  // No range check: a negative period is stored as given.
  EXPECT_EQ(Appeler(R"([["AffecterPeriodeRotationClesSymetriques", {"APeriode": -5}]])"),
            std::vector<std::string>{succes});
  EXPECT_EQ(Element("PeriodeRotationClesSym"), "-5");
}

TEST_F(SWGestionCertificats, AThumbprintThatIsNoHexadecimalTextChangesNothing) {
  EXPECT_EQ(Appeler(R"([["AffecteEmpreinteSha1CertificatChiffrement", {"AEmpreinteSha1": "ABCD"}]])"),
            std::vector<std::string>{R"({"retour":null})"});
  const std::string incorrecte = test::FauteZeep("Valeur h\xC3\xA9xad\xC3\xA9" "cimale incorrecte");
  EXPECT_EQ(Appeler(R"([["AffecteEmpreinteSha1CertificatChiffrement", {"AEmpreinteSha1": "zz"}],)"
                    R"( ["AffecteEmpreinteSha1CertificatChiffrement", {"AEmpreinteSha1": "ABC"}],)"
                    R"( ["AffecteEmpreinteSha1CertificatSignature", {"AEmpreinteSha1": "12 34"}]])"),
            std::vector<std::string>(3, incorrecte));
  EXPECT_EQ(Element("CertificatChiffrement"), "ABCD");
  EXPECT_EQ(Element("CertificatSignature"), "absent");
}

TEST_F(SWGestionCertificats, OnlyASuperAdministratorChangesTheCertificates) {
  EXPECT_EQ(FServeur.AppelerZeep(u"GestionCertificats", FServeur.SessionPotentiel,
                                 R"([["AffecteEmpreinteSha1CertificatSignature", {"AEmpreinteSha1": "0A"}]])"),
            std::vector<std::string>{test::FauteZeep("Droits insuffisants")});
  EXPECT_EQ(Element("CertificatSignature"), "absent");
}

}  // namespace
}  // namespace ql::test_SWGestionCertificats
