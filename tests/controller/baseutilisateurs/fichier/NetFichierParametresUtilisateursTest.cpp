/*
 * Checks how the parameters section of a user base file is read in the versions that still carry
 * it, and that it is written back empty. TOctetsParametres builds the expected bytes by chained
 * calls, and LireParametres runs them through a fresh base set to the wanted version and returns
 * how far the stream advanced. That position is the main evidence, since a layout that fits the
 * version consumes its section exactly. The later tests look at the file layer attached to a base,
 * then load, rewrite, alter and reload a whole file.
 */
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"

namespace ql::test_NetFichierParametresUtilisateurs {
namespace {

using tests::TFichierProfilsDeTest;
using tests::TInstanciateurBaseUTIFichierDeTest;
using tests::TOctetsFichierUTI;

// Bytes of a parameters section laid out by hand: texts as a 32-bit byte
// count and their UTF-8 bytes, Integers and Cardinals on 4 bytes
// little-endian, Booleans on one byte.
struct TOctetsParametres {
  TOctetsFichierUTI Octets;
  TOctetsParametres& Texte(const std::string& ATexte) {
    // The count is in bytes, not characters, so an accented letter would count for two. "PSM"
    // gives 03 00 00 00 50 53 4D, seven bytes.
    Entier(static_cast<int32_t>(ATexte.size()));
    Octets.insert(Octets.end(), ATexte.begin(), ATexte.end());
    return *this;
  }
  // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF, the same bytes as
  // Cardinal(0xFFFFFFFFu).
  TOctetsParametres& Entier(int32_t AValeur) { return Cardinal(static_cast<uint32_t>(AValeur)); }
  TOctetsParametres& Cardinal(uint32_t AValeur) {
    for (int i = 0; i < 4; ++i) Octets.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
    return *this;
  }
  TOctetsParametres& Booleen(bool AValeur) {
    Octets.push_back(AValeur ? 1 : 0);
    return *this;
  }
};

// Reads AOctets as the parameters section of a file of version AVersion;
// the number of bytes read.
int64_t LireParametres(const std::vector<uint32_t>& AVersion, const TOctetsFichierUTI& AOctets) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  // The version has to be set before the read, because it decides which fields LireParametres
  // expects.
  base->SetVersionDonnees(TypeVersion::Create(AVersion), true);
  TBytesStream flux(AOctets);
  const IPtr<IFormatter> formateur = CreerFormateurBinaire(flux, nullptr);
  formateur->SetEncodage(TEncoding::UTF8());
  tests::FichierProfils(*base).LireParametres(*formateur);
  return flux.GetPosition();
}

TEST(NetFichierParametresUtilisateurs, TheObsoleteParametersAreReadInTheLayoutOfTheirVersion) {
  struct TCas {
    std::vector<uint32_t> Version;
    TOctetsParametres Section;
  };
  // The lengths grow with the version: 15 bytes for 6.0.0, 20 for 6.0.1, 25 for 8.0.0, 28 for
  // 8.0.5 and 29 for 8.0.7. Between 8.0.0 and 8.0.5 the order changes too: the second Boolean goes
  // and an Integer comes in before the first one. The spellings "psm" and "Psm" show that the case
  // of the item name does not matter.
  const TCas cas[] = {
      {{6, 0, 0, 0}, TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3)},
      {{6, 0, 1, 0}, TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3).Entier(5).Booleen(true)},
      {{7, 0, 1, 0}, TOctetsParametres().Texte("psm").Entier(-1).Cardinal(0xFFFFFFFFu).Entier(5).Booleen(false)},
      {{8, 0, 0, 0},
       TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3).Entier(5).Booleen(true).Booleen(false).Cardinal(9)},
      {{8, 0, 5, 0},
       TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3).Entier(5).Entier(0).Booleen(true).Cardinal(2)},
      {{8, 0, 7, 0},
       TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3).Entier(5).Entier(0).Booleen(true).Cardinal(2).Booleen(
           true)},
      {{9, 0, 0, 0},
       TOctetsParametres().Texte("Psm").Entier(1).Cardinal(2).Entier(3).Entier(4).Booleen(false).Cardinal(6).Booleen(
           false)},
      // From version 10 on the section is empty and nothing is read.
      {{10, 0, 0, 1}, TOctetsParametres()},
      {{10, 0, 0, 1}, TOctetsParametres().Texte("PSM")},
  };
  for (const TCas& c : cas) {
    const TOctetsFichierUTI& octets = c.Section.Octets;
    // For version 10 the expected position is 0 even when the section holds the seven bytes of
    // "PSM", which proves that they are left unread.
    const int64_t attendu = c.Version[0] >= 10 ? 0 : static_cast<int64_t>(octets.size());
    EXPECT_EQ(LireParametres(c.Version, octets), attendu) << StringVersUtf8(TypeVersion::Create(c.Version).EnChaine());
    // One byte short: the layout of the version does not fit.
    if (attendu > 0) {
      // Cutting the last byte leaves the final field incomplete, for example 14 bytes where 6.0.0
      // needs 15. The test on attendu also keeps end() - 1 away from an empty vector.
      const TOctetsFichierUTI court(octets.begin(), octets.end() - 1);
      EXPECT_ANY_THROW(LireParametres(c.Version, court)) << StringVersUtf8(TypeVersion::Create(c.Version).EnChaine());
    }
  }
}

TEST(NetFichierParametresUtilisateurs, AnotherItemNameIsRefused) {
  for (const char* nom : {"PSX", "", "PSMM", "PARAM"}) {
    // These 15 bytes are fewer than the 28 that 8.0.5 reads, so getting the name's message rather
    // than an end of stream shows that the name is checked first. "PSMM" shows that a matching
    // beginning is not enough.
    const TOctetsParametres section = TOctetsParametres().Texte(nom).Entier(12).Cardinal(3);
    EXPECT_EQ(MessageLeve<EExceptionLectureFichier>([&] { LireParametres({8, 0, 5, 0}, section.Octets); }),
              u"Nom de paramètres de base incorrect (décalage ?)")
        << nom;
  }
}

TEST(NetFichierParametresUtilisateurs, TheFileLayerNamesItsFilesProfils) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  EXPECT_EQ(tests::FichierProfils(*base).GetExtension(), u".profils");
  EXPECT_EQ(&tests::FichierProfils(*base).GetNetBase(), base.Get());
  EXPECT_EQ(String(kExtensionCopieFichierProfils), u".xprofils");
}

TEST(NetFichierParametresUtilisateurs, TheControllersBaseHasTheProfilesFileLayerTheConsolesNone) {
  const IPtr<TInstanciateurBaseUTIKXControleur> controleur =
      Creer<TInstanciateurBaseUTIKXControleur>(nullptr, nullptr, nullptr, TypeCollaborateursBaseUTIControleur{});
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  controleur->InstancierBase(0, base, netBase);
  // The cast gives null for a file layer of another class, hence the ASSERT before the pointer is
  // used.
  auto* fichier = dynamic_cast<TNetFichierParametresUtilisateurs*>(netBase->GetFichier().Get());
  ASSERT_NE(fichier, nullptr);
  EXPECT_EQ(&fichier->GetNetBase(), netBase.Get());
  EXPECT_EQ(fichier->GetExtension(), u".profils");

  const IPtr<TInstanciateurBaseUTIKXClient> console = Creer<TInstanciateurBaseUTIKXClient>(
      nullptr, nullptr, nullptr, nullptr, 2, 2, nullptr, 1024, TCallbackCreationBaseUTI());
  // netBase is replaced here, so the checks on fichier, a raw pointer obtained from the previous
  // base, have to come before this call.
  console->InstancierBase(0, base, netBase);
  EXPECT_FALSE(netBase->GetFichier());
}

// A file of 8.0.5 whose parameters section holds the obsolete item ("PSM",
// 12, 3, 5, 0, true, 2, written by the independent writer) loads; written
// back, it is 10.0.0.1 with an empty parameters section.
TEST(NetFichierParametresUtilisateurs, AnEightFileWithItsParametersLoadsAndIsWrittenBackWithAnEmptySection) {
  TFichierProfilsDeTest fichier;
  ASSERT_TRUE(test::EcrireFichierProfilsIndependant("8.0.5", fichier.Chemin));
  TOctetsFichierUTI octets = fichier.Lire();
  // taille is the position of the section's 32-bit size; the section itself starts four bytes
  // further, at taille + 4.
  const size_t taille = tests::PositionTailleParametresUTI(octets);
  const TOctetsParametres psm =
      TOctetsParametres().Texte("PSM").Entier(12).Cardinal(3).Entier(5).Entier(0).Booleen(true).Cardinal(2);
  // The item takes 7 + 4 + 4 + 4 + 4 + 1 + 4 = 28 bytes. This check pins the independent writer's
  // output before the loader is judged on it.
  ASSERT_EQ(tests::LireEntier32UTI(octets, taille), psm.Octets.size());
  ASSERT_TRUE(std::equal(psm.Octets.begin(), psm.Octets.end(), octets.begin() + static_cast<std::ptrdiff_t>(taille + 4)));

  const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  static_cast<void>(fichier.Ouvrir(*lue));
  ASSERT_TRUE(lue->EstChargee());
  EXPECT_EQ(lue->GetVersionFichierLu().Numeros, (std::vector<uint32_t>{8, 0, 5, 0}));

  static_cast<void>(tests::FichierProfils(*lue).EcrireBase(nullptr, 0, 0, 0, false));
  const TOctetsFichierUTI reecrits = fichier.Lire();
  EXPECT_EQ(tests::LireEntier32UTI(reecrits, tests::PositionTailleParametresUTI(reecrits)), 0u);
  // The four version numbers are 32-bit integers that begin 4 bytes after
  // kPositionVersionEnteteUTI, so the last one is read at an offset of 16.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(tests::LireEntier32UTI(reecrits, tests::kPositionVersionEnteteUTI + 4 + 4 * i),
              (std::vector<uint32_t>{10, 0, 0, 1})[i]);

  // The same item with a wrong name stops the load with the item's message.
  octets[taille + 4 + 4] = 'X';
  // octets still holds the 8.0.5 file read before the rewrite. The changed byte lies past the
  // section size and the text count, four bytes each, so "PSM" becomes "XSM" and the lengths stay
  // right.
  fichier.Ecrire(octets);
  const IPtr<TNetBaseUTI> refusee = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  const String message = fichier.EchecOuverture(*refusee);
  EXPECT_NE(message.find(u"Nom de paramètres de base incorrect (décalage ?)"), String::npos) << StringVersUtf8(message);
}

}  // namespace
}  // namespace ql::test_NetFichierParametresUtilisateurs
