/*
 * Checks the HTML connection report that is written to one file per day, the timer that follows
 * the security level, and what happens when a write fails. The fixture joins a real engine and
 * limiter to the report and gives it a clock that reads a member, so a test moves time by changing
 * that member and then asks for a report. Results are judged from outside: the bytes of the day's
 * file, the parsed HTML, the timer's state or the trace on standard error. The journals go to a
 * temporary folder, so tests share no files.
 */
#include "comm/blacklistage/GestionLogBlackListage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "comm/signalement/LimitationDemandeDePresence.h"
#include "framework/base/Flux.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionLogBlackListage {
namespace {

namespace fs = std::filesystem;

// The search restarts one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Occurrences(const std::string& ATexte, const std::string& AMotif) {
  size_t nombre = 0;
  for (size_t position = ATexte.find(AMotif); position != std::string::npos;
       position = ATexte.find(AMotif, position + 1))
    ++nombre;
  return nombre;
}

// A report over a real engine and limiter, its journals in a temporary
// folder, its clock set by the test.
class GestionLogBlackListage : public ::testing::Test {
 protected:
  // The clock is a lambda over this fixture, read at the time of use, so changing Maintenant
  // between two calls moves the report in time without building it again.
  GestionLogBlackListage()
      : Journaux(FDossier.Chemin() / "Journaux"),
        Rapport(Creer<TGestionLogBlackListage>(Moteur, Limitation, Utf8VersString(Journaux.string()),
                                               u"connexions_controleur", [this] { return Maintenant; })) {}

  // ADate is written year-month-day, as in the file names: "2026-12-15" gives
  // connexions_controleur/2026-12-15.log under the journals folder.
  fs::path Fichier(const char* ADate) const { return Journaux / "connexions_controleur" / (std::string(ADate) + ".log"); }

  // The order of these members matters: Journaux is built from FDossier, and Rapport from the
  // engine, the limiter and Journaux. Destruction runs the other way, so the fixture lets go of
  // the report before the objects it was given and before the folder.
  TDossierTemporaireTest FDossier;
  fs::path Journaux;
  TBlackListageClientServeur Moteur{0, 0, u""};
  TLimitationDemandeDePresence Limitation;
  TDateTime Maintenant = EncoderDate(2026, 12, 15) + EncoderHeure(8, 0, 0, 0);
  IPtr<TGestionLogBlackListage> Rapport;
};

// The first report of a day makes the folder and the file with its header;
// later ones of the day are appended without it; a new day starts a new file.
TEST_F(GestionLogBlackListage, UnFichierParJourAvecEnTete) {
  Rapport->EcrireRapport();
  // Still the same day, 08:30, so this second report must land in the file of the first.
  Maintenant += EncoderHeure(0, 30, 0, 0);
  Rapport->EcrireRapport();

  const std::string jour1 = test::ContenuFichier(Fichier("2026-12-15"));
  // rfind with position 0 can match only at the start, so this tests a prefix: the UTF-8 byte
  // order mark, then the head.
  EXPECT_EQ(jour1.rfind("\xEF\xBB\xBF<html><head>", 0), 0u) << jour1;
  EXPECT_NE(jour1.find(".contenuborddroit {border-left: 1px solid grey; border-right: 1px solid black;}\r\n"),
            std::string::npos);
  EXPECT_NE(jour1.find("</head>\r\n<BODY class=body>\r\nSuivi des connexions du 2026-12-15<BR><BR>\r\n"
                       "<br><hr align=\"left\" width=\"800px\">08:00:00<br>\r\n"
                       "\r\n"
                       "<table><tr><td width=440px class=body valign=\"top\">Adresses IP connectées\r\n"
                       "<TABLE cellspacing=\"0\" cellpadding=\"0\">"),
            std::string::npos)
      << jour1;
  // The second report's rule follows the end of the first one's table directly, which proves that
  // no header came between them.
  EXPECT_NE(jour1.find("</TABLE></td><td class=body valign=\"top\">\r\nPostes connectés identifiés\r\n"
                       "</td></tr></table>\r\n<br><hr align=\"left\" width=\"800px\">08:30:00<br>\r\n"),
            std::string::npos)
      << jour1;
  // One mark and one body for two rules: the header was written once, the report twice.
  EXPECT_EQ(Occurrences(jour1, "\xEF\xBB\xBF"), 1u);
  EXPECT_EQ(Occurrences(jour1, "<BODY"), 1u);
  EXPECT_EQ(Occurrences(jour1, "<hr "), 2u);
  EXPECT_EQ(jour1.substr(jour1.size() - 2), "\r\n");

  // A TDateTime counts days, so adding 1 gives 08:30 on 2026-12-16.
  Maintenant += 1;
  Rapport->EcrireRapport();
  // The earlier day's file must stay byte for byte as it was.
  EXPECT_EQ(test::ContenuFichier(Fichier("2026-12-15")), jour1);
  const std::string jour2 = test::ContenuFichier(Fichier("2026-12-16"));
  EXPECT_EQ(jour2.rfind("\xEF\xBB\xBF<html><head>", 0), 0u);
  EXPECT_NE(jour2.find("Suivi des connexions du 2026-12-16<BR><BR>"), std::string::npos);
  EXPECT_EQ(Occurrences(jour2, "<hr "), 1u);
}

// The argument counts days back from the clock, across a month's end too: 15 days before
// 2026-12-15 is 2026-11-30. No report is written in this test, so the paths are expected without
// their files.
TEST_F(GestionLogBlackListage, FournisseurDeLogStatistiques) {
  IPtr<IFournisseurLogStatistiques> fournisseur = Rapport;
  EXPECT_EQ(fournisseur->GetNomDossier(), u"ConnexionsTCP");
  EXPECT_EQ(fournisseur->GetFichiersDuJour(0), std::vector<String>{Utf8VersString(Fichier("2026-12-15").string())});
  EXPECT_EQ(fournisseur->GetFichiersDuJour(1), std::vector<String>{Utf8VersString(Fichier("2026-12-14").string())});
  EXPECT_EQ(fournisseur->GetFichiersDuJour(15), std::vector<String>{Utf8VersString(Fichier("2026-11-30").string())});
}

// Before any level is set the timer is stopped, with the interval that levels 1 to 3 give. Level 1
// stops it, 2 and 3 run it at 1800000, and 4 runs it at 600000.
TEST_F(GestionLogBlackListage, MinuterieSelonLeNiveau) {
  EXPECT_EQ(Rapport->Minuterie().Intervalle(), 1800000);
  EXPECT_FALSE(Rapport->Minuterie().Active());
  struct Cas {
    int32_t Niveau;
    int64_t Intervalle;
    bool Active;
  };
  // In this order: an unknown level leaves the timer as the one before set it.
  const Cas cas[] = {{4, 600000, true}, {7, 600000, true},    {0, 600000, true}, {1, 1800000, false},
                     {3, 1800000, true}, {4, 600000, true},   {2, 1800000, true}, {1, 1800000, false}};
  for (const Cas& c : cas) {
    Rapport->ParametrerMinuterie(c.Niveau);
    EXPECT_EQ(Rapport->Minuterie().Intervalle(), c.Intervalle) << c.Niveau;
    EXPECT_EQ(Rapport->Minuterie().Active(), c.Active) << c.Niveau;
  }
}

// The workstation name a client sends reaches the report as text only.
TEST_F(GestionLogBlackListage, NomDePosteHostileEchappe) {
  Moteur.SetLimiteBlackListage(EntiteMachine, 100000);
  Moteur.SetLimiteBlackListage(EntiteIP, 100000);
  // The event is declared under the same name as the result recorded for it below.
  Moteur.DeclarerEvenement(u"Identification", true, true, 100, 0);
  const String poste = u"<script>alert(1)</script> / <img src=x onerror=alert(1)>";
  Moteur.EnregistrerResultatEvenement(u"Identification", u"10.0.0.5", poste, true, u"r");
  Limitation.AjouterEvenementLimitation(Maintenant);
  Rapport->EcrireRapport();

  // The page is parsed rather than searched as raw text, because the escaped name still contains
  // the words script and img. What counts is that they make no element.
  const std::vector<std::string> elements = test::LectureHtml(test::ContenuFichier(Fichier("2026-12-15")));
  bool posteEnTexte = false;
  for (const std::string& ligne : elements) {
    EXPECT_NE(ligne, "ELEMENT\tscript");
    EXPECT_NE(ligne, "ELEMENT\timg");
    // Only the start of the text is compared, so the report may add more after the name.
    if (ligne.find("TEXTE\t10.0.0.5 - " + StringVersUtf8(poste)) == 0) posteEnTexte = true;
  }
  EXPECT_TRUE(posteEnTexte);
  // The saturation table is there too.
  EXPECT_NE(std::find(elements.begin(), elements.end(), "TEXTE\tSaturation du serveur sur le réseau local"),
            elements.end());
}

// A report that cannot be written is traced; nothing escapes the timer.
TEST_F(GestionLogBlackListage, EchecDEcritureTraceSansLever) {
  // The journals folder cannot be made: a file holds its name.
  std::ofstream(Journaux) << "fichier";
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(Rapport->EcrireRapport());
  std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("TGestionLogBlackListage.EcrireRapport : "), std::string::npos) << trace;
  // With the blocking file gone, the next report can make the folder and give the second half a
  // file to lock.
  fs::remove(Journaux);

  // Another writer holds today's file.
  Rapport->EcrireRapport();
  const std::string avant = test::ContenuFichier(Fichier("2026-12-15"));
  {
    // The exclusive lock lasts until the end of this block. The file is read again only after it,
    // when the stream has been released.
    TFileStream verrou(Utf8VersString(Fichier("2026-12-15").string()), fmOpenReadWrite | fmShareExclusive);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Rapport->EcrireRapport());
    trace = ::testing::internal::GetCapturedStderr();
  }
  EXPECT_NE(trace.find("TGestionLogBlackListage.EcrireRapport : "), std::string::npos) << trace;
  // A refused write must leave no partial report behind.
  EXPECT_EQ(test::ContenuFichier(Fichier("2026-12-15")), avant);
}

}  // namespace
}  // namespace ql::test_GestionLogBlackListage
