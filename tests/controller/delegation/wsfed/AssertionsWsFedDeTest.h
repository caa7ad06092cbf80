// Test helper: the signed SAML assertions of a WS-Federation provider, and
// the WS-Trust responses carrying them (tests/fixtures/saml/assertions_wsfed.sh),
// made once per test program in a temporary folder.
//
//   const TDocumentDOM assertion = test::TAssertionsWsFedDeTest::Instance().Document("s1_pmartin.xml");
#pragma once

#include <string>

#include "framework/configuration/XMLUtils.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test {

class TAssertionsWsFedDeTest {
 public:
  static const TAssertionsWsFedDeTest& Instance() {
    static const TAssertionsWsFedDeTest assertions;
    return assertions;
  }
  TDocumentDOM Document(const std::string& ANom) const {
    return TXMLUtils::ChargerDocument(Utf8VersString((FDossier.Chemin() / ANom).string()));
  }
  std::string Texte(const std::string& ANom) const { return ContenuFichier(FDossier.Chemin() / ANom); }

 private:
  TAssertionsWsFedDeTest() {
    static_cast<void>(SortieOutilSaml(
        "/bin/bash", {"bash", (DossierFixtures() / "saml" / "assertions_wsfed.sh").string(), FDossier.Chemin().string()}));
  }
  TDossierTemporaireTest FDossier;
};

}  // namespace ql::test
