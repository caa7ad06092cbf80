/*
 * Checks a store of reconnection tokens that recognises a token once, forgets it after a delay and
 * carries the remaining ones from one run to the next through a file. The store writes that file
 * when it is destroyed, and the next store reads and deletes it when it is built. The fixture's
 * folder and manual clock outlive the stores, so two stores built in turn act as two runs of the
 * program. Tests therefore end the first store, by a block or a temporary, before they look at the
 * file.
 */
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_MemorisationJetonReconnexionAutoDoubleAuth {
namespace {

namespace fs = std::filesystem;

using TMemorisation = TMemorisationJetonReconnexionAutoDoubleAuth;

class MemorisationJetonReconnexionAutoDoubleAuth : public ::testing::Test {
 protected:
  std::unique_ptr<TMemorisation> Nouvelle() {
    // The delay is given in seconds while the clock counts milliseconds: 60 here means 60000
    // ticks.
    return std::make_unique<TMemorisation>(60, Dossiers, Horloge);
  }
  fs::path Fichier() const { return Dossier.Chemin() / "JRDA.bin"; }
  void EcrireFichier(const std::string& AOctets) const {
    std::ofstream(Fichier(), std::ios::binary) << AOctets;
  }

  // Must stay declared before Dossiers, whose initializer calls Dossier.Chemin(); members are
  // initialized in declaration order.
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  TypeMotDePasseOffusque Jeton{u"{5D2C1A8E-jeton}"};
};

std::string Entier32(uint32_t AValeur) {
  std::string octets(4, '\0');
  // Copies the bytes in the machine's own order, so on a little-endian machine 1 becomes 01 00 00
  // 00.
  std::memcpy(octets.data(), &AValeur, 4);
  return octets;
}

// The length counts bytes and comes first: "ab" gives a 4-byte 2 followed by the two letters, 6
// bytes in all.
std::string Texte(const std::string& ATexte) { return Entier32(static_cast<uint32_t>(ATexte.size())) + ATexte; }

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, ATokenIsKnownOnceForItsUserAndStoredForm) {
  const auto jetons = Nouvelle();
  jetons->AjouterJeton(u"12", Jeton);
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"13", Jeton));
  // The same token obfuscated again has another stored form.
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"12", TypeMotDePasseOffusque(Jeton.GetValeur())));
  // Still true after the two refusals above, so a failed lookup doesn't use the token up; this
  // successful one does, as the next line shows.
  EXPECT_TRUE(jetons->EstUnJetonConnu(u"12", Jeton));
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"12", Jeton));
}

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, ATokenExpiresAfterTheDelay) {
  const auto jetons = Nouvelle();
  const TypeMotDePasseOffusque autre(u"autre");
  jetons->AjouterJeton(u"12", Jeton);
  Horloge->Maintenant += 2000;
  jetons->AjouterJeton(u"12", autre);
  // The clock is now 61000 ticks after the first addition and 59000 after the second, one on each
  // side of the 60000 limit.
  Horloge->Maintenant += 59000;
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"12", Jeton)) << "added 61 s before";
  EXPECT_TRUE(jetons->EstUnJetonConnu(u"12", autre)) << "added 59 s before";
}

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, SavedTokensAreKnownTheWholeDelayAfterTheNextStart) {
  const TypeMotDePasseOffusque expire(u"expire");
  {
    const auto jetons = Nouvelle();
    jetons->AjouterJeton(u"7", expire);
    Horloge->Maintenant += 59000;
    jetons->AjouterJeton(u"12", Jeton);
    jetons->AjouterJeton(u"13", Jeton);
    Horloge->Maintenant += 2000;
    // Adding a token writes nothing; the file appears when the store is destroyed at the end of
    // this block.
    EXPECT_FALSE(fs::exists(Fichier()));
  }
  ASSERT_TRUE(fs::exists(Fichier()));
  EXPECT_EQ(fs::status(Fichier()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The ticks of the next run start elsewhere.
  Horloge->Maintenant = 5000;
  const auto jetons = Nouvelle();
  EXPECT_FALSE(fs::exists(Fichier()));
  // The tokens were already 2000 ticks old at the stop, yet they last 60000 more from the reload.
  // The limit is inclusive: known at exactly 60000, unknown one tick later.
  Horloge->Maintenant += 60000;
  EXPECT_TRUE(jetons->EstUnJetonConnu(u"12", Jeton));
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"7", expire)) << "expired before the stop";
  Horloge->Maintenant += 1;
  EXPECT_FALSE(jetons->EstUnJetonConnu(u"13", Jeton));
}

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, TheFileHoldsTheCountAndTheObfuscatedKeysOnly) {
  // The temporary store is destroyed at the end of this statement, so the file is complete before
  // the next line reads it.
  Nouvelle()->AjouterJeton(u"12", Jeton);
  const std::string octets = test::ContenuFichier(Fichier());
  const std::string cle = StringVersUtf8(u"12-" + Jeton.GetValeurHexa());
  EXPECT_EQ(octets.find(cle), std::string::npos);
  EXPECT_EQ(octets.find(StringVersUtf8(Jeton.GetValeurHexa())), std::string::npos);
  ASSERT_GE(octets.size(), 8u);
  uint32_t nombre = 0;
  uint32_t longueur = 0;
  std::memcpy(&nombre, octets.data(), 4);
  std::memcpy(&longueur, octets.data() + 4, 4);
  EXPECT_EQ(nombre, 1u);
  ASSERT_EQ(octets.size(), 8u + longueur);
  const std::string hexa = octets.substr(8);
  EXPECT_EQ(hexa.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hexa;
  EXPECT_EQ(StringVersUtf8(TypeMotDePasseOffusque::CreateHexa(Utf8VersString(hexa)).GetValeur()), cle);
}

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, ADamagedFileIsIgnoredAndDeleted) {
  const std::string cle = StringVersUtf8(TypeMotDePasseOffusque(u"12-" + Jeton.GetValeurHexa()).GetValeurHexa());
  const std::string sain = Entier32(1) + Texte(cle);
  const struct {
    const char* Nom;
    std::string Octets;
  } cas[] = {
      {"truncated", sain.substr(0, sain.size() - 3)},
      {"count larger than its bytes", Entier32(0x7FFFFFFF) + Texte(cle)},
      {"negative count", Entier32(0xFFFFFFFF) + Texte(cle)},
      {"key length larger than its bytes", Entier32(1) + Entier32(0x7FFFFFF0) + cle},
      {"bytes after the keys", sain + "x"},
      {"no hexadecimal form", Entier32(1) + Texte("12-pas de l'hexadecimal")},
      {"garbage", std::string("\x93\x11\xfe\x00\x42\x42\x42\x42\x00\x01", 10)},
      {"empty", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EcrireFichier(c.Octets);
    const auto jetons = Nouvelle();
    EXPECT_FALSE(fs::exists(Fichier()));
    // Several cases, such as the extra byte at the end, contain the whole valid key, so this shows
    // that a damaged file is refused as a whole and not read up to the damage.
    EXPECT_FALSE(jetons->EstUnJetonConnu(u"12", Jeton));
  }
  // The same file whole is read.
  EcrireFichier(sain);
  // Shows that the refusals above come from the damage and not from a key the test built wrongly.
  EXPECT_TRUE(Nouvelle()->EstUnJetonConnu(u"12", Jeton));
}

TEST_F(MemorisationJetonReconnexionAutoDoubleAuth, NothingIsWrittenWhenNoTokenRemains) {
  {
    const auto jetons = Nouvelle();
    jetons->AjouterJeton(u"12", Jeton);
    // Using the only token empties the store, so its destructor has nothing to write.
    EXPECT_TRUE(jetons->EstUnJetonConnu(u"12", Jeton));
  }
  EXPECT_FALSE(fs::exists(Fichier()));
  // Without a folder service the store keeps its tokens in memory only.
  TMemorisation seule(60, nullptr, Horloge);
  seule.AjouterJeton(u"12", Jeton);
  EXPECT_TRUE(seule.EstUnJetonConnu(u"12", Jeton));
  EXPECT_TRUE(seule.CheminFichier().empty());
}

}  // namespace
}  // namespace ql::test_MemorisationJetonReconnexionAutoDoubleAuth
