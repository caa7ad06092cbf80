// The sent-mail base's configuration: the schedules of its two tasks with an
// injected clock, its folders from the configured directories or the
// settings file, and its settings node as another program reads it.
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ConfigurationGestionBaseBBEE {
namespace {

// Configured directories by code; every other operation is out of use here.
class TRepertoiresEssai : public TImplemente<TObjetInterfacable, IGestionnaireRepertoire> {
 public:
  TRepertoiresEssai() : TImplemente(true) {}
  void AjouterRepertoire(StringView ACode, StringView, StringView AChemin, bool) override {
    Chemins[String(ACode)] = String(AChemin);
  }
  void GererRepertoiresAlternatif(StringView, std::span<const String>, bool) override {}
  void SupprimerRepertoire(StringView ACode) override { Chemins.erase(String(ACode)); }
  // An unknown code gives an empty path, which stands for a directory that is not configured and
  // lets the configuration fall back on its other sources.
  String GetChemin(StringView ACode) override {
    const auto i = Chemins.find(String(ACode));
    return i == Chemins.end() ? String() : i->second;
  }
  std::vector<String> GetCheminsAlternatifs(StringView) override { return {}; }
  String GetBaliseCategorie(StringView) override { return {}; }
  String ExtraireCode(StringView) override { return {}; }
  // Returned unchanged, so the paths the tests give come back exactly as written.
  String RemplacerBalisesParChemins(StringView ATexte) override { return String(ATexte); }
  String RemplacerCheminsParBalises(StringView ATexte, bool) override { return String(ATexte); }
  void OperationInterdite() override {}
  String ExporterRepertoiresXML(std::span<const String>) override { return {}; }
  int32_t GetIndicateur() override { return 0; }
  void Recharger() override {}
  std::map<String, String> Chemins;
};

// A task noting its schedule.
class TTacheEssai : public TImplemente<TObjetInterfacable, ITachePlanifiee> {
 public:
  TTacheEssai() : TImplemente(true) {}
  void Executer() override {}
  TDateTime DateReference() override { return Reference; }
  void SetDateReference(TDateTime ADate) override { Reference = ADate; }
  bool Actif() override { return EstActive; }
  void SetActif(bool AActif) override { EstActive = AActif; }
  bool ExecutionImmediate() override { return false; }
  void SetExecutionImmediate(bool) override {}
  bool ExecutionUnique() override { return false; }
  void SetExecutionUnique(bool) override {}
  TDateTime Periode() override { return PeriodeTache; }
  void SetPeriode(TDateTime APeriode) override { PeriodeTache = APeriode; }
  void ExecuterTache() override {}
  // Public so that a test can read what the configuration set and preset EstActive before a call.
  // Only these three properties are stored; the other setters do nothing.
  TDateTime Reference = 0;
  TDateTime PeriodeTache = 0;
  bool EstActive = false;
};

// Dates are counted in days, so a minute is 1/1440 and a period of six hours is 0.25.
constexpr TDateTime kMinute = 1.0 / 1440;
const TDateTime kJour = EncoderDate(2024, 3, 14);

// An instant relative to kJour at midnight: A(4, 0, 1) is 04:00 on 15 March 2024.
TDateTime A(int AHeure, int AMinute, int ADecalageJours = 0) {
  return kJour + ADecalageJours + EncoderHeure(static_cast<uint16_t>(AHeure), static_cast<uint16_t>(AMinute), 0, 0);
}

// Two instants within a tenth of a second.
::testing::AssertionResult MemeInstant(TDateTime AAttendu, TDateTime AObtenu) {
  // The dates are floating-point sums, so they are not compared exactly; 1e-6 day is about 0.09
  // second.
  if (std::abs(AAttendu - AObtenu) < 1e-6) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << AAttendu << ", got " << AObtenu;
}

// Holds everything a configuration needs. Calling Creer again builds a new configuration over the
// same settings file, which is how the tests check what was saved.
struct TBancConfiguration {
  IPtr<TConfigurationGestionBaseBBEE> Creer() {
    // Qualified with ql:: because the member Creer hides the free function inside this struct. The
    // clock captures this and reads Maintenant at each call, so a test can move time under an
    // existing configuration, and the bench must outlive it.
    return ql::Creer<TConfigurationGestionBaseBBEE>(IPtr<IGestionnaireRepertoire>(Repertoires), Dossiers,
                                                    Fichier.Ouvrir(), [this] { return Maintenant; });
  }
  // Declared before Dossiers, whose initializer reads its path.
  TDossierTemporaireTest Donnees;
  test::TFichierParametresDeTest Fichier;
  IPtr<TRepertoiresEssai> Repertoires = ql::Creer<TRepertoiresEssai>();
  IPtr<IDossierSpecial> Dossiers = ql::Creer<test::TDossierDonneesDeTest>(Donnees.Chemin());
  TDateTime Maintenant = A(10, 30);
};

TEST(ConfigurationGestionBaseBBEE, TheCompactionScheduleFollowsPeriodAndOffset) {
  TBancConfiguration b;
  const IPtr<TConfigurationGestionBaseBBEE> configuration = b.Creer();
  TTacheEssai tache;
  // The expected date is the first slot at or after the current time. With 6 hours and 30 minutes
  // the slots are 00:30, 06:30, 12:30 and 18:30: at 10:30 the next is 12:30, at 19:00 it is 00:30
  // the next day. A period and offset of 0 mean daily at 04:00, and at exactly 04:00 that same
  // instant is kept.
  const struct {
    const char* Cas;
    int32_t Periode;
    int32_t Decalage;
    TDateTime Maintenant;
    TDateTime Attendu;
    TDateTime PeriodeAttendue;
  } cas[] = {
      {"default, after 04:00", 0, 0, A(10, 30), A(4, 0, 1), 1.0},
      {"default, before 04:00", 0, 0, A(3, 0), A(4, 0), 1.0},
      {"default, at 04:00", 0, 0, A(4, 0), A(4, 0), 1.0},
      {"every 6 hours from 00:30, at 10:30", 6, 30, A(10, 30), A(12, 30), 0.25},
      {"every 6 hours from 00:30, at 19:00", 6, 30, A(19, 0), A(0, 30, 1), 0.25},
      {"every 6 hours from 00:30, at 00:10", 6, 30, A(0, 10), A(0, 30), 0.25},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    configuration->SetTacheCompactage(c.Periode, c.Decalage);
    b.Maintenant = c.Maintenant;
    // The task is shared by all cases; without this reset, only the first would show that the
    // configuration activates it.
    tache.EstActive = false;
    configuration->ConfigurerTacheCompactage(tache);
    EXPECT_TRUE(MemeInstant(c.Attendu, tache.Reference));
    EXPECT_TRUE(MemeInstant(c.PeriodeAttendue, tache.PeriodeTache));
    EXPECT_TRUE(tache.EstActive);
  }
  // Every 5 hours counted from the scale's origin: the hours of the day shift
  // from one day to the next.
  configuration->SetTacheCompactage(5, 0);
  std::vector<TDateTime> heures;
  for (int jour = 0; jour < 2; ++jour) {
    // Midnight of two consecutive days. Five hours do not divide 24, so a slot at 00:00 one day is
    // followed by 20:00 and then by 01:00 the next day.
    b.Maintenant = A(0, 0, jour);
    configuration->ConfigurerTacheCompactage(tache);
    // Removing the whole days leaves the time of day, the part that must differ between the two
    // days.
    const TDateTime premiere = tache.Reference - std::floor(tache.Reference);
    heures.push_back(premiere);
    // Five hours are 300 minutes, so the date in minutes must be a multiple of 300. It is rounded
    // first because a value a hair under a multiple would leave a remainder near 300 instead of 0.
    EXPECT_TRUE(MemeInstant(0, std::fmod(std::round((tache.Reference) / kMinute), 300.0) * kMinute));
  }
  EXPECT_FALSE(MemeInstant(heures[0], heures[1]));
}

TEST(ConfigurationGestionBaseBBEE, TheBackupRunsDailyAtItsOffsetOrNotAtAll) {
  TBancConfiguration b;
  const IPtr<TConfigurationGestionBaseBBEE> configuration = b.Creer();
  TTacheEssai tache;
  // -1 means no backup, and is the value when the settings hold nothing.
  EXPECT_EQ(configuration->GetDecalageEnMinutes(), -1);
  // Preset to active, so the check below proves that the configuration switches the task off.
  tache.EstActive = true;
  configuration->ConfigurerTacheSauvegarde(tache);
  EXPECT_FALSE(tache.EstActive);

  // 0 is a real offset, midnight, and not the absence of a backup. At 10:30 today's midnight has
  // passed, so the first run is the next day's.
  configuration->SetDecalageEnMinutes(0);
  configuration->ConfigurerTacheSauvegarde(tache);
  EXPECT_TRUE(tache.EstActive);
  EXPECT_TRUE(MemeInstant(A(0, 0, 1), tache.Reference));
  EXPECT_TRUE(MemeInstant(1.0, tache.PeriodeTache));
  // The largest offset: 1439 = 23 × 60 + 59, which is 23:59 and still to come on the same day.
  configuration->SetDecalageEnMinutes(1439);
  configuration->ConfigurerTacheSauvegarde(tache);
  EXPECT_TRUE(MemeInstant(A(23, 59), tache.Reference));

  // The values just outside the accepted range of -1 to 1439. A refused value throws and leaves
  // the previous offset in place.
  for (const int32_t refuse : {1440, -2}) {
    EXPECT_EQ(MessageLeve([&] { configuration->SetDecalageEnMinutes(refuse); }), u"Argument hors limites") << refuse;
    EXPECT_EQ(configuration->GetDecalageEnMinutes(), 1439);
  }
  configuration->SetDecalageEnMinutes(-1);
  configuration->ConfigurerTacheSauvegarde(tache);
  EXPECT_FALSE(tache.EstActive);
}

// The node is rewritten whole at each change, in its order, and read back
// at the next creation; a backup element without attribute means midnight.
TEST(ConfigurationGestionBaseBBEE, TheSettingsNodeIsWrittenAndReadBack) {
  TBancConfiguration b;
  {
    // Lives only in this block, so the file is examined after the configuration that wrote it has
    // been released.
    const IPtr<TConfigurationGestionBaseBBEE> configuration = b.Creer();
    configuration->SetTacheCompactage(6, 30);
    configuration->SetCheminSauvegarde(u"/srv/archives");
    configuration->SetDecalageEnMinutes(90);
  }
  // These paths fix the names of the stored format letter for letter. XPath's string() gives an
  // empty string for a node that does not exist, so a renamed element or attribute fails here.
  EXPECT_EQ(b.Fichier.LireXPath("string(/ROOT/ConfigurationBaseBBEE/TacheCompactage/@Periode)"), "6");
  EXPECT_EQ(b.Fichier.LireXPath("string(/ROOT/ConfigurationBaseBBEE/TacheCompactage/@Decalalage)"), "30");
  EXPECT_EQ(b.Fichier.LireXPath("string(/ROOT/ConfigurationBaseBBEE/CheminSauvegarde)"), "/srv/archives");
  // A setting that was never given has no element at all, rather than an empty one.
  EXPECT_EQ(b.Fichier.LireXPath("count(/ROOT/ConfigurationBaseBBEE/CheminMonofichierPrecedent)"), "0");
  EXPECT_EQ(b.Fichier.LireXPath("string(/ROOT/ConfigurationBaseBBEE/TacheSauvegarde/@DecalageEnMinutes)"), "90");
  // The compaction task, the backup folder and the backup task, once each: rewriting the node at
  // each of the three changes must not pile up copies.
  EXPECT_EQ(b.Fichier.LireXPath("count(/ROOT/ConfigurationBaseBBEE/*)"), "3");
  {
    const IPtr<TConfigurationGestionBaseBBEE> relue = b.Creer();
    EXPECT_EQ(relue->GetPeriode(), 6);
    EXPECT_EQ(relue->GetDecalage(), 30);
    EXPECT_EQ(relue->GetDecalageEnMinutes(), 90);
    EXPECT_EQ(relue->GetCheminSauvegardes(), u"/srv/archives");
    // Switching the backup off removes its element, since an element that stayed would be read as
    // a backup at midnight.
    relue->SetDecalageEnMinutes(-1);
  }
  EXPECT_EQ(b.Fichier.LireXPath("count(/ROOT/ConfigurationBaseBBEE/TacheSauvegarde)"), "0");

  // Replaces the whole file, so it has to come before the new configuration is created to read it.
  b.Fichier.Ecrire(
      "<?xml version=\"1.0\"?><ROOT><ConfigurationBaseBBEE><TacheSauvegarde/></ConfigurationBaseBBEE></ROOT>");
  const IPtr<TConfigurationGestionBaseBBEE> sansAttribut = b.Creer();
  // The element alone switches the backup on: 0 here, against -1 when it is absent. The missing
  // compaction element leaves its period at 0, the daily default.
  EXPECT_EQ(sansAttribut->GetDecalageEnMinutes(), 0);
  EXPECT_EQ(sansAttribut->GetPeriode(), 0);
  TTacheEssai tache;
  sansAttribut->ConfigurerTacheSauvegarde(tache);
  EXPECT_TRUE(MemeInstant(A(0, 0, 1), tache.Reference));
}

TEST(ConfigurationGestionBaseBBEE, FoldersComeFromTheDirectoriesThenTheSettings) {
  TBancConfiguration b;
  const IPtr<TConfigurationGestionBaseBBEE> configuration = b.Creer();
  // Nothing configured: the data folder's, created, and the archives inside.
  const std::filesystem::path base = b.Donnees.Chemin() / "BaseEmailsEnvoyes";
  // Asking for the path also creates the folder, which is why the directory is looked for only
  // after the call.
  EXPECT_EQ(configuration->GetCheminBase(), Utf8VersString(base.string()));
  EXPECT_TRUE(std::filesystem::is_directory(base));
  const std::filesystem::path archives = base / "SauvegardesBEE";
  EXPECT_EQ(configuration->GetCheminSauvegardes(), Utf8VersString(archives.string()));
  EXPECT_TRUE(std::filesystem::is_directory(archives));
  // Only the owner may enter the archives. The mask drops the file type and special bits, leaving
  // the nine access bits to compare with owner_all.
  EXPECT_EQ(std::filesystem::status(archives).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // These three have no default folder: with neither a directory nor a setting they stay empty.
  EXPECT_TRUE(configuration->GetCheminSauvegardesPrecedent().empty());
  EXPECT_TRUE(configuration->GetCheminSauvegardeMonoFichier().empty());
  EXPECT_TRUE(configuration->GetCheminMonofichierPrecedent().empty());

  // The settings file's, then the configured directories'.
  configuration->SetCheminMonofichierPrecedent(u"/srv/ancien");
  // No directory is configured for this code yet, so the value comes from the settings file.
  EXPECT_EQ(configuration->GetCheminMonofichierPrecedent(), u"/srv/ancien");
  const String configure = Utf8VersString((b.Donnees.Chemin() / "configure").string());
  // Replaces the whole map, so from here on each of the five codes has a configured directory. The
  // configuration was created earlier and still sees them, since it asks for a path at each call.
  b.Repertoires->Chemins = {{kCodeRepertoireBaseBBEE, configure + u"/base"},
                            {kCodeRepertoireSauvegardeBBEE, configure + u"/archives"},
                            {kCodeRepertoireSauvegardePrecBBEE, u"/srv/prec"},
                            {kCodeRepertoireSauvegardeMonoBBEE, u"/srv/copie"},
                            {kCodeRepertoireSauvegardeMonoPrecBBEE, u"/srv/monoprec"}};
  EXPECT_EQ(configuration->GetCheminBase(), configure + u"/base");
  EXPECT_EQ(configuration->GetCheminSauvegardes(), configure + u"/archives");
  // A configured folder is created on demand, just as the default one is.
  EXPECT_TRUE(std::filesystem::is_directory(StringVersUtf8(configure + u"/archives")));
  EXPECT_EQ(configuration->GetCheminSauvegardesPrecedent(), u"/srv/prec");
  EXPECT_EQ(configuration->GetCheminSauvegardeMonoFichier(), u"/srv/copie");
  // The settings file still holds /srv/ancien, but the configured directory takes precedence over
  // it.
  EXPECT_EQ(configuration->GetCheminMonofichierPrecedent(), u"/srv/monoprec");
}

}  // namespace
}  // namespace ql::test_ConfigurationGestionBaseBBEE
