#include "comm/courriel/CourrierHtml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "framework/base/Chaine.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_CourrierHtml {
namespace {

using test::LectureCourriel;
using test::TCourrielLu;

constexpr int64_t kEpoqueUnixEnMs1601 = 11644473600000;

TCourrierHtml CourrierFinalise(StringView AObjet, const TableauNomsEtAdressesEMail& ADirects) {
  TCourrierHtml courrier;
  courrier.AjouterDestinatairesDeGenre(gdDirect, ADirects);
  courrier.FObjet = String(AObjet);
  courrier.SetContenuHtml(u"<html><body><p>Bonjour</p></body></html>");
  courrier.Finaliser(TCourrierHtml::GetDateRfc822(test::HorodatageUtc(2026, 3, 1, 10, 5, 30)));
  return courrier;
}

std::vector<std::string> NomsEntetes(const TCourrielLu& ALu) {
  std::vector<std::string> noms;
  for (const auto& entete : ALu.Entetes) noms.push_back(entete.first);
  return noms;
}

TEST(CourrierHtml, RendersAMultipartRelatedMessageThatPythonReadsBack) {
  TCourrierHtml courrier;
  courrier.AjouterDestinatairesDeGenre(
      gdDirect, TCourrierHtml::ConstruireNomsEtAdressesEMail(u"Jean Dupont <jean@exemple.fr>; zoe@exemple.fr"));
  courrier.AjouterDestinatairesDeGenre(gdDirect, {{u"Zoé \"Z\" Éluard", u"z.eluard@exemple.fr"}});
  courrier.AjouterDestinatairesDeGenre(gdCopie, TCourrierHtml::ConstruireNomsEtAdressesEMail(u"copie@exemple.fr"));
  courrier.AjouterDestinatairesDeGenre(gdCopieCachee,
                                       TCourrierHtml::ConstruireNomsEtAdressesEMail(u"cache@exemple.fr"));
  // Long enough and accented: several encoded words, folded.
  const String objet = u"Réinitialisation de votre code PIN — une demande émise depuis un appareil non enregistré";
  courrier.FObjet = objet;
  const String html = u"<html><body><p>Élève — ünïcode ✓</p><img src=\"cid:logo\"></body></html>";
  courrier.SetContenuHtml(html);
  std::vector<uint8_t> image(3000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
  courrier.AjouterSectionEnLigne(
      {u"image/png", u"base64", {u"Content-Disposition: inline", u"Content-ID: <logo>"}, image});
  const int64_t date = test::HorodatageUtc(2026, 7, 14, 18, 30, 45);
  courrier.Finaliser(TCourrierHtml::GetDateRfc822(date));

  const std::string message = courrier.MessageMime();
  for (size_t debut = 0, fin; (fin = message.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
    EXPECT_LE(fin - debut, 78u) << message.substr(debut, fin - debut);
  const TCourrielLu lu = LectureCourriel(message);
  EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
  EXPECT_EQ(lu.Type, "multipart/related");
  EXPECT_EQ(lu.Valeurs("Subject"), std::vector<std::string>{StringVersUtf8(objet)});
  EXPECT_EQ(lu.Valeurs("To"), std::vector<std::string>{"Jean Dupont <jean@exemple.fr>, zoe@exemple.fr, "
                                                       "\"Zoé \\\"Z\\\" Éluard\" <z.eluard@exemple.fr>"});
  EXPECT_EQ(lu.Valeurs("Cc"), std::vector<std::string>{"copie@exemple.fr"});
  EXPECT_TRUE(lu.Valeurs("Bcc").empty());
  EXPECT_EQ(message.find("cache@exemple.fr"), std::string::npos);
  ASSERT_TRUE(lu.DateUnix.has_value());
  EXPECT_EQ(*lu.DateUnix, (date - kEpoqueUnixEnMs1601) / 1000);
  ASSERT_EQ(lu.Parties.size(), 2u);
  EXPECT_EQ(lu.Parties[0].Type, "text/html");
  const std::string htmlUtf8 = StringVersUtf8(html);
  EXPECT_EQ(lu.Parties[0].Octets, std::vector<uint8_t>(htmlUtf8.begin(), htmlUtf8.end()));
  EXPECT_EQ(lu.Parties[1].Type, "image/png");
  EXPECT_EQ(lu.Parties[1].IdContenu, "<logo>");
  EXPECT_EQ(lu.Parties[1].Disposition, "inline");
  EXPECT_EQ(lu.Parties[1].Octets, image);
}

TEST(CourrierHtml, TheRfc822DateIsTheInstantInLocalTimeWithItsOffset) {
  for (const int64_t date : {test::HorodatageUtc(2026, 3, 1, 10, 5, 30), test::HorodatageUtc(2026, 8, 15, 23, 59, 59),
                             test::HorodatageUtc(2024, 2, 29, 0, 0, 0, 999),
                             test::HorodatageUtc(2026, 12, 31, 22, 30)}) {
    const std::string texte = StringVersUtf8(TCourrierHtml::GetDateRfc822(date));
    EXPECT_TRUE(std::regex_match(texte, std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{1,2} "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                                                   "[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}")))
        << texte;
    TCourrierHtml courrier = CourrierFinalise(u"Objet", {{u"", u"a@exemple.fr"}});
    courrier.Finaliser(TCourrierHtml::GetDateRfc822(date));
    const TCourrielLu lu = LectureCourriel(courrier.MessageMime());
    ASSERT_TRUE(lu.DateUnix.has_value()) << texte;
    EXPECT_EQ(*lu.DateUnix, (date - kEpoqueUnixEnMs1601) / 1000) << texte;
  }
}

TEST(CourrierHtml, BuildsNamesAndAddressesAndRefusesWhatIsNoPlainAddress) {
  const TableauNomsEtAdressesEMail lus =
      TCourrierHtml::ConstruireNomsEtAdressesEMail(u" a@b.fr ; \"Jean D\" <j.d+x@exemple.fr>,, Marie<m@c.org> ;");
  ASSERT_EQ(lus.size(), 3u);
  EXPECT_EQ(lus[0].Nom, u"");
  EXPECT_EQ(lus[0].Adresse, u"a@b.fr");
  EXPECT_EQ(lus[1].Nom, u"Jean D");
  EXPECT_EQ(lus[1].Adresse, u"j.d+x@exemple.fr");
  EXPECT_EQ(lus[2].Nom, u"Marie");
  EXPECT_EQ(lus[2].Adresse, u"m@c.org");
  EXPECT_TRUE(TCourrierHtml::ConstruireNomsEtAdressesEMail(u" ; ").empty());

  for (const StringView adresse : {u"pas-une-adresse", u"a@b@c.fr", u"@b.fr", u"a@", u"a b@c.fr", u"é@c.fr",
                                   u"a@b.fr\r\nBcc: espion@x.fr", u"<b>@x.fr", u"Nom <a@b.fr\nBcc: e@x.fr>"}) {
    EXPECT_THROW(static_cast<void>(TCourrierHtml::ConstruireNomsEtAdressesEMail(adresse)), ECourrierHtml)
        << StringVersUtf8(adresse);
    TCourrierHtml courrier;
    EXPECT_THROW(courrier.AjouterDestinatairesDeGenre(gdDirect, {{u"", String(adresse)}}), ECourrierHtml)
        << StringVersUtf8(adresse);
    EXPECT_TRUE(courrier.GetDestinataires(gdDirect).empty());
  }
}

TEST(CourrierHtml, NoSubjectOrNameStartsAHeaderOfItsOwn) {
  const std::vector<std::string> attendus = {"Date", "To", "Subject", "MIME-Version", "Content-Type"};
  struct TCas {
    const char16_t* Objet;
    const char16_t* Nom;
  };
  for (const TCas cas : {TCas{u"Objet\r\nBcc: espion@x.fr", u"Nom"}, TCas{u"Objet\nX-Injecte: 1", u"Nom"},
                         TCas{u"Objet", u"Nom\r\nBcc: espion@x.fr"}, TCas{u"Objé\r\n\r\n<html>", u"Zoé\rX: 1"}}) {
    const TCourrierHtml courrier = CourrierFinalise(cas.Objet, {{cas.Nom, u"a@exemple.fr"}});
    const TCourrielLu lu = LectureCourriel(courrier.MessageMime());
    EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
    EXPECT_EQ(NomsEntetes(lu), attendus) << StringVersUtf8(cas.Objet);
    ASSERT_EQ(lu.Parties.size(), 1u);
    EXPECT_EQ(lu.Parties[0].Type, "text/html");
  }
}

TEST(CourrierHtml, RefusesBadInlinePartsAndAnUnfinishedOrEmptyMail) {
  TCourrierHtml courrier;
  EXPECT_THROW(courrier.AjouterSectionEnLigne({u"image/png", u"8bit", {}, {}}), ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne({u"image/png\r\nX: 1", u"base64", {}, {}}), ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne({u"image/png", u"base64", {u"Content-ID: <a>\r\nX-Injecte: 1"}, {}}),
               ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne({u"image/png", u"base64", {u"pas un en-tete"}, {}}), ECourrierHtml);
  EXPECT_TRUE(courrier.GetSectionsEnLigne().empty());
  EXPECT_THROW(static_cast<void>(courrier.MessageMime()), ECourrierHtml);
  EXPECT_THROW(courrier.Finaliser(u"Sun, 1 Mar 2026 10:05:30 +0000"), ECourrierHtml);
  EXPECT_FALSE(courrier.EstFinalise());
}

// The start and end of a mail's body frame a document HTML parsers read
// without a remark; the title reaches it as text only.
TEST(CourrierHtml, TheStartAndEndOfABodyFrameADocumentWhoseTitleIsText) {
  EXPECT_EQ(TCourrierHtml::FinHTML(), u"  </body>\r\n</html>");
  const String debut = TCourrierHtml::DebutHTML(u"Accès <b>refusé</b> & \"bloqué\"");
  EXPECT_EQ(debut.substr(0, 64), u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n");
  EXPECT_NE(debut.find(u"content=\"text/html; charset=us-ascii\">\r\n"), String::npos);
  EXPECT_EQ(debut.substr(debut.size() - 10), u"  <body>\r\n");
  const std::string html = StringVersUtf8(debut + u"<p>Bonjour</p>" + TCourrierHtml::FinHTML());
  EXPECT_EQ(tests::RemarquesXmllintHtml(html), "") << html;
  const std::vector<std::string> lu = test::LectureHtml(html);
  std::vector<std::string> elements;
  for (const std::string& ligne : lu)
    if (ligne.starts_with("ELEMENT\t")) elements.push_back(ligne.substr(8));
  EXPECT_EQ(elements, (std::vector<std::string>{"html", "head", "meta", "title", "body", "p"}));
  EXPECT_NE(std::find(lu.begin(), lu.end(), "TEXTE\tAccès <b>refusé</b> & \"bloqué\""), lu.end());
}

}  // namespace
}  // namespace ql::test_CourrierHtml
