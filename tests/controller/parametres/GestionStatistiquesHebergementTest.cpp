// The hosting statistics export over a real settings file, a real export
// root in a temporary folder and an injected clock: the next export at the
// chosen minute, the settings node kept in whole minutes (every minute of
// the day survives ten saves and loads), the trace lines, the forced
// export, and the destinations refused out of the export root (elsewhere,
// "..", a symbolic link leading out, planted after the settings too) with
// nothing written.
#include "controller/parametres/GestionStatistiquesHebergement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/TraceSimple.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionStatistiquesHebergement {
namespace {

namespace fs = std::filesystem;

// Records each transfer the export asks for.
class TListeFournisseursEnregistreuse : public TImplemente<TObjetInterfacable, IListeFournisseurLogStatistiques> {
 public:
  TListeFournisseursEnregistreuse() : TImplemente(true) {}
  void Ajouter(const IPtr<IFournisseurLogStatistiques>&) override {}
  void Retirer(const IPtr<IFournisseurLogStatistiques>&) override {}
  void Vider() override {}
  int32_t GetNombre() override { return 0; }
  IPtr<IFournisseurLogStatistiques> GetFournisseur(int32_t) override { return nullptr; }
  void TransfererLogHier(StringView ADossierExport, int32_t ANbJours) override {
    Transferts.emplace_back(StringVersUtf8(String(ADossierExport)), ANbJours);
  }
  std::vector<std::pair<std::string, int32_t>> Transferts;
};

// The settings store of a file, whose writes stop at its document until
// Ecrire: a test that saves and loads through one store thousands of times
// writes the file (each write synced to the disk) once, at the end.
class TPersistanceEcritureDifferee final : public test::TPersistanceRelayee {
 public:
  using TPersistanceRelayee::TPersistanceRelayee;
  bool EcrireFichier() override { return true; }
  // The file gets the document as it is now.
  [[nodiscard]] bool Ecrire() { return TPersistanceRelayee::EcrireFichier(); }
};

class GestionStatistiquesHebergement : public ::testing::Test {
 protected:
  GestionStatistiquesHebergement() {
    Fichier.Ecrire("<ROOT><AUTRE>garde</AUTRE></ROOT>");
    fs::create_directories(Racine());
    Trace->Activer(1);
  }
  fs::path Racine() const { return Dossier.Chemin() / "Export"; }
  String Texte(const fs::path& AChemin) const { return Utf8VersString(AChemin.string()); }
  // A path as the export resolves it.
  static std::string Resolu(const fs::path& AChemin) { return fs::weakly_canonical(AChemin).string(); }
  // A manager as the controller makes it at its start, over the file as
  // it is now.
  IPtr<TGestionStatistiquesHebergement> Demarrer() {
    return Creer<TGestionStatistiquesHebergement>(Fichier.Ouvrir(), Liste, Texte(Racine()), [this] { return Maintenant; });
  }
  std::vector<std::string> LignesTrace() const {
    std::vector<std::string> lignes;
    const std::string contenu = test::ContenuFichier(FichierTrace);
    size_t debut = 0;
    for (size_t fin = contenu.find('\n'); fin != std::string::npos; debut = fin + 1, fin = contenu.find('\n', debut))
      lignes.push_back(contenu.substr(debut, fin - debut - (fin > debut && contenu[fin - 1] == '\r' ? 1 : 0)));
    return lignes;
  }

  TDossierTemporaireTest Dossier;
  test::TFichierParametresDeTest Fichier;
  fs::path FichierTrace = Dossier.Chemin() / "stats.traces";
  std::unique_ptr<TTraceSimple> Trace =
      std::make_unique<TTraceSimple>(kTraceStatsHebergement, Texte(FichierTrace), false, 1, false);
  IPtr<TListeFournisseursEnregistreuse> Liste = Creer<TListeFournisseursEnregistreuse>();
  TDateTime Maintenant = EncoderDate(2026, 3, 5) + EncoderHeure(10, 0, 0, 0);
};

TEST_F(GestionStatistiquesHebergement, TheExportIsProgrammedForTheNextMomentAndStoredInMinutes) {
  const IPtr<TGestionStatistiquesHebergement> gestion = Demarrer();
  EXPECT_FALSE(gestion->Tache().Actif());
  EXPECT_TRUE(LignesTrace().empty());  // no node: nothing traced
  gestion->DefinirParametres(true, 90, Texte(Racine() / "hote"), false);
  EXPECT_TRUE(gestion->Tache().Actif());
  EXPECT_TRUE(SameDateTime(gestion->Tache().DateReference(), EncoderDate(2026, 3, 6) + EncoderHeure(1, 30, 0, 0)));
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/HEURE)"), "90");
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/ACTIF)"), "true");
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/DESTINATION)"), (Racine() / "hote").string());
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/@VERSION)"), "1");
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/AUTRE)"), "garde");
  // Later in the day: today's.
  gestion->DefinirParametres(true, 11 * 60 + 15, Texte(Racine()), true);
  EXPECT_TRUE(SameDateTime(gestion->Tache().DateReference(), EncoderDate(2026, 3, 5) + EncoderHeure(11, 15, 0, 0)));
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/HEURE)"), "90");  // not saved

  // The task runs when due, for the day before, and moves on by a day.
  gestion->DefinirParametres(true, 90, Texte(Racine() / "hote"), false);
  gestion->Tache().ExecuterSiNecessaire();
  EXPECT_TRUE(Liste->Transferts.empty());
  Maintenant = EncoderDate(2026, 3, 6) + EncoderHeure(1, 31, 0, 0);
  gestion->Tache().ExecuterSiNecessaire();
  ASSERT_EQ(Liste->Transferts.size(), 1u);
  EXPECT_EQ(Liste->Transferts[0], std::make_pair(Resolu(Racine() / "hote"), 1));
  EXPECT_TRUE(SameDateTime(gestion->Tache().DateProchaineExecution(), EncoderDate(2026, 3, 7) + EncoderHeure(1, 30, 0, 0)));
  EXPECT_EQ(LignesTrace().back(), "Exécution de la tâche vers " + Resolu(Racine() / "hote"));
}

TEST_F(GestionStatistiquesHebergement, OffStillSavesKeepsTheDestinationAndAForcedExportStillRuns) {
  const IPtr<TGestionStatistiquesHebergement> gestion = Demarrer();
  gestion->DefinirParametres(false, 90, Texte(Racine() / "hote"), false);
  EXPECT_FALSE(gestion->Tache().Actif());
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/ACTIF)"), "false");
  EXPECT_EQ(gestion->GetRepertoireLogs(), Texte(Racine() / "hote"));
  const IPtr<TGestionStatistiquesHebergement> relu = Demarrer();
  EXPECT_EQ(relu->GetRepertoireLogs(), Texte(Racine() / "hote"));
  EXPECT_FALSE(relu->Tache().Actif());
  relu->ForcerSauvegardeLogs(0);
  relu->ForcerSauvegardeLogs(1);
  const std::string destination = Resolu(Racine() / "hote");
  EXPECT_EQ(Liste->Transferts, (std::vector<std::pair<std::string, int32_t>>{{destination, 0}, {destination, 1}}));
  // Without destination a forced export does nothing.
  relu->DefinirParametres(false, 0, u"", false);
  relu->ForcerSauvegardeLogs(1);
  EXPECT_EQ(Liste->Transferts.size(), 2u);
}

TEST_F(GestionStatistiquesHebergement, TheStartTracesWhetherTheExportIsOn) {
  Demarrer()->DefinirParametres(true, 90, Texte(Racine()), false);
  static_cast<void>(Demarrer());
  Demarrer()->DefinirParametres(false, 90, Texte(Racine()), false);
  static_cast<void>(Demarrer());
  EXPECT_EQ(LignesTrace(), (std::vector<std::string>{"Export activé à 01:30", "Export activé à 01:30",
                                                     "Export stats hébergement désactivé"}));
}

// Every minute of the day is read back as saved; the minutes a day
// fraction truncated to minutes loses (13 read back as 12, 83 of them) stay
// so over ten saves and loads. The managers save into and load from one
// store's document (what a store reads back of its own writes); its file
// gets the last save, which a new store reads.
TEST_F(GestionStatistiquesHebergement, EveryMinuteOfTheDaySurvivesSavesAndLoads) {
  const IPtr<TPersistanceEcritureDifferee> differee = Creer<TPersistanceEcritureDifferee>(Fichier.Ouvrir());
  const IPtr<IPersistanceParametresApplicatif> persistance(differee);
  const auto sauverPuisRelire = [&](int32_t AMinute) {
    Creer<TGestionStatistiquesHebergement>(persistance, Liste, Texte(Racine()), [this] { return Maintenant; })
        ->DefinirParametres(true, AMinute, u"", false);
    return Creer<TGestionStatistiquesHebergement>(persistance, Liste, Texte(Racine()), [this] { return Maintenant; })
        ->Minutes();
  };
  std::vector<int32_t> fragiles;
  std::vector<int32_t> perdues;
  for (int32_t minute = 0; minute < kMinutesParJourStatistiquesHebergement; ++minute) {
    if (static_cast<int32_t>(minute / 1440.0 * 1440) != minute) fragiles.push_back(minute);
    if (sauverPuisRelire(minute) != minute) perdues.push_back(minute);
  }
  EXPECT_EQ(fragiles.size(), 83u);
  for (const int32_t minute : fragiles) {
    int32_t lue = minute;
    for (int cycle = 0; cycle < 10; ++cycle) lue = sauverPuisRelire(lue);
    if (lue != minute) perdues.push_back(minute);
  }
  EXPECT_TRUE(perdues.empty()) << perdues.size() << " minutes moved, the first " << perdues.front();
  // And through the file itself, read by a new store.
  ASSERT_TRUE(differee->Ecrire());
  EXPECT_EQ(Demarrer()->Minutes(), fragiles.back());
  EXPECT_THROW(Demarrer()->DefinirParametres(true, kMinutesParJourStatistiquesHebergement, u"", false), Exception);
  EXPECT_THROW(Demarrer()->DefinirParametres(true, -1, u"", false), Exception);
  EXPECT_EQ(Demarrer()->Minutes(), fragiles.back());
}

TEST_F(GestionStatistiquesHebergement, ADestinationOutOfTheExportRootIsRefusedWithNothingWritten) {
  const fs::path ailleurs = Dossier.Chemin() / "ailleurs";
  fs::create_directories(ailleurs);
  fs::create_directory_symlink(ailleurs, Racine() / "lien");
  // A link to a folder still to be made out of the root.
  fs::create_directory_symlink(ailleurs / "plus-tard", Racine() / "pendant");
  const IPtr<TGestionStatistiquesHebergement> gestion = Demarrer();
  gestion->DefinirParametres(true, 90, Texte(Racine() / "hote"), false);
  const std::string avant = Fichier.Octets();
  for (const fs::path& refuse : {ailleurs, Racine() / ".." / "ailleurs", Racine() / "lien", Racine() / "lien" / "sous",
                                 Racine() / "pendant", Racine() / "pendant" / "sous", fs::path("/etc"),
                                 fs::path("relatif/../../ailleurs")}) {
    SCOPED_TRACE(refuse.string());
    try {
      gestion->DefinirParametres(true, 120, Texte(refuse), false);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(StringVersUtf8(e.Message()), "Chemin non autorisé : " + refuse.string());
    }
    EXPECT_EQ(Fichier.Octets(), avant);
    EXPECT_EQ(gestion->GetRepertoireLogs(), Texte(Racine() / "hote"));
    EXPECT_EQ(gestion->Minutes(), 90);
  }
  EXPECT_THROW(gestion->DefinirParametres(true, 90, String(kLongueurMaxDestinationExportLog + 1, u'a'), false),
               Exception);
  // Below the root, relative or absolute, through a link that stays inside.
  fs::create_directories(Racine() / "vrai");
  fs::create_directory_symlink(Racine() / "vrai", Racine() / "interne");
  gestion->DefinirParametres(true, 90, u"relatif/hote", false);
  gestion->ForcerSauvegardeLogs(1);
  gestion->DefinirParametres(true, 90, Texte(Racine() / "interne" / "hote"), false);
  gestion->ForcerSauvegardeLogs(1);
  const fs::path racine = fs::canonical(Racine());
  EXPECT_EQ(Liste->Transferts, (std::vector<std::pair<std::string, int32_t>>{
                                   {(racine / "relatif" / "hote").string(), 1}, {(racine / "vrai" / "hote").string(), 1}}));
  EXPECT_TRUE(fs::is_empty(ailleurs));
}

TEST_F(GestionStatistiquesHebergement, ALinkPlantedAfterTheSettingsLeadsNowhere) {
  const fs::path ailleurs = Dossier.Chemin() / "ailleurs";
  fs::create_directories(ailleurs);
  const IPtr<TGestionStatistiquesHebergement> gestion = Demarrer();
  gestion->DefinirParametres(true, 90, Texte(Racine() / "hote"), false);
  fs::create_directory_symlink(ailleurs, Racine() / "hote");
  EXPECT_THROW(gestion->ForcerSauvegardeLogs(1), Exception);
  // The scheduled run says why in the trace.
  Maintenant = EncoderDate(2026, 3, 6) + EncoderHeure(1, 31, 0, 0);
  gestion->Tache().ExecuterSiNecessaire();
  EXPECT_TRUE(Liste->Transferts.empty());
  EXPECT_EQ(LignesTrace().back(), "Chemin non autorisé : " + (Racine() / "hote").string());
  // A settings file edited by hand to point elsewhere: the start goes on,
  // the export refuses.
  Fichier.Ecrire("<ROOT><GESTIONSTATISTIQUESHEBERGEMENT VERSION=\"1\"><ACTIF>true</ACTIF><HEURE>90</HEURE>"
                 "<DESTINATION>" + ailleurs.string() + "</DESTINATION></GESTIONSTATISTIQUESHEBERGEMENT></ROOT>");
  const IPtr<TGestionStatistiquesHebergement> relu = Demarrer();
  EXPECT_EQ(relu->GetRepertoireLogs(), Texte(ailleurs));
  EXPECT_THROW(relu->ForcerSauvegardeLogs(1), Exception);
  EXPECT_TRUE(Liste->Transferts.empty());
  EXPECT_TRUE(fs::is_empty(ailleurs));
}

// Main thread only: bound to the thread that made it.
TEST_F(GestionStatistiquesHebergement, AnOperationFromAnotherThreadStops) {
  const IPtr<TGestionStatistiquesHebergement> gestion = Demarrer();
  gestion->DefinirParametres(false, 90, u"", true);
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { gestion->ForcerSauvegardeLogs(1); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_GestionStatistiquesHebergement
