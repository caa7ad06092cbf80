// Test helper: the signed SAML assertions of a WS-Federation provider, and
// the WS-Trust responses carrying them (tests/fixtures/saml/assertions_wsfed.sh),
// made once per test program in a temporary folder.
//
//   const TDocumentDOM assertion = test::TAssertionsWsFedDeTest::Instance().Document("s1_pmartin.xml");
//
// Also one response made when asked, valid at the time of a login:
//
//   const std::string jeton = test::ReponseWsFedSignee(1, "pmartin@ecole.example|Martin|Paul||urn:realm", "_a1",
//                                                      debut, fin);
#pragma once

#include <cstdint>
#include <string>

#include "framework/configuration/XMLUtils.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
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

// The WS-Trust response of one assertion of SAML AVersion (1: 1.1, 2:
// 2.0) with AClaims ("upn|surname|givenname|group;group|audience", as the
// script's table), the identifier AId and the validity [ADebut, AFin[
// (timestamps as GetHorodatageUtcMs gives), signed by xmlsec1 with the
// provider's key (or ACle of tests/fixtures/signature_xml).
inline std::string ReponseWsFedSignee(int AVersion, const std::string& AClaims, const std::string& AId, int64_t ADebut,
                                      int64_t AFin, const std::string& ACle = "fournisseur") {
  const TDossierTemporaireTest dossier;
  const std::string fichier = "s" + std::to_string(AVersion) + "_jeton.xml";
  static_cast<void>(SortieOutilSaml(
      "/bin/bash", {"bash", (DossierFixtures() / "saml" / "assertions_wsfed.sh").string(), dossier.Chemin().string(),
                    "--reponse", fichier, AClaims, AId, StringVersUtf8(HorodatageUtcMsEnIso8601(ADebut)),
                    StringVersUtf8(HorodatageUtcMsEnIso8601(AFin)), ACle}));
  return ContenuFichier(dossier.Chemin() / ("wstrust_" + fichier));
}

}  // namespace ql::test
