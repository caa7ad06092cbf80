/*
 * Drives a TRegistre over two file-backed stores, one for the machine and one for the user, and
 * checks what its reads and writes leave behind. A failed access raises no exception here: it sets
 * the flag read by WasError and a message naming the step, and a failed read answers empty text.
 * LireClef goes to the machine store, while LireUserClef, EcrireUserClef and the application
 * values go to the user store. The tests also open TMagasinRegistre on the same folders, to seed
 * values and to look at stored bytes without passing through TRegistre.
 */
#include "framework/application/ObjRegistre.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/application/DossiersApplication.h"
#include "framework/application/Type_Version.h"
#include "platform/systeme/MagasinRegistre.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ObjRegistre {
namespace {

using platform::TMagasinRegistre;
using platform::TValeurRegistre;

class ObjRegistre : public ::testing::Test {
 protected:
  // Creates the key in the machine store alone, so that one path serves for two failures: a
  // missing value on the machine side and a missing key on the user side.
  ObjRegistre() { FMachine.CreerClef("Software\\Test"); }

  // Declared first because the members below build their paths from it, and members are
  // initialised in declaration order.
  TDossierTemporaireTest FDossier;
  TMagasinRegistre FMachine{(FDossier.Chemin() / "machine").string()};
  TMagasinRegistre FUtilisateur{(FDossier.Chemin() / "utilisateur").string()};
  // Opened on the same two folders as the stores above, so a value written through FMachine is
  // seen by FRegistre.
  TRegistre FRegistre{Utf8VersString((FDossier.Chemin() / "machine").string()),
                      Utf8VersString((FDossier.Chemin() / "utilisateur").string())};
};

TEST_F(ObjRegistre, ValeurOuClefAbsenteLeveLeDrapeauEtRepondVide) {
  // The key exists but not the value, hence the message about the value; the absent path fails one
  // step earlier, when the key is opened.
  EXPECT_EQ(FRegistre.LireClef(u"\\Software\\Test", u"x"), u"");
  EXPECT_TRUE(FRegistre.WasError());
  EXPECT_EQ(FRegistre.ErrorMessage(), u"Key \"x\" not found in path \"\\Software\\Test\"");
  EXPECT_EQ(FRegistre.LireClef(u"\\Software\\Absente", u"x"), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"\\Software\\Absente\"");
  // The user store has no file yet.
  EXPECT_EQ(FRegistre.LireUserClef(u"\\Software\\Test", u"x"), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"\\Software\\Test\"");
}

// Whatever its type, a value reads as UTF-16 up to its first zero pair; data
// beyond 16383 bytes fails as a missing value.
TEST_F(ObjRegistre, ValeurLueCommeTexteUtf16JusquAuPremierZero) {
  // With the 'b' this makes 16383 bytes, the largest size a read takes: 8191 pairs reading as
  // U+6161, then a lone last byte that is completed by a zero high byte and reads as "b".
  std::vector<uint8_t> limite(16382, 'a');
  limite.push_back('b');
  std::vector<uint8_t> tropLongue(16384, 'a');
  // Pairs are taken low byte first: 42 00 41 00 reads as BA, and 00 41 as the one character
  // U+4100, so a single zero byte does not end the text. In 00 00 41 00 the first pair is already
  // zero and the result is empty.
  const std::vector<uint8_t> dwordBA = {0x42, 0, 0x41, 0}, dwordPremierNul = {0, 0x41, 0, 0}, dwordZero = {0, 0, 0x41, 0},
                             binaire = {'H', 0, 'i', 0, 0, 0, '!', 0}, binaireImpair = {'H', 0, 'i'},
                             texteNulFinal = {0xC9, 0, 't', 0, 0xE9, 0, 0, 0}, vide;
  // The values are written by the loop from type and bytes: g++ 12 warns
  // wrongly (-Wmaybe-uninitialized) on a table of records holding vectors.
  const struct {
    const char* Cas;
    uint32_t Type;
    const std::vector<uint8_t>* Octets;
    String Attendu;
    bool Echec;
  } cas[] = {
      {"REG_DWORD", platform::REG_DWORD, &dwordBA, u"BA", false},
      {"REG_DWORD premier octet nul", platform::REG_DWORD, &dwordPremierNul, u"\u4100", false},
      {"REG_DWORD zero", platform::REG_DWORD, &dwordZero, u"", false},
      {"REG_BINARY", platform::REG_BINARY, &binaire, u"Hi", false},
      {"REG_BINARY impair", platform::REG_BINARY, &binaireImpair, u"Hi", false},
      {"REG_SZ avec nul final", platform::REG_SZ, &texteNulFinal, u"Été", false},
      {"vide", platform::REG_SZ, &vide, u"", false},
      {"16383 octets", platform::REG_BINARY, &limite, String(8191, u'\u6161') + u"b", false},
      {"16384 octets", platform::REG_BINARY, &tropLongue, u"", true},
  };
  for (const auto& c : cas) {
    TValeurRegistre valeur;
    valeur.Type = c.Type;
    valeur.Donnees = *c.Octets;
    FMachine.EcrireValeur("Software\\Test", "V", valeur);
    // Written as V under Software\Test and read as v under \SOFTWARE\test: the lookup ignores case
    // and accepts the leading backslash.
    EXPECT_EQ(FRegistre.LireClef(u"\\SOFTWARE\\test", u"v"), c.Attendu) << c.Cas;
    EXPECT_EQ(FRegistre.WasError(), c.Echec) << c.Cas;
  }
  // The message repeats the path and name as the caller spelled them, not as they are stored.
  EXPECT_EQ(FRegistre.ErrorMessage(), u"Key \"v\" not found in path \"\\SOFTWARE\\test\"");
}

TEST_F(ObjRegistre, EcritureUtilisateurEnRegSzSansNulFinal) {
  FRegistre.EcrireUserClef(u"\\Software\\Quorlane\\Support", u"Expediteur", u"Été ✓");
  EXPECT_FALSE(FRegistre.WasError());
  EXPECT_EQ(FRegistre.LireUserClef(u"\\software\\QUORLANE\\support", u"EXPEDITEUR"), u"Été ✓");
  // Read through the store to see the type and bytes before TRegistre converts them.
  const TValeurRegistre ecrite = FUtilisateur.LireValeur("Software\\Quorlane\\Support", "Expediteur");
  EXPECT_EQ(ecrite.Type, platform::REG_SZ);
  // Five characters give ten bytes, low byte first: the check mark U+2713 is stored as 13 27, and
  // no zero pair follows it.
  EXPECT_EQ(ecrite.Donnees, (std::vector<uint8_t>{0xC9, 0, 't', 0, 0xE9, 0, ' ', 0, 0x13, 0x27}));
  // An empty value is a REG_SZ of zero bytes.
  FRegistre.EcrireUserClef(u"\\Software\\Quorlane\\Support", u"Vide", u"");
  EXPECT_FALSE(FRegistre.WasError());
  const TValeurRegistre vide = FUtilisateur.LireValeur("Software\\Quorlane\\Support", "Vide");
  EXPECT_EQ(vide.Type, platform::REG_SZ);
  // An empty value and a missing one both read as empty text; the stored type and a clear WasError
  // tell them apart.
  EXPECT_TRUE(vide.Donnees.empty());
  EXPECT_EQ(FRegistre.LireUserClef(u"\\Software\\Quorlane\\Support", u"Vide"), u"");
  EXPECT_FALSE(FRegistre.WasError());
}

TEST_F(ObjRegistre, SuccesApresEchecEffaceLeDrapeauEtGardeLeMessage) {
  FRegistre.LireClef(u"\\Software\\Absente", u"x");
  ASSERT_TRUE(FRegistre.WasError());
  // The user store has no such key yet; the write creates it, so no prior step is needed.
  FRegistre.EcrireUserClef(u"\\Software\\Test", u"x", u"1");
  EXPECT_FALSE(FRegistre.WasError());
  // A success clears the flag but keeps the last message, so ErrorMessage describes the latest
  // call only when WasError is true.
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"\\Software\\Absente\"");
  EXPECT_EQ(FRegistre.LireUserClef(u"\\Software\\Test", u"x"), u"1");
  EXPECT_FALSE(FRegistre.WasError());
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"\\Software\\Absente\"");
}

// A path, name or value over 16384 characters fails with the message of its
// step, naming it whole; nothing is cut and written.
TEST_F(ObjRegistre, TextesDePlusDe16384CaracteresRefusesSansCoupure) {
  const String limite(16384, u'a');
  const String trop(16385, u'a');
  // Seeded for the end of the test: the refused write of an overlong text to this same value must
  // leave it as it was.
  FRegistre.EcrireUserClef(u"K", u"V", u"avant");
  FRegistre.EcrireUserClef(limite, limite, limite);
  EXPECT_FALSE(FRegistre.WasError());
  // Two bytes per character and no final zero: 16384 characters are stored as 32768 bytes.
  EXPECT_EQ(FUtilisateur.LireValeur(StringVersUtf8(limite), StringVersUtf8(limite)).Donnees.size(), 2u * 16384);
  // Written at the limit, read back beyond the 16383 bytes a read takes.
  EXPECT_EQ(FRegistre.LireUserClef(limite, limite), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"Key \"" + limite + u"\" not found in path \"" + limite + u"\"");

  // One overlong text at a time ties the limit to its step: the path stops at key creation, the
  // name and the value at RegSetValueEx. On reading, the path stops at OpenKey and the name counts
  // as a value not found.
  FRegistre.EcrireUserClef(trop, u"V", u"x");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"CreateKey failed for path \"" + trop + u"\"");
  FRegistre.EcrireUserClef(u"K", trop, u"x");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"RegSetValueEx failed for path \"K\" key \"" + trop + u"\"");
  FRegistre.EcrireUserClef(u"K", u"V", trop);
  EXPECT_TRUE(FRegistre.WasError());
  EXPECT_EQ(FRegistre.ErrorMessage(), u"RegSetValueEx failed for path \"K\" key \"V\"");
  EXPECT_EQ(FRegistre.LireUserClef(u"K", u"V"), u"avant");
  EXPECT_EQ(FRegistre.LireUserClef(trop, u"V"), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"" + trop + u"\"");
  EXPECT_EQ(FRegistre.LireUserClef(u"K", trop), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"Key \"" + trop + u"\" not found in path \"K\"");
}

TEST_F(ObjRegistre, MagasinEndommageSansException) {
  // The user store has written nothing so far, so its folder has to be made before the file can be
  // placed in it.
  std::filesystem::create_directories(FDossier.Chemin() / "utilisateur");
  // The unnamed stream is closed at the end of the statement, which puts the truncated JSON on
  // disk before the read below.
  std::ofstream(FUtilisateur.CheminFichier()) << "{\"Format\":1,\"Clefs\":[";
  EXPECT_EQ(FRegistre.LireUserClef(u"K", u"V"), u"");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"OpenKey failed for path \"K\"");
  // The same unreadable file is reported under the step of the call: OpenKey for a read, CreateKey
  // for a write.
  FRegistre.EcrireUserClef(u"K", u"V", u"x");
  EXPECT_EQ(FRegistre.ErrorMessage(), u"CreateKey failed for path \"K\"");
}

// By default the machine store is in the maker's folder under the data root,
// the user store in the maker's folder under $XDG_CONFIG_HOME.
TEST(ObjRegistreDossiers, MagasinsDeLaRacineDesDonneesEtDeXdgConfigHome) {
  const TDossierTemporaireTest dossier;
  // Both variables have to be set before the TRegistre below is built without arguments, since its
  // folders depend on them.
  const TVariableEnvironnementTemporaire donnees(kVariableDonnees, (dossier.Chemin() / "donnees").c_str());
  const TVariableEnvironnementTemporaire config("XDG_CONFIG_HOME", (dossier.Chemin() / "config").c_str());
  TMagasinRegistre machine((dossier.Chemin() / "donnees" / "Quorlane").string());
  machine.CreerClef("Software");
  machine.EcrireValeur("Software", "M", {platform::REG_SZ, {'m', 0}});
  TRegistre registre;
  EXPECT_EQ(registre.LireClef(u"\\Software", u"M"), u"m");
  registre.EcrireUserClef(u"\\Software", u"U", u"u");
  EXPECT_FALSE(registre.WasError());
  EXPECT_TRUE(std::filesystem::exists(dossier.Chemin() / "config" / "Quorlane" / platform::kNomFichierMagasinRegistre));
  // Neither store falls back on the other: the user's U is not found on the machine side, nor the
  // machine's M on the user side.
  EXPECT_EQ(registre.LireClef(u"\\Software", u"U"), u"");
  EXPECT_EQ(registre.LireUserClef(u"\\Software", u"M"), u"");
}

// An application's key path keeps the main version only: every release of
// one main version shares its values.
TEST_F(ObjRegistre, CleApplicationParVersionPrincipale) {
  // The second number packs two parts, and the path keeps its high byte: 0x0305 gives 3, hence
  // 2025.3.
  EXPECT_EQ(CleRegistreApplication(u"VELMORA", TypeVersion::Create({2025, 0x0305, 4, 1})),
            u"Software\\Quorlane\\VELMORA\\2025.3\\");
  EXPECT_EQ(CleRegistreApplication(u"VELMORA", TypeVersion()), u"Software\\Quorlane\\VELMORA\\0.0\\");
  // The application key must be set before the two application calls below, which pass a value
  // name and no path. Here the second number is 8, whose high byte is 0, so the key ends in
  // 2025.0.
  FRegistre.SetCleApplication(CleRegistreApplication(u"VELMORA", TypeVersion::Create({2025, 8, 9})));
  FRegistre.EcrireValeurApplication(u"Nom", u"valeur");
  ASSERT_FALSE(FRegistre.WasError()) << StringVersUtf8(FRegistre.ErrorMessage());
  EXPECT_EQ(FRegistre.LireValeurApplication(u"Nom"), u"valeur");
  EXPECT_EQ(FUtilisateur.NomsValeurs("Software\\Quorlane\\VELMORA\\2025.0"), std::vector<std::string>{"Nom"});
}

}  // namespace
}  // namespace ql::test_ObjRegistre
