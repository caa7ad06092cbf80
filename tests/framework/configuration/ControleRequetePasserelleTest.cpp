/*
 * Checks the gateway request checksum against the digest that the openssl program computes for the
 * same bytes, so the expected values do not come from the code under test. Each case is joined
 * into UTF-8 text, written to a temporary file and hashed by a child process, then compared in
 * upper case. A second test follows the secret from its fallback value to one saved in a parameter
 * file and read back.
 */
#include "framework/configuration/ControleRequetePasserelle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ControleRequetePasserelle {
namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";

// The digest "openssl dgst -sha256" gives of AOctets, as it writes it
// (lower-case hexadecimal).
std::string Sha256SelonOpenssl(const TDossierTemporaireTest& ADossier, const std::string& AOctets) {
  // The same file name serves each case; opening it with trunc drops the bytes of the case before.
  const std::string fichier = (ADossier.Chemin() / "octets").string();
  // The stream is a temporary, closed at the end of this statement. A named stream could still
  // hold unflushed bytes when openssl reads the file.
  std::ofstream(fichier, std::ios::binary | std::ios::trunc) << AOctets;
  platform::TProcessusEnfant openssl(kOpenssl, {kOpenssl, "dgst", "-sha256", "-r", fichier});
  const std::optional<std::string> ligne = openssl.LireLigne();
  EXPECT_EQ(openssl.Attendre(), 0);
  // With -r the line starts with the digest, followed by a space and the file name. If openssl
  // printed nothing, the empty result cannot equal a checksum of 64 characters.
  return ligne ? ligne->substr(0, ligne->find(' ')) : std::string();
}

std::string EnMajuscules(std::string ATexte) {
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
  for (char& c : ATexte) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ATexte;
}

TEST(ControleRequetePasserelle, EgalAuSha256DOpensslDesOctetsUtf8) {
  ASSERT_TRUE(platform::CheminExiste(kOpenssl)) << "scripts/installer-dependances.sh installs openssl";
  const TDossierTemporaireTest dossier;
  const struct {
    const char16_t* Url;
    const char16_t* Parametre;
    const char16_t* Secret;
  } cas[] = {
      {u"https://console.example/retour?etat=1", u"jeton-42", u"secret"},
      {u"", u"", u""},
      {u"https://hôte.example/été", u"paramètre|avec|barres", kSecretPasserelleParDefaut},
  };
  for (const auto& c : cas) {
    // One bar separates the first two parts and none precedes the secret: the first case ends in
    // "|jeton-42secret". Bars inside a parameter are not escaped.
    const std::string octets =
        StringVersUtf8(String(c.Url) + u"|" + String(c.Parametre) + String(c.Secret));
    const String controle = ControleRequetePasserelle(c.Url, c.Parametre, c.Secret);
    // SHA-256 gives 32 bytes, each written as two hexadecimal digits.
    EXPECT_EQ(controle.size(), 64u);
    EXPECT_EQ(StringVersUtf8(controle), EnMajuscules(Sha256SelonOpenssl(dossier, octets))) << StringVersUtf8(c.Url);
  }
}

TEST(ControleRequetePasserelle, SecretDesParametresSinonValeurPartageeParDefaut) {
  const TDossierTemporaireTest dossier;
  const String fichier = Utf8VersString((dossier.Chemin() / "console.xcfg").string());
  auto parametres = Creer<TPersistanceParametresApplicatif>(fichier, nullptr, u"1.0");
  EXPECT_EQ(SecretPasserelleNavigateur(*parametres), kSecretPasserelleParDefaut);

  const TNoeudDOM noeud = parametres->AjouterNoeud(kNoeudPasserelleNavigateur, 1, false);
  EXPECT_EQ(SecretPasserelleNavigateur(*parametres), kSecretPasserelleParDefaut);  // no attribute
  TXMLUtils::AffecterAttribut(noeud, kAttributSecretPasserelle, u"");
  EXPECT_EQ(SecretPasserelleNavigateur(*parametres), kSecretPasserelleParDefaut);
  TXMLUtils::AffecterAttribut(noeud, kAttributSecretPasserelle, u"autre secret");
  ASSERT_TRUE(parametres->EcrireFichier());

  // A second object on the same path shows that the secret went through the file, not just through
  // the tree in memory.
  auto relus = Creer<TPersistanceParametresApplicatif>(fichier, nullptr, u"1.0");
  EXPECT_EQ(SecretPasserelleNavigateur(*relus), u"autre secret");
}

}  // namespace
}  // namespace ql::test_ControleRequetePasserelle
