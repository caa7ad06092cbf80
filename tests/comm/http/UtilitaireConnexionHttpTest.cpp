/*
 * Tests the HTTP helpers: RFC 1123 dates, path resolution, query parameters, accepted
 * compressions, status texts and multipart forms. Small tables fix the rules, edge cases included.
 * Dates and multipart bodies are also compared with independent programs, Python and curl, run as
 * child processes. The date check needs one more child per time zone, which runs a test of this
 * program and sends its results back line by line.
 */
#include "comm/http/UtilitaireConnexionHttp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_UtilitaireConnexionHttp {
namespace {

using U = TUtilitaireConnexionHttp;

// UTC timestamps count from 1601; Unix times from 1970.
constexpr int64_t kMs1601A1970 = 11644473600000;
// Seconds become milliseconds before the shift, so Unix time 0 gives 11644473600000.
constexpr int64_t HorodatageDepuisUnix(int64_t ASecondes) { return ASecondes * 1000 + kMs1601A1970; }

constexpr int64_t kNov1994Unix = 784111777;  // 1994-11-06 08:49:37 UTC

TEST(UtilitaireConnexionHttp, Rfc1123DatesBothWays) {
  // RFC1123_Date takes a local date-time and writes it in GMT. Starting from a UTC instant keeps
  // the expected text the same whatever the machine's zone.
  const TDateTime local = HorodatageUtcMsEnDateTime(HorodatageDepuisUnix(kNov1994Unix), false);
  EXPECT_EQ(U::RFC1123_Date(local), u"Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_TRUE(SameDateTime(U::RFC1123_StrToDate(u"Sun, 06 Nov 1994 08:49:37 GMT"), local));
  // Without "GMT" the text is taken as it stands.
  EXPECT_TRUE(SameDateTime(U::RFC1123_StrToDate(u"Sun, 06 Nov 1994 08:49:37"),
                           EncoderDate(1994, 11, 6) + EncoderHeure(8, 49, 37, 0)));
  // A time field that does not read counts as 0.
  EXPECT_TRUE(SameDateTime(U::RFC1123_StrToDate(u"Sun, 06 Nov 1994 xx:49:37"),
                           EncoderDate(1994, 11, 6) + EncoderHeure(0, 49, 37, 0)));
  // An unknown month, a day outside the month, an hour of 25 or an empty text raises. The hour
  // "25" can be read and is out of range, unlike "xx" above, which cannot be read and counts as 0.
  for (const char16_t* impossible : {u"Sun, 06 Xyz 1994 08:49:37 GMT", u"Sun, 00 Nov 1994 08:49:37 GMT",
                                     u"Sun, 31 Nov 1994 08:49:37 GMT", u"Sun, 06 Nov 1994 25:49:37 GMT", u"",
                                     u"Sun, -1 Nov 1994 08:49:37 GMT"}) {
    EXPECT_THROW(U::RFC1123_StrToDate(impossible), EConvertError) << StringVersUtf8(impossible);
  }
}

// Unix times from 1950 to about 2090, at uneven days and hours.
std::vector<int64_t> InstantsRfc1123() {
  std::vector<int64_t> instants;
  // The step is 263 days, 7 hours and 793 seconds, so the season, hour, minute and second all move
  // from one instant to the next. It yields 195 instants, and the known 1994 date makes 196.
  for (int64_t t = -631152000; t < 3786825600; t += 86400 * 263 + 3600 * 7 + 61 * 13) instants.push_back(t);
  instants.push_back(kNov1994Unix);
  return instants;
}

// In the role: each instant's RFC 1123 text from its local date-time, or "-"
// for a local time that occurs twice (it cannot name one instant).
TEST(UtilitaireConnexionHttpEnfant, DISABLED_EcritLesDates) {
  // The DISABLED_ prefix keeps this out of ordinary runs; the parent test starts it by name. It
  // sends one line per instant, "-" included, because the parent pairs lines with instants by
  // position.
  for (const int64_t t : InstantsRfc1123()) {
    const TDateTime local = HorodatageUtcMsEnDateTime(HorodatageDepuisUnix(t), false);
    test::SignalerAuParent(DateTimeEnHorodatageUtcMs(local, false) == HorodatageDepuisUnix(t)
                               ? StringVersUtf8(U::RFC1123_Date(local))
                               : "-");
  }
}

TEST(UtilitaireConnexionHttp, Rfc1123DatesAgreeWithPythonInEveryZone) {
  const std::vector<int64_t> instants = InstantsRfc1123();
  std::vector<std::string> arguments = {"python3", (DossierFixtures() / "dates-rfc1123.py").string()};
  // The order of the arguments is the order of the lines expected back.
  for (const int64_t t : instants) arguments.push_back(std::to_string(t));
  platform::TProcessusEnfant python("/usr/bin/python3", arguments);
  std::vector<std::string> attendues;
  while (auto ligne = python.LireLigne()) attendues.push_back(*ligne);
  // The exit code is asked for after the output has been read to its end, so the child cannot be
  // stuck on a full pipe.
  ASSERT_EQ(python.Attendre(), 0);
  ASSERT_EQ(attendues.size(), instants.size());

  for (const char* zone : {"UTC", "Europe/Paris", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu"}) {
    SCOPED_TRACE(zone);
    // Set before the child is launched, so that it starts with this zone in its environment. A new
    // process per zone avoids relying on a running one to notice the change.
    const TVariableEnvironnementTemporaire tz("TZ", zone);
    auto enfant = test::LancerRoleEnfant("UtilitaireConnexionHttpEnfant.DISABLED_EcritLesDates");
    size_t comparees = 0;
    for (size_t i = 0; i < instants.size(); ++i) {
      const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
      ASSERT_TRUE(ligne.has_value());
      // The line is still consumed, which keeps the following ones aligned with their instants.
      if (*ligne == "-") continue;
      EXPECT_EQ(*ligne, attendues[i]) << instants[i];
      ++comparees;
    }
    // At most two of the 196 instants may be skipped, so a child answering "-" throughout cannot
    // pass.
    EXPECT_GT(comparees, instants.size() - 3);
    EXPECT_EQ(enfant->Attendre(), 0);
  }
}

struct CasChemin {
  const char16_t* Chemin;
  const char16_t* Attendu;
};

// ".." removes the segment before it and is ignored at the root: "/../../x/.." ends as "/". A
// final "." leaves the slash ("/a/b/." gives "/a/b/"), but a final ".." does not ("/a/b/.." gives
// "/a"). "..." is an ordinary name.
TEST(UtilitaireConnexionHttp, PathsResolved) {
  const CasChemin cas[] = {
      {u"/a/b/../c/./d", u"/a/c/d"},
      {u"/", u"/"},
      {u"/.", u"/"},
      {u"/../x", u"/x"},
      {u"/../../x/..", u"/"},
      {u"/a/b/..", u"/a"},
      {u"/a/b/.", u"/a/b/"},
      {u"/a/./", u"/a/"},
      {u"/a/...", u"/a/..."},
      {u"..", u""},
      {u".", u""},
      {u"", u""},
  };
  for (const auto& c : cas) EXPECT_EQ(U::AbsolutisePath(c.Chemin), c.Attendu) << StringVersUtf8(c.Chemin);
}

// Names ignore case and must match whole, so "ab" does not answer for "b". The first match wins:
// "B=2" comes before "b=3". A name without "=" is found with an empty value.
TEST(UtilitaireConnexionHttp, QueryParameters) {
  String valeur;
  EXPECT_TRUE(U::ExtraireParametreHttp(u"a=1&B=2&b=3", u"b", valeur));
  EXPECT_EQ(valeur, u"2");
  EXPECT_TRUE(U::ExtraireParametreHttp(u"x=%41+b&drapeau", u"DRAPEAU", valeur));
  EXPECT_EQ(valeur, u"");
  EXPECT_TRUE(U::ExtraireParametreHttp(u"x=%41+b=c", u"x", valeur));
  // Only the first "=" separates, and the value is returned undecoded, with "%41" and "+" intact.
  EXPECT_EQ(valeur, u"%41+b=c");
  EXPECT_FALSE(U::ExtraireParametreHttp(u"a=1&ab=2", u"b", valeur));
  EXPECT_FALSE(U::ExtraireParametreHttp(u"", u"", valeur));
}

struct CasCompression {
  const char16_t* Entete;
  std::vector<std::pair<String, double>> Attendu;
};

// Formats come out by falling weight, equal ones in header order, and a missing or unreadable
// weight counts as 1. If neither identity nor "*" is listed, identity is added at half the lowest
// weight above zero: "gzip;q=0, br;q=0.6" gives it 0.3, and an empty header 0.5. A weight of 0
// keeps its entry, at the end.
TEST(UtilitaireConnexionHttp, AcceptedCompressionsByWeight) {
  const CasCompression cas[] = {
      {u"gzip, deflate", {{u"gzip", 1}, {u"deflate", 1}, {u"identity", 0.5}}},
      {u"gzip;q=0.8, br", {{u"br", 1}, {u"gzip", 0.8}, {u"identity", 0.4}}},
      {u"*;q=0.1, gzip", {{u"gzip", 1}, {u"*", 0.1}}},
      {u"  gzip ; Q = 0.5 ,br;q=abc, Identity;q=0.2 ", {{u"br", 1}, {u"gzip", 0.5}, {u"Identity", 0.2}}},
      {u"gzip;q=0, br;q=0.6", {{u"br", 0.6}, {u"identity", 0.3}, {u"gzip", 0}}},
      {u"", {{u"identity", 0.5}}},
      {u"gzip,,br", {{u"gzip", 1}, {u"br", 1}, {u"identity", 0.5}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Entete));
    const TListeFormatsCompressionHttp liste = U::GetFormatsCompressionAcceptes(c.Entete);
    std::vector<std::pair<String, double>> lu;
    for (const auto& f : liste) lu.emplace_back(f.FNom, f.FPoids);
    EXPECT_EQ(lu, c.Attendu);
  }
}

TEST(UtilitaireConnexionHttp, StatusTexts) {
  EXPECT_EQ(U::DescriptionStatut(404), u"Not Found");
  EXPECT_EQ(U::DescriptionStatut(416), u"Requested range unsatifiable");
  EXPECT_EQ(U::DescriptionStatut(402), u"");
  EXPECT_EQ(U::MessageStatut(401), u"The request requires user authentication.");
  // Having a description does not imply having a message: 422 has the first and not the second. An
  // unknown status gives an empty text and no error.
  for (const int32_t statut : {100, 200, 206, 304, 422, 402, 999}) EXPECT_EQ(U::MessageStatut(statut), u"") << statut;
  EXPECT_EQ(U::DescriptionStatut(422), u"Unprocessable Entity");
}

// A string literal passed here stops at its first zero byte; a std::string keeps its full length.
std::vector<uint8_t> Octets(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

struct CasMultiPartie {
  const char* Nom;
  bool Trouve;
  const char16_t* NomFichier;
  const char* Valeur;
};

TEST(UtilitaireConnexionHttp, MultipartPartsFound) {
  // The value of "fichier" contains a line "--X", the beginning of the delimiter "--XyZ", and must
  // not be cut there. Its header name is in lower case. "fichier2" comes first, so a search by
  // prefix would return the wrong part. "coupe" has no closing delimiter: it is found, but with an
  // empty value.
  const std::vector<uint8_t> corps = Octets(
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"fichier2\"; filename=\"autre.txt\"\r\n"
      "Content-Type: text/plain\r\n"
      "\r\n"
      "pas celui-ci\r\n"
      "--XyZ\r\n"
      "content-disposition: form-data; name=\"fichier\"; filename=\"\xC3\xA9t\xC3\xA9.bin\"\r\n"
      "Content-Type: application/octet-stream\r\n"
      "\r\n"
      "a\r\nb\r\n--X\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"texte\"\r\n"
      "\r\n"
      "bonjour\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"vide\"\r\n"
      "\r\n"
      "\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"coupe\"\r\n"
      "\r\n"
      "sans fin");
  const CasMultiPartie cas[] = {
      {"fichier", true, u"\u00E9t\u00E9.bin", "a\r\nb\r\n--X"},
      {"FICHIER2", true, u"autre.txt", "pas celui-ci"},
      {"texte", true, u"", "bonjour"},
      {"vide", true, u"", ""},
      {"coupe", true, u"", ""},
      {"fich", false, u"", ""},
      {"absent", false, u"", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The old contents show that a part without a file name, or with an empty value, really clears
    // the outputs.
    String nomFichier = u"avant";
    std::vector<uint8_t> valeur = Octets("avant");
    EXPECT_EQ(U::ExtraireDonneeFormulaireMultiPartie(Utf8VersString(c.Nom), u"XyZ", corps, nomFichier, valeur),
              c.Trouve);
    // For a part that is not found, the outputs are not checked.
    if (!c.Trouve) continue;
    EXPECT_EQ(nomFichier, c.NomFichier);
    EXPECT_EQ(valeur, Octets(c.Valeur));
  }
  // Cut short inside a part's header lines.
  String nomFichier;
  std::vector<uint8_t> valeur;
  EXPECT_FALSE(U::ExtraireDonneeFormulaireMultiPartie(u"texte", u"XyZ", Octets("--XyZ\r\nContent-Disposition: form-data; na"),
                                                      nomFichier, valeur));
  EXPECT_FALSE(U::ExtraireDonneeFormulaireMultiPartie(u"texte", u"XyZ", {}, nomFichier, valeur));
}

// A multipart body sent by curl -F to a python3 script listening on
// 127.0.0.1; answers the body and its boundary.
std::pair<std::vector<uint8_t>, String> CorpsEnvoyeParCurl(const std::filesystem::path& ADossier,
                                                           const std::vector<std::string>& AChamps) {
  const std::filesystem::path sortie = ADossier / "corps";
  platform::TProcessusEnfant python(
      "/usr/bin/python3", {"python3", (DossierFixtures() / "capture-multipart.py").string(), sortie.string()});
  // Having the port means that the script has got as far as announcing it, so curl is started only
  // after this line. An empty pair tells the caller of a failure.
  const std::optional<std::string> port = python.LireLigne();
  if (!port) return {};
  // env finds curl through PATH. --noproxy "*" ignores any proxy set in the environment, and the
  // empty "Expect:" header stops curl from waiting for a 100 Continue answer.
  std::vector<std::string> arguments = {"env", "curl", "-s", "--noproxy", "*", "-H", "Expect:", "-o", "/dev/null"};
  for (const std::string& champ : AChamps) {
    arguments.push_back("-F");
    arguments.push_back(champ);
  }
  arguments.push_back("http://127.0.0.1:" + *port + "/envoi");
  platform::TProcessusEnfant curl("/usr/bin/env", arguments);
  EXPECT_EQ(curl.Attendre(), 0);
  const std::optional<std::string> frontiere = python.LireLigne();
  // The script must have ended before its output file is opened, or the body could be incomplete.
  EXPECT_EQ(python.Attendre(), 0);
  if (!frontiere) return {};
  std::ifstream flux(sortie, std::ios::binary);
  return {{std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()}, Utf8VersString(*frontiere)};
}

TEST(UtilitaireConnexionHttp, MultipartBodiesOfCurl) {
  const TDossierTemporaireTest dossier;
  // The explicit length of 26 keeps the zero byte and what follows it. The content also holds a
  // line break followed by "--", which looks like the start of a delimiter.
  const std::string contenu("ligne 1\r\n--presque\r\n\0\xFF fin", 26);
  // Both temporary streams close at the end of their statements, so the files are complete before
  // curl reads them; the second one merely creates an empty file.
  std::ofstream(dossier.Chemin() / "donnees.bin", std::ios::binary) << contenu;
  std::ofstream(dossier.Chemin() / "vide.txt", std::ios::binary);
  // "@" makes curl send a file's content, and ";filename=" replaces the name it announces, here
  // with one outside ASCII.
  const auto [corps, frontiere] = CorpsEnvoyeParCurl(
      dossier.Chemin(), {"texte=bonjour \xC3\xA0 tous",
                         "fichier=@" + (dossier.Chemin() / "donnees.bin").string() + ";filename=\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5.bin",
                         "vide=@" + (dossier.Chemin() / "vide.txt").string()});
  ASSERT_FALSE(frontiere.empty());

  String nomFichier;
  std::vector<uint8_t> valeur;
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(u"texte", frontiere, corps, nomFichier, valeur));
  EXPECT_EQ(nomFichier, u"");
  EXPECT_EQ(valeur, Octets("bonjour \xC3\xA0 tous"));
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(u"fichier", frontiere, corps, nomFichier, valeur));
  EXPECT_EQ(nomFichier, u"\u00E9t\u00E9 \U0001F3B5.bin");
  EXPECT_EQ(valeur, Octets(contenu));
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(u"vide", frontiere, corps, nomFichier, valeur));
  EXPECT_EQ(nomFichier, u"vide.txt");
  // An empty file is still a part with its name, unlike an absent one.
  EXPECT_TRUE(valeur.empty());
  EXPECT_FALSE(U::ExtraireDonneeFormulaireMultiPartie(u"fichie", frontiere, corps, nomFichier, valeur));
}

}  // namespace
}  // namespace ql::test_UtilitaireConnexionHttp
