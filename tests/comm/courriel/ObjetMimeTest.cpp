#include "comm/courriel/ObjetMime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql::test_ObjetMime {
namespace {

std::string Encoder(StringView AEntete, bool AGuillemetsAparies) {
  return StringVersUtf8(TEncodageEnteteMime::EncoderEntete(AEntete, AGuillemetsAparies));
}

int64_t CoutChoisi(StringView AEntete, bool AGuillemetsAparies) {
  const TypeMorceauxEnteteMime morceaux = TEncodageEnteteMime::Morceaux(StringVersUtf8(AEntete), AGuillemetsAparies);
  return TEncodageEnteteMime::Cout(morceaux, TEncodageEnteteMime::MeilleurChoix(morceaux));
}

int64_t CoutInitial(StringView AEntete, bool AGuillemetsAparies) {
  const TypeMorceauxEnteteMime morceaux = TEncodageEnteteMime::Morceaux(StringVersUtf8(AEntete), AGuillemetsAparies);
  return TEncodageEnteteMime::Cout(morceaux, TEncodageEnteteMime::ChoixInitial(morceaux));
}

TEST(EncodageEnteteMime, WritesTheExamplesByteForByte) {
  EXPECT_EQ(Encoder(u"Subject: Réunion", false), "Subject: =?utf-8?Q?R=C3=A9union?=");
  // Two accented letters around a space: one word (27) rather than two
  // around the plain space (37).
  EXPECT_EQ(Encoder(u"é é", false), "=?utf-8?Q?=C3=A9=20=C3=A9?=");
  EXPECT_EQ(CoutChoisi(u"é é", false), 27);
  EXPECT_EQ(CoutInitial(u"é é", false), 37);
  // Paired quotes: the piece ending with the closing quote is encoded too,
  // and the blank between them merged (35 against 45).
  EXPECT_EQ(Encoder(u"\"Zoé Dupont\" <zoe.dupont@exemple.fr>", true),
            "=?utf-8?Q?=22Zo=C3=A9=20Dupont=22?= <zoe.dupont@exemple.fr>");
  EXPECT_EQ(CoutChoisi(u"\"Zoé Dupont\"", true), 35);
  {
    const TypeMorceauxEnteteMime morceaux = TEncodageEnteteMime::Morceaux("\"Zo\xC3\xA9 Dupont\"", true);
    ASSERT_EQ(morceaux.size(), 3u);
    EXPECT_EQ(TEncodageEnteteMime::Cout(morceaux, {true, false, true}), 45);
  }
  // Without paired quotes the closing quote stays plain.
  EXPECT_EQ(Encoder(u"\"Zoé Dupont\" <z@e.fr>", false), "=?utf-8?Q?=22Zo=C3=A9?= Dupont\" <z@e.fr>");
  // Pure ASCII, quotes included, comes back unchanged.
  for (const bool apparies : {false, true})
    for (const StringView ligne : {u"Subject: \"Bonjour\" (x) = ?_", u"From: \"Jean Dupont\" <jean@exemple.fr>", u""})
      EXPECT_EQ(Encoder(ligne, apparies), StringVersUtf8(ligne));
  // The non-ASCII word alone, between ASCII words.
  EXPECT_EQ(Encoder(u"Subject: la réunion de lundi", false), "Subject: la =?utf-8?Q?r=C3=A9union?= de lundi");
  // Five blanks merge (cost 15 against 17), six keep two words (a tie:
  // the less merged choice stays).
  EXPECT_EQ(Encoder(u"é     é", false), "=?utf-8?Q?=C3=A9=20=20=20=20=20=C3=A9?=");
  EXPECT_EQ(Encoder(u"é      é", false), "=?utf-8?Q?=C3=A9?=      =?utf-8?Q?=C3=A9?=");
  // A folded continuation's leading tab stays plain.
  EXPECT_EQ(Encoder(u"\tRéunion", false), "\t=?utf-8?Q?R=C3=A9union?=");
  // The 67 characters copied, every other byte escaped, "_" and the space
  // included.
  EXPECT_EQ(Encoder(u"é!*+-/09AZaz=?_.,:@<>()\"", false), "=?utf-8?Q?=C3=A9!*+-/09AZaz=3D=3F=5F=2E=2C=3A=40=3C=3E=28=29=22?=");
}

// The tie rule: a gap of no gain (six blanks) is merged when a gap that
// gains lies after it, not when none does.
TEST(EncodageEnteteMime, AGapOfNoGainIsMergedOnlyBeforeAGapThatGains) {
  EXPECT_EQ(Encoder(u"é      é é", false), "=?utf-8?Q?=C3=A9=20=20=20=20=20=20=C3=A9=20=C3=A9?=");
  EXPECT_EQ(Encoder(u"é é      é", false), "=?utf-8?Q?=C3=A9=20=C3=A9?=      =?utf-8?Q?=C3=A9?=");
}

// The recursive improvement as written: every gap of the given choice, left
// to right, merged in a copy (with the quote rule when the gap holds a
// quote), improved recursively, kept when strictly cheaper than the best so
// far. A choice is a bit a piece; memoized on the choice, of which its
// answer is a function only.
class TOracleEncodage {
 public:
  TOracleEncodage(const TypeMorceauxEnteteMime& AMorceaux, bool AMemoriser)
      : FMorceaux(AMorceaux), FMemoriser(AMemoriser) {
    for (size_t i = 0; i < FMorceaux.size(); ++i) {
      if (FMorceaux[i].ContientUnGuillemet) FGuillemets |= Bit(i);
      if (FMorceaux[i].ContientUnGuillemet || FMorceaux[i].ContientUneParenthese) FGuillemetsParentheses |= Bit(i);
    }
  }

  std::pair<TypeChoixEnteteMime, int64_t> Resoudre() {
    uint64_t choix = 0;
    for (size_t i = 0; i < FMorceaux.size(); ++i)
      if (FMorceaux[i].ContientUnCaractereEtendu) choix |= Bit(i);
    choix = RegleGuillemets(choix);
    const std::pair<uint64_t, int64_t> meilleur = Ameliorer(choix, Cout(choix));
    TypeChoixEnteteMime resultat(FMorceaux.size());
    for (size_t i = 0; i < FMorceaux.size(); ++i) resultat[i] = (meilleur.first & Bit(i)) != 0;
    return {resultat, meilleur.second};
  }

  std::string Ecrire(const TypeChoixEnteteMime& AChoix) const {
    std::string sortie;
    for (size_t i = 0; i < FMorceaux.size(); ++i) {
      if (AChoix[i] && (i == 0 || !AChoix[i - 1])) sortie += "=?utf-8?Q?";
      sortie += AChoix[i] ? FMorceaux[i].ValeurEncodee : FMorceaux[i].Valeur;
      if (AChoix[i] && (i + 1 == FMorceaux.size() || !AChoix[i + 1])) sortie += "?=";
    }
    return sortie;
  }

 private:
  static uint64_t Bit(size_t AIndice) { return uint64_t{1} << AIndice; }

  int64_t Cout(uint64_t AChoix) const {
    int64_t cout = 0;
    for (size_t i = 0; i < FMorceaux.size(); ++i) {
      const bool encode = (AChoix & Bit(i)) != 0;
      cout += encode ? FMorceaux[i].TailleValeurEncodee : FMorceaux[i].TailleValeur;
      if (encode && (i == 0 || (AChoix & Bit(i - 1)) == 0)) cout += 12;
    }
    return cout;
  }

  uint64_t RegleGuillemets(uint64_t AChoix) const {
    return (AChoix & FGuillemets) != 0 ? AChoix | FGuillemetsParentheses : AChoix;
  }

  std::pair<uint64_t, int64_t> Ameliorer(uint64_t AChoix, int64_t ACout) {
    if (FMemoriser)
      if (const auto trouve = FMemoire.find(AChoix); trouve != FMemoire.end()) return trouve->second;
    std::pair<uint64_t, int64_t> meilleur{AChoix, ACout};
    size_t precedent = FMorceaux.size();
    for (size_t i = 0; i < FMorceaux.size(); ++i) {
      if ((AChoix & Bit(i)) == 0) continue;
      if (precedent != FMorceaux.size() && i > precedent + 1) {
        uint64_t copie = AChoix;
        bool guillemet = false;
        for (size_t k = precedent + 1; k < i; ++k) {
          copie |= Bit(k);
          guillemet = guillemet || FMorceaux[k].ContientUnGuillemet;
        }
        if (guillemet) copie = RegleGuillemets(copie);
        const std::pair<uint64_t, int64_t> ameliore = Ameliorer(copie, Cout(copie));
        if (ameliore.second < meilleur.second) meilleur = ameliore;
      }
      precedent = i;
    }
    if (FMemoriser) FMemoire.emplace(AChoix, meilleur);
    return meilleur;
  }

  const TypeMorceauxEnteteMime& FMorceaux;
  const bool FMemoriser;
  uint64_t FGuillemets = 0;
  uint64_t FGuillemetsParentheses = 0;
  std::unordered_map<uint64_t, std::pair<uint64_t, int64_t>> FMemoire;
};

size_t NombreIntervalles(const TypeChoixEnteteMime& AChoix) {
  size_t intervalles = 0;
  bool vuEncode = false;
  bool plainDepuis = false;
  for (const bool encode : AChoix) {
    if (encode) {
      if (vuEncode && plainDepuis) ++intervalles;
      vuEncode = true;
      plainDepuis = false;
    } else {
      plainDepuis = true;
    }
  }
  return intervalles;
}

// The encoded words of a line, the joins between the words of one run
// removed: the line written one word a run.
std::string SansCoupures(std::string ATexte) {
  static const std::string kJointure = "?=\r\n =?utf-8?Q?";
  for (size_t p; (p = ATexte.find(kJointure)) != std::string::npos;) ATexte.erase(p, kJointure.size());
  return ATexte;
}

// Lines of accented and ASCII words, quotes and parentheses, between runs of
// 1 to 7 blanks, with up to 12 gaps: the production choice and the
// recursion's give the same text and cost.
TEST(EncodageEnteteMime, TheChoiceIsTheRecursiveImprovementsOnAGeneratedTable) {
  static const std::vector<std::string> kMots = {
      "R\xC3\xA9union", "\xC3\xA9", "Zo\xC3\xA9",  "\xC3\xA7\xC3\xA0", "\xE2\x82\xAC", "abc",  "x",
      "Dupont",         "<a@b.fr>", "\"Zo\xC3\xA9", "Dupont\"",         "\"a\"",         "\"",    "(note)",
      "(\xC3\xA9)",     "l'\xC3\xA9t\xC3\xA9",      "=?",               "\xF0\x9F\x98\x80"};
  std::mt19937 aleatoire(20261219);
  size_t lignes = 0;
  size_t parIntervalles[13] = {};
  size_t oracleExhaustif = 0;
  static const std::vector<size_t> kAccentues = {0, 1, 2, 3, 4, 9, 14, 15, 17};
  while (lignes < 400) {
    // A third of the lines of accented words only, to reach many gaps.
    const bool accentues = aleatoire() % 3 == 0;
    const size_t nombreMots = 1 + aleatoire() % 16;
    std::string ligne;
    for (size_t m = 0; m < nombreMots; ++m) {
      if (m > 0) {
        const size_t blancs = 1 + aleatoire() % 7;
        for (size_t b = 0; b < blancs; ++b) ligne.push_back(aleatoire() % 4 == 0 ? '\t' : ' ');
      }
      ligne += accentues ? kMots[kAccentues[aleatoire() % kAccentues.size()]] : kMots[aleatoire() % kMots.size()];
    }
    if (aleatoire() % 5 == 0) ligne = "\t" + ligne;
    for (const bool apparies : {false, true}) {
      const TypeMorceauxEnteteMime morceaux = TEncodageEnteteMime::Morceaux(ligne, apparies);
      ASSERT_LE(morceaux.size(), 64u);
      const size_t intervalles = NombreIntervalles(TEncodageEnteteMime::ChoixInitial(morceaux));
      if (intervalles > 12 || std::all_of(ligne.begin(), ligne.end(), [](char c) { return c >= 0; })) continue;
      ++lignes;
      ++parIntervalles[intervalles];
      TOracleEncodage oracle(morceaux, true);
      const auto [choixOracle, coutOracle] = oracle.Resoudre();
      const TypeChoixEnteteMime choix = TEncodageEnteteMime::MeilleurChoix(morceaux);
      const std::string texte = TEncodageEnteteMime::EcrireUnMotParSuite(morceaux, choix);
      EXPECT_EQ(texte, oracle.Ecrire(choixOracle)) << ligne << " paired " << apparies;
      EXPECT_EQ(TEncodageEnteteMime::Cout(morceaux, choix), coutOracle) << ligne;
      EXPECT_EQ(static_cast<int64_t>(texte.size()), coutOracle) << ligne;
      // The line as written, its long runs cut, is the same words.
      const std::string ecrit = Encoder(Utf8VersString(ligne), apparies);
      EXPECT_EQ(SansCoupures(ecrit), texte) << ligne;
      // The gaps once every quote and parenthesis is encoded too.
      TypeChoixEnteteMime avecRegle = TEncodageEnteteMime::ChoixInitial(morceaux);
      for (size_t i = 0; i < morceaux.size(); ++i)
        if (morceaux[i].ContientUnGuillemet || morceaux[i].ContientUneParenthese) avecRegle[i] = true;
      if (intervalles <= 5 && NombreIntervalles(avecRegle) <= 6) {
        // The memo changes nothing: the recursion as written agrees.
        TOracleEncodage exhaustif(morceaux, false);
        EXPECT_EQ(exhaustif.Resoudre(), oracle.Resoudre()) << ligne;
        ++oracleExhaustif;
      }
    }
  }
  // The table reaches every count of gaps up to 12.
  for (size_t n = 0; n <= 12; ++n) EXPECT_GT(parIntervalles[n], 0u) << n << " gaps";
  EXPECT_GT(oracleExhaustif, 50u);
  EXPECT_GT(parIntervalles[12], 0u);
}

// The bytes an encoded word stands for.
std::string DecoderMotQ(const std::string& AMot) {
  std::string octets;
  for (size_t i = 0; i < AMot.size(); ++i) {
    if (AMot[i] == '=') {
      octets.push_back(static_cast<char>(std::stoi(AMot.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      octets.push_back(AMot[i]);
    }
  }
  return octets;
}

bool EstUtf8Complet(const std::string& AOctets) {
  for (size_t i = 0; i < AOctets.size();) {
    const auto c = static_cast<unsigned char>(AOctets[i]);
    const int suite = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (suite < 0) return false;
    for (int k = 1; k <= suite; ++k)
      if (i + k >= AOctets.size() || (static_cast<unsigned char>(AOctets[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(suite) + 1;
  }
  return true;
}

// A run longer than one word allows is cut into words of at most 75
// characters, each of whole UTF-8 sequences, joined by CR LF and a space.
TEST(EncodageEnteteMime, NoEncodedWordPassesSeventyFiveCharacters) {
  for (const StringView ligne :
       {StringView(u"Subject: Réunion élargie à l'équipe de préparation des épreuves écrites — ordre du jour"),
        StringView(u"éééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé"),
        StringView(u"€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€ 😀😀😀😀😀😀😀😀😀😀😀😀 a=b=c=d=e=f=g=h=i=j=k=l=m=n=o=p=q=r=s=t=u=v=w=x=y=z")}) {
    const std::string ecrit = Encoder(ligne, false);
    size_t mots = 0;
    for (size_t debut = 0; (debut = ecrit.find("=?utf-8?Q?", debut)) != std::string::npos;) {
      const size_t fin = ecrit.find("?=", debut + 10);
      ASSERT_NE(fin, std::string::npos);
      EXPECT_LE(fin + 2 - debut, kLongueurMaxMotEncodeMime) << ecrit;
      EXPECT_TRUE(EstUtf8Complet(DecoderMotQ(ecrit.substr(debut + 10, fin - debut - 10)))) << ecrit;
      ++mots;
      debut = fin + 2;
    }
    EXPECT_GE(mots, 2u) << ecrit;
    // Between two words of a run: CR LF and a space only.
    for (size_t p = 0; (p = ecrit.find("\r\n", p)) != std::string::npos; p += 2)
      EXPECT_EQ(ecrit.substr(p - 2, 15), "?=\r\n =?utf-8?Q?");
  }
}

// The encoder's time: linear in the pieces without paired quotes; the bench
// measures it.
TEST(EncodageEnteteMime, SixtyFourGapsAreEncodedAtOnce) {
  String ligne;
  for (int i = 0; i < 65; ++i) ligne += (i % 3 == 0 ? u"é      " : i % 3 == 1 ? u"Zoé " : u"\"Réunion\" (x) ");
  for (const bool apparies : {false, true}) {
    const std::string ecrit = Encoder(ligne, apparies);
    EXPECT_FALSE(ecrit.empty());
  }
}

TEST(ObjetMime, WritesALeafWithItsFoldedHeadersAndTrimmedContent) {
  TObjetMime partie(u"text/html; charset=\"us-ascii\"", u"7bit");
  partie.AjouterEntete(u"Content-Description: Réunion");
  partie.SetContenu(u" \r\n\t<p>a</p>\r\n\r\n ");
  EXPECT_EQ(StringVersUtf8(partie.EnChaine({u"Subject: x; y ; z"}, true)),
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html;\r\n"
            "\tcharset=\"us-ascii\"\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "Content-Description: =?utf-8?Q?R=C3=A9union?=\r\n"
            "Subject: x;\r\n"
            "\ty ; z\r\n"
            "\r\n"
            "<p>a</p>\r\n");
  EXPECT_EQ(StringVersUtf8(partie.EnChaine({}, false)).substr(0, 25), "Content-Type: text/html;\r");
  EXPECT_EQ(partie.GetEntetes().size(), 3u);
  partie.ModifierEntete(2, u"Content-Description: x");
  partie.ModifierEntete(7, u"ignored");
  EXPECT_EQ(partie.GetEntetes()[2], u"Content-Description: x");
}

TEST(ObjetMime, WritesChildrenBetweenBoundariesAndCollapsesASingleChild) {
  TObjetMime mixte(u"multipart/mixed; boundary=\"S\"", u"");
  mixte.SetSeparateur(u"S");
  mixte.ReduireSiUneSeuleSection = true;
  TObjetMime& corps = mixte.AjouterSection(u"multipart/related; type=\"text/html\"; boundary=\"S_Corps\"", u"");
  corps.SetSeparateur(u"S_Corps");
  corps.ReduireSiUneSeuleSection = true;
  corps.AjouterSection(u"text/plain", u"").SetContenu(u"corps");
  // Both levels collapse: the leaf alone, with the container's first line
  // and the supplementary headers.
  EXPECT_EQ(StringVersUtf8(mixte.EnChaine({u"Subject: s"}, true)),
            StringVersUtf8(corps.GetSection(0).EnChaine({u"Subject: s"}, true)));
  EXPECT_EQ(StringVersUtf8(mixte.EnChaine({u"Subject: s"}, true)),
            "MIME-Version: 1.0\r\nContent-Type: text/plain\r\nSubject: s\r\n\r\ncorps\r\n");

  mixte.AjouterSection(u"application/pdf", u"base64").SetContenu(u"QUJD");
  EXPECT_EQ(StringVersUtf8(mixte.EnChaine({u"Subject: s"}, true)),
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed;\r\n"
            "\tboundary=\"S\"\r\n"
            "Subject: s\r\n"
            "\r\nThis is a multi-part message in MIME format.\r\n"
            "\r\n--S\r\n"
            "Content-Type: text/plain\r\n\r\ncorps\r\n"
            "\r\n--S\r\n"
            "Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJD\r\n"
            "\r\n--S--\r\n");
  EXPECT_EQ(mixte.GetNombreSections(), 2u);
  EXPECT_THROW(static_cast<void>(mixte.GetSection(2)), Exception);
  mixte.Vider();
  EXPECT_EQ(mixte.GetNombreSections(), 0u);
  EXPECT_EQ(mixte.GetSeparateur(), u"S");
}

// A "; " preceded by a space past the second position is no folding point;
// one at the start or the second position is.
TEST(ObjetMime, FoldsAtEachSemicolonBlankNotPrecededByASpace) {
  TObjetMime partie(u"a; b;  c ; d", u"");
  EXPECT_EQ(StringVersUtf8(partie.EnChaine({u"; x", u"y; z"}, false)),
            "Content-Type: a;\r\n\tb;\r\n\t c ; d\r\n;\r\n\tx\r\ny;\r\n\tz\r\n\r\n\r\n");
}

// A header line's CR and LF start no header of their own; a folding made
// by the encoder (CR LF then a blank) stays.
TEST(ObjetMime, NoHeaderValueStartsAHeaderOfItsOwn) {
  TObjetMime partie(u"text/plain", u"");
  partie.AjouterEntete(u"X-Note: a\r\nBcc: x@y.z");
  EXPECT_EQ(StringVersUtf8(partie.EnChaine({u"Subject: a\r\nBcc: x@y.z\n\rX: 1", u"To: a,\r\n b"}, false)),
            "Content-Type: text/plain\r\nX-Note: a  Bcc: x@y.z\r\nSubject: a  Bcc: x@y.z  X: 1\r\nTo: a,\r\n b\r\n\r\n\r\n");
}

TEST(ObjetMime, EncodesBase64InLinesOfSeventySix) {
  EXPECT_EQ(TObjetMime::EncoderEnBase64({}), u"");
  // 57 bytes fill one line of 76; one more starts a second line.
  const std::vector<uint8_t> octets57(57, 0xFF);
  EXPECT_EQ(TObjetMime::EncoderEnBase64(octets57), String(76, u'/'));
  const std::vector<uint8_t> octets58(58, 0xFF);
  EXPECT_EQ(TObjetMime::EncoderEnBase64(octets58), String(76, u'/') + u"\r\n/w==");
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(TObjetMime::EncoderEnBase64(abc), u"YWJj");
}

}  // namespace
}  // namespace ql::test_ObjetMime
