/*
 * Checks how an event given to TJournalEvenementsWindows comes out as a system journal entry: its
 * source identifier, message text, event type and message id. The fixture replaces the platform's
 * journal factory with one that keeps entries in memory, and puts the previous one back after each
 * test. The replacement has to be in place before the journal under test opens a channel. The
 * writing tests then call EcrireEvenement and read the captured entry back.
 */
#include "controller/journaux/JournalEvenementsWindows.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/application/InformationApplication.h"
#include "platform/services/JournalSysteme.h"

namespace ql::test_JournalEvenementsWindowsTest {
namespace {

using platform::CanalJournal;
using platform::EntreeJournal;
using platform::FabriqueJournal;

class TJournalCapture final : public FabriqueJournal {
 public:
  std::vector<EntreeJournal> Entrees;

  // The channel only refers back to this object, so entries outlive the channel, but the factory
  // must outlive every channel it opened.
  std::unique_ptr<CanalJournal> Ouvrir(const std::string&) override { return std::make_unique<Canal>(*this); }

 private:
  class Canal final : public CanalJournal {
   public:
    explicit Canal(TJournalCapture& AJournal) : FJournal(AJournal) {}
    bool Envoyer(const EntreeJournal& AEntree) override {
      FJournal.Entrees.push_back(AEntree);
      return true;
    }

   private:
    TJournalCapture& FJournal;
  };
};

class JournalEvenementsWindows : public ::testing::Test {
 protected:
  void SetUp() override { FPrecedente = platform::RemplacerFabriqueJournal(FCapture); }
  void TearDown() override { platform::RemplacerFabriqueJournal(FPrecedente); }

  // Returns the first field of that name. The marker keeps a missing field distinct from an empty
  // one.
  static std::string Champ(const EntreeJournal& AEntree, const std::string& ANom) {
    for (const auto& [nom, valeur] : AEntree.Champs) {
      if (nom == ANom) return valeur;
    }
    return "<absent>";
  }

  // The expected source name joins the name from the executable path with the first version
  // number, 2025; the application name is not part of it.
  IPtr<TJournalEvenementsWindows> Journal() {
    return Creer<TJournalEvenementsWindows>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1, 0, 4}), win64,
                                       FRANCE, seAucune),
        u"/opt/castellan/castellan");
  }

  std::shared_ptr<TJournalCapture> FCapture = std::make_shared<TJournalCapture>();
  std::shared_ptr<FabriqueJournal> FPrecedente;
};

TEST_F(JournalEvenementsWindows, LeMessageEstLaCategorieLeTitreEtLeTexteChacunSuiviDeCRLF) {
  IPtr<TJournalEvenementsWindows> journal = Journal();
  EXPECT_EQ(journal->NomSource(), u"castellan 2025");
  journal->EcrireEvenement(u"Sauvegarde", u"Informations", u"Base copiée", u"12 fichiers");
  ASSERT_EQ(FCapture->Entrees.size(), 1u);
  EXPECT_EQ(FCapture->Entrees[0].Identifiant, "castellan 2025");
  EXPECT_EQ(FCapture->Entrees[0].Message, "Sauvegarde\r\nBase copiée\r\n12 fichiers\r\n");
}

TEST_F(JournalEvenementsWindows, ChaquePrioriteSonTypeEtLIdentifiantSelonLaCategorie) {
  // Matching is exact. "informations" in lower case is not the known priority and falls to the
  // error type, as "Anomalie" does; only "Application" with its capital gives id 10, other
  // categories, even an empty one, give 1.
  const struct {
    const char16_t* Priorite;
    const char16_t* Categorie;
    uint16_t Type;
    const char* Id;
  } cas[] = {
      {u"Informations", u"Application", EVENTLOG_INFORMATION_TYPE, "10"},
      {u"Avertissement", u"Sauvegarde", EVENTLOG_WARNING_TYPE, "1"},
      {u"SuccesSecurite", u"Connexion", EVENTLOG_AUDIT_SUCCESS, "1"},
      {u"EchecSecurite", u"Application", EVENTLOG_AUDIT_FAILURE, "10"},
      {u"Anomalie", u"application", EVENTLOG_ERROR_TYPE, "1"},
      {u"informations", u"", EVENTLOG_ERROR_TYPE, "1"},
  };
  IPtr<TJournalEvenementsWindows> journal = Journal();
  for (const auto& c : cas) {
    FCapture->Entrees.clear();
    journal->EcrireEvenement(c.Categorie, c.Priorite, u"t", u"x");
    ASSERT_EQ(FCapture->Entrees.size(), 1u);
    EXPECT_EQ(Champ(FCapture->Entrees[0], kChampJournalTypeEvenement), std::to_string(c.Type))
        << StringVersUtf8(c.Priorite);
    EXPECT_EQ(Champ(FCapture->Entrees[0], kChampJournalIdMessage), c.Id) << StringVersUtf8(c.Categorie);
  }
}

TEST_F(JournalEvenementsWindows, IlNYAPasDObservateurAOuvrir) { EXPECT_FALSE(Journal()->AfficherObservateur()); }

}  // namespace
}  // namespace ql::test_JournalEvenementsWindowsTest
