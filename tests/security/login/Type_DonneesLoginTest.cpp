#include "security/login/Type_DonneesLogin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_Type_DonneesLogin {
namespace {

constexpr TGUID kIdDelegation = QL_GUID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
// The GUID's in-memory layout: first three groups little-endian.
const std::vector<uint8_t> kOctetsId = {0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0,
                                        0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF};

// The same GUID in network order, as the CAS clients send it.
const std::vector<uint8_t> kOctetsIdReseau = {0x6F, 0x96, 0x19, 0xFF, 0x8B, 0x86, 0xD0, 0x11,
                                              0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF};

TEST(TypeDataLoginCas, CreateTakesTheGuidThenTheTicketBytesAsTheyAre) {
  TypeDataLoginCas seul = TypeDataLoginCas::Create(kOctetsIdReseau);
  EXPECT_EQ(seul.IdParametresDelegation, kIdDelegation);
  EXPECT_TRUE(seul.TicketCas.ValeurOffusquee.empty());
  std::vector<uint8_t> avecTicket = kOctetsIdReseau;
  avecTicket.insert(avecTicket.end(), {0x53, 0x54});
  EXPECT_EQ(TypeDataLoginCas::Create(avecTicket).TicketCas.ValeurOffusquee, (std::vector<uint8_t>{0x53, 0x54}));
  // The in-memory layout names another GUID.
  EXPECT_NE(TypeDataLoginCas::Create(kOctetsId).IdParametresDelegation, kIdDelegation);

  std::vector<uint8_t> octets = kOctetsId;
  octets.insert(octets.end(), {0x01, 0x02, 0x03});
  const TypeDataLoginWsFed wsfed = TypeDataLoginWsFed::Create(octets);
  EXPECT_EQ(wsfed.IdParametresDelegation, kIdDelegation);
  EXPECT_EQ(wsfed.JetonSaml.ValeurOffusquee, (std::vector<uint8_t>{0x01, 0x02, 0x03}));
  EXPECT_TRUE(wsfed.JetonSaml.ModeComparaison.EstVide());
}

// Fewer than 16 bytes, or a ticket past the bound, are refused; the short
// spans end where the data ends, so ASan shows any read beyond them.
TEST(TypeDataLoginCas, CreateRefusesShortDataAndAnOversizedTicket) {
  for (size_t taille : {size_t{0}, size_t{1}, size_t{15}}) {
    const std::vector<uint8_t> courts(kOctetsId.begin(), kOctetsId.begin() + static_cast<ptrdiff_t>(taille));
    EXPECT_THROW(static_cast<void>(TypeDataLoginCas::Create(courts)), EArgumentOutOfRangeException) << taille;
    EXPECT_THROW(static_cast<void>(TypeDataLoginWsFed::Create(courts)), EArgumentOutOfRangeException) << taille;
  }
  std::vector<uint8_t> long_(16 + kTailleMaxJetonDataLogin, 0x41);
  EXPECT_EQ(TypeDataLoginCas::Create(long_).TicketCas.ValeurOffusquee.size(), kTailleMaxJetonDataLogin);
  long_.push_back(0x41);
  EXPECT_THROW(static_cast<void>(TypeDataLoginCas::Create(long_)), EArgumentOutOfRangeException);
}

// The cases the independent writer prints, by name.
std::map<std::string, std::vector<uint8_t>> CasEcritsParPython() {
  platform::TProcessusEnfant python("/usr/bin/python3",
                                    {"python3", (DossierFixtures() / "data_login_saml.py").string()});
  std::map<std::string, std::vector<uint8_t>> cas;
  while (const auto ligne = python.LireLigne()) {
    const size_t espace = ligne->find(' ');
    if (espace == std::string::npos) continue;
    cas[ligne->substr(0, espace)] = HexaEnTableauOctets(Utf8VersString(ligne->substr(espace + 1)));
  }
  EXPECT_EQ(python.Attendre(), 0);
  return cas;
}

TEST(TypeDataLoginSaml, CreateReadsTheBytesAnIndependentWriterWritesAndRefusesBrokenOnes) {
  auto cas = CasEcritsParPython();
  ASSERT_EQ(cas.size(), 5U);
  const TypeDataLoginSaml saml = TypeDataLoginSaml::Create(cas["valide"]);
  EXPECT_EQ(saml.IdParametresDelegation, kIdDelegation);
  EXPECT_EQ(saml.Reponse, u"<samlp:Response ID=\"été\"/>");
  EXPECT_EQ(saml.Signature, u"c2lnbmF0dXJl");
  EXPECT_EQ(saml.SigAlg, u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");

  EXPECT_THROW(static_cast<void>(TypeDataLoginSaml::Create(cas["identifiant_court"])), EArgumentException);
  for (const char* nom : {"longueur_au_dela", "tronque", "octets_en_trop"})
    EXPECT_THROW(static_cast<void>(TypeDataLoginSaml::Create(cas[nom])), EReadError) << nom;
  EXPECT_THROW(static_cast<void>(TypeDataLoginSaml::Create({})), EReadError);
}

TEST(TypeDonneesClientLogin, CreateSetsTheTradeFromTheProductAndZeroUsers) {
  const struct {
    uint8_t Produit;
    TypeGenreClientMetier Attendu;
  } cas[] = {{3, GCM_VIESCOLAIRE}, {11, GCM_VIESCOLAIRE}, {0, GCM_ZTB}, {4, GCM_ZTB}, {2, GCM_ZTB}};
  for (const auto& c : cas) {
    const TypeDonneesClientLogin d = TypeDonneesClientLogin::Create(
        u"canal", kIdDelegation, TGUID{}, KAP_Client, static_cast<TypeProduitQuorlane>(c.Produit), u"{service}",
        ML_VieScolaire, ML_ServiceAuto, GBD_BaseArchive, u"base", 42);
    EXPECT_EQ(d.GenreClientMetier, c.Attendu) << int{c.Produit};
    EXPECT_EQ(d.NomCanal, u"canal");
    EXPECT_EQ(d.IdPasserelle, kIdDelegation);
    EXPECT_EQ(d.GenreClient, KAP_Client);
    EXPECT_EQ(d.GUIDService, u"{service}");
    EXPECT_EQ(d.ModeDeLogin, ML_VieScolaire);
    EXPECT_EQ(d.MethodeDeLogin, ML_ServiceAuto);
    EXPECT_EQ(d.GenreBaseDemandee, GBD_BaseArchive);
    EXPECT_EQ(d.IdentifiantBase, u"base");
    EXPECT_EQ(d.IdentServeurDonnees, 42U);
    EXPECT_EQ(d.IdentUtilisateur, 0U);
    EXPECT_EQ(d.IdentUtilisateurAnneePublication, 0U);
    EXPECT_EQ(d.GenreUtilisateur, 0);
    EXPECT_EQ(d.IdChiffreurDefiAuth, 0U);
    EXPECT_FALSE(d.Authentifie);
  }
}

}  // namespace
}  // namespace ql::test_Type_DonneesLogin
