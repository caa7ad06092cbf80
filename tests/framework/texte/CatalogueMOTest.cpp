/*
 * Checks the reader of gettext .mo catalogues against files compiled by the real msgfmt, then
 * against damaged copies of them. The first tests go through a path and cover lookups, header
 * fields and files that are missing or empty. The later ones load the compiled bytes, cut them or
 * overwrite one word, and give the result to the constructor that takes a span, which must refuse
 * it before any lookup is made.
 */
#include "framework/texte/CatalogueMO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_CatalogueMO {
namespace {

// Messages keyed as the resource strings are, an accented translation, a
// plural message and a key that is a prefix of another.
const std::string kMessagesPo = EnTetePo("Quorlane 3.2.0.17") +
                                "msgid \"Zip_RS_ErreurLecture\"\nmsgstr \"Zip read error\"\n\n"
                                "msgid \"Zip_RS_Erreur\"\nmsgstr \"Zip error\"\n\n"
                                "msgid \"Unite_RS_Accents\"\nmsgstr \"Élément à « côté » ✓\"\n\n"
                                "msgid \"Unite_RS_Pluriel\"\nmsgid_plural \"Unite_RS_Pluriels\"\n"
                                "msgstr[0] \"one file\"\nmsgstr[1] \"%d files\"\n";

std::vector<uint8_t> LireOctets(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

class CatalogueMO : public ::testing::Test {
 protected:
  std::filesystem::path Compiler(const std::string& AOptions = {}) {
    const std::filesystem::path chemin = CompilerCatalogueMsgfmt(Dossier.Chemin(), "messages", kMessagesPo, AOptions);
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a function
    // returning void. The path is returned even when empty.
    EXPECT_FALSE(chemin.empty()) << "msgfmt failed";
    return chemin;
  }

  TDossierTemporaireTest Dossier;
};

TEST_F(CatalogueMO, ReadsWhatMsgfmtWritesInEitherByteOrder) {
  for (const char* ordre : {"little", "big"}) {
    SCOPED_TRACE(ordre);
    const TCatalogueMO catalogue(Utf8VersString(Compiler(std::string("--endianness=") + ordre).string()));
    // Four messages plus the header, which gettext stores as the translation of the empty key.
    EXPECT_EQ(catalogue.Nombre(), 5u);
    // For the plural message, a plain lookup answers the first form only.
    const std::vector<std::pair<const char*, String>> trouves = {{"Zip_RS_ErreurLecture", u"Zip read error"},
                                                                 {"Zip_RS_Erreur", u"Zip error"},
                                                                 {"Unite_RS_Accents", u"Élément à « côté » ✓"},
                                                                 {"Unite_RS_Pluriel", u"one file"}};
    for (const auto& [cle, attendu] : trouves) {
      String texte;
      EXPECT_TRUE(catalogue.Chercher(cle, texte)) << cle;
      EXPECT_EQ(texte, attendu) << cle;
    }
    // Near misses for a sorted search: a key cut short, another letter case, the plural
    // identifier, which is no key of its own. In byte order "0" falls before the first message,
    // "ZZZ" between the Unite_ and Zip_ keys, and "zip_rs_erreur" after the last.
    for (const char* absente : {"Zip_RS_ErreurEcriture", "Zip_RS", "zip_rs_erreur", "Unite_RS_Pluriels", "ZZZ", "0"}) {
      // A failed lookup must leave the caller's text as it was.
      String texte = u"inchangé";
      EXPECT_FALSE(catalogue.Chercher(absente, texte)) << absente;
      EXPECT_EQ(texte, u"inchangé");
    }
    EXPECT_EQ(catalogue.ChampEnTete("Project-Id-Version"), String(u"Quorlane 3.2.0.17"));
    EXPECT_EQ(catalogue.ChampEnTete("Content-Type"), String(u"text/plain; charset=UTF-8"));
    // The beginning of a field name must not match the whole field.
    EXPECT_EQ(catalogue.ChampEnTete("Project-Id"), std::nullopt);
    EXPECT_EQ(catalogue.ChampEnTete("Language-Team"), std::nullopt);
  }
}

// The source has no entry with an empty key, so there is no header to read; ordinary lookups must
// still work.
TEST_F(CatalogueMO, WithoutHeaderHasNoField) {
  const std::filesystem::path chemin =
      CompilerCatalogueMsgfmt(Dossier.Chemin(), "nu", "msgid \"A_RS_B\"\nmsgstr \"b\"\n");
  ASSERT_FALSE(chemin.empty());
  const TCatalogueMO catalogue(Utf8VersString(chemin.string()));
  EXPECT_EQ(catalogue.ChampEnTete("Project-Id-Version"), std::nullopt);
  String texte;
  EXPECT_TRUE(catalogue.Chercher("A_RS_B", texte));
  EXPECT_EQ(texte, u"b");
}

TEST_F(CatalogueMO, FileThatCannotBeOpenedRaisesTheSystemError) {
  EXPECT_THROW(TCatalogueMO(Utf8VersString((Dossier.Chemin() / "absent.mo").string())), Exception);
  // An empty file does open, so the refusal comes from the reading of its contents and has the
  // catalogue's own exception type.
  const std::filesystem::path vide = Dossier.Chemin() / "vide.mo";
  std::ofstream(vide).close();
  EXPECT_THROW(TCatalogueMO(Utf8VersString(vide.string())), ECatalogueMO);
}

// The 32-bit little-endian word AValeur written at APosition.
void EcrireMot(std::vector<uint8_t>& AOctets, size_t APosition, uint32_t AValeur) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) AOctets[APosition + i] = static_cast<uint8_t>(AValeur >> (8 * i));
}

uint32_t LireMot(const std::vector<uint8_t>& AOctets, size_t APosition) {
  uint32_t valeur = 0;
  // Starts from the highest byte, at APosition + 3, and shifts it up as the lower ones join.
  for (int i = 3; i >= 0; --i) valeur = valeur << 8 | AOctets[APosition + i];
  return valeur;
}

TEST_F(CatalogueMO, RefusesEveryTruncation) {
  const std::vector<uint8_t> octets = LireOctets(Compiler("--endianness=little"));
  ASSERT_NO_THROW(TCatalogueMO{std::span(octets)});
  // The last string's zero byte ends the file: any cut loses something read.
  for (size_t taille = 0; taille < octets.size(); ++taille) {
    // Copies the part kept into a vector of exactly that size, so the bytes cut off are not lying
    // just behind the span. Size 0 is tried too.
    const std::vector<uint8_t> tronque(octets.begin(), octets.begin() + taille);
    EXPECT_THROW(TCatalogueMO{std::span(tronque)}, ECatalogueMO) << taille;
  }
}

TEST_F(CatalogueMO, RefusesLyingHeadersAndStrings) {
  const std::vector<uint8_t> octets = LireOctets(Compiler("--endianness=little"));
  // In a .mo file the word at 8 is the number of strings, at 12 the offset of the key table and at
  // 16 that of the translation table. A table entry takes 8 bytes, a length and then an offset, so
  // "+ 8" reaches entry 1 and "+ 4" the offset within an entry.
  const uint32_t tableCles = LireMot(octets, 12);
  const uint32_t tableTraductions = LireMot(octets, 16);
  const auto taille = static_cast<uint32_t>(octets.size());
  struct TCas {
    const char* Nom;
    size_t Position;
    uint32_t Valeur;
  };
  // The values near 4 GiB aim at sums that wrap in 32 bits: a key table at 0xFFFFFFF8 with 5
  // entries of 8 bytes would end at 32, seemingly inside the file. The last case shortens a key by
  // one, so the byte after it is a letter instead of zero.
  const TCas cas[] = {
      {"bad magic", 0, 0x12345678},
      {"revision 2", 4, 0x00020000},
      {"huge count", 8, 0xFFFFFFFF},
      {"count one past the tables", 8, 6},
      {"key table past the end", 12, taille},
      {"key table offset near 4 GiB", 12, 0xFFFFFFF8},
      {"translation table past the end", 16, taille - 8},
      {"key length huge", tableCles, 0xFFFFFFFF},
      {"key offset past the end", tableCles + 4, taille},
      {"key offset near 4 GiB", tableCles + 4, 0xFFFFFFFF},
      {"key length ending on the last byte", tableCles + 8 + 0, taille},
      {"translation length huge", tableTraductions + 8, 0x7FFFFFFF},
      {"translation offset past the end", tableTraductions + 12, taille + 1},
      {"key without its zero byte", tableCles + 8, LireMot(octets, tableCles + 8) - 1},
  };
  for (const TCas& c : cas) {
    // Starts again from the sound bytes, so that each refusal is due to its own word alone.
    std::vector<uint8_t> faux = octets;
    EcrireMot(faux, c.Position, c.Valeur);
    EXPECT_THROW(TCatalogueMO{std::span(faux)}, ECatalogueMO) << c.Nom;
  }
  // Keys out of order, each string sound: lookups by halves would miss.
  std::vector<uint8_t> desordre = octets;
  // Exchanges entries 1 and 2 of the key table, 8 bytes each, so Unite_RS_Pluriel comes before
  // Unite_RS_Accents. Entry 0, the header's empty key, stays in place.
  std::swap_ranges(desordre.begin() + tableCles + 8, desordre.begin() + tableCles + 16,
                   desordre.begin() + tableCles + 16);
  EXPECT_THROW(TCatalogueMO{std::span(desordre)}, ECatalogueMO);
}

}  // namespace
}  // namespace ql::test_CatalogueMO
