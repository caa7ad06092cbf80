/*
 * Checks the event logger against a system journal kept in memory, which the fixture installs in
 * place of the current factory. A message makes the logger open a channel if it has none, then
 * send an entry through it. Scripted results decide which openings and sends fail, and the
 * recorded openings, entries and closings show how the logger reacted.
 */
#include "framework/traces/EventLogger.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/services/JournalSysteme.h"

namespace ql::test_EventLogger {
namespace {

using platform::CanalJournal;
using platform::EntreeJournal;
using platform::FabriqueJournal;
using platform::PrioriteJournal;

// A journal in memory. Each open and each send answers the next scripted
// result (true when the script is empty).
class JournalFactice final : public FabriqueJournal {
 public:
  // Source names, one for each attempt to open, failed ones included.
  std::vector<std::string> Ouvertures;
  // Accepted entries only; a refused one is not recorded.
  std::vector<EntreeJournal> Entrees;
  // Counts destroyed channels, since destruction is what closes a channel here.
  int Fermetures = 0;
  std::deque<bool> ReussitesOuverture;
  std::deque<bool> ReussitesEnvoi;

  std::unique_ptr<CanalJournal> Ouvrir(const std::string& ANomSource) override {
    // The attempt is recorded before the script is consulted, so the tests can count retries that
    // failed.
    Ouvertures.push_back(ANomSource);
    if (Suivant(ReussitesOuverture)) return std::make_unique<Canal>(*this);
    return nullptr;
  }

 private:
  class Canal final : public CanalJournal {
   public:
    // The channel refers to the journal without owning it, so the journal must outlive it. The
    // fixture holds the journal, and the loggers are local to the tests, so they go first.
    explicit Canal(JournalFactice& AJournal) : FJournal(AJournal) {}
    ~Canal() override { ++FJournal.Fermetures; }
    bool Envoyer(const EntreeJournal& AEntree) override {
      if (!Suivant(FJournal.ReussitesEnvoi)) return false;
      FJournal.Entrees.push_back(AEntree);
      return true;
    }

   private:
    JournalFactice& FJournal;
  };

  // Takes one result from the front of the script. With {false, false}, the first two calls fail
  // and the third succeeds because the script is then empty.
  static bool Suivant(std::deque<bool>& AScript) {
    if (AScript.empty()) return true;
    const bool reussite = AScript.front();
    AScript.pop_front();
    return reussite;
  }
};

class EventLogger : public ::testing::Test {
 protected:
  // Installing a factory returns the one it replaces. It is kept so that TearDown can put it back
  // and later tests do not write to this journal.
  void SetUp() override { FPrecedente = platform::RemplacerFabriqueJournal(FJournal); }
  void TearDown() override { platform::RemplacerFabriqueJournal(FPrecedente); }

  std::string Champ(const EntreeJournal& AEntree, const std::string& ANom) {
    for (const auto& [nom, valeur] : AEntree.Champs) {
      if (nom == ANom) return valeur;
    }
    // A visible marker tells a missing field from one that is present but empty.
    return "<absent>";
  }

  std::shared_ptr<JournalFactice> FJournal = std::make_shared<JournalFactice>();
  std::shared_ptr<FabriqueJournal> FPrecedente;
};

TEST_F(EventLogger, LaSourceEstLeNomDeLExecutableSansDossierNiExtensionEtLeMillesime) {
  EXPECT_EQ(TEventLogger(u"/opt/quorlane/bin/castellan.exe", u"2025").NomSource(), u"castellan 2025");
  EXPECT_EQ(TEventLogger(u"bailiwick", u"2024").NomSource(), u"bailiwick 2024");
  // The dot in the folder name must not be taken for the start of the extension. Below, only the
  // last extension goes, so prog.tar.gz gives prog.tar.
  EXPECT_EQ(TEventLogger(u"/opt/v1.2/prog", u"2024").NomSource(), u"prog 2024");
  EXPECT_EQ(TEventLogger(u"./prog.tar.gz", u"2024").NomSource(), u"prog.tar 2024");
}

TEST_F(EventLogger, LeJournalSOuvreAuPremierMessageUneSeuleFoisEtSeFermeALaDestruction) {
  {
    TEventLogger journal(u"/opt/castellan", u"2025");
    EXPECT_TRUE(FJournal->Ouvertures.empty());
    journal.EcrireMessageInformation(u"un");
    journal.EcrireMessageInformation(u"deux");
    // One name for two messages shows that the second reused the channel opened by the first.
    EXPECT_EQ(FJournal->Ouvertures, std::vector<std::string>{"castellan 2025"});
    EXPECT_EQ(FJournal->Entrees.size(), 2u);
    EXPECT_EQ(FJournal->Fermetures, 0);
  }
  EXPECT_EQ(FJournal->Fermetures, 1);
}

TEST_F(EventLogger, ChaqueGenreDeMessageEcritUneEntreeDeSonType) {
  struct Cas {
    // The five methods share this signature, so one loop can run them all from the table.
    void (TEventLogger::*Ecrire)(StringView, uint32_t, uint16_t);
    uint16_t Type;
    PrioriteJournal Priorite;
    bool Securite;
  };
  // Priority alone does not identify the kind of message: a warning and a failed security audit
  // both use Avertissement. The event type tells them apart, and the two security kinds also carry
  // a facility field.
  const Cas cas[] = {
      {&TEventLogger::EcrireMessageErreur, EVENTLOG_ERROR_TYPE, PrioriteJournal::Erreur, false},
      {&TEventLogger::EcrireMessageAvertissement, EVENTLOG_WARNING_TYPE, PrioriteJournal::Avertissement, false},
      {&TEventLogger::EcrireMessageInformation, EVENTLOG_INFORMATION_TYPE, PrioriteJournal::Information, false},
      {&TEventLogger::EcrireMessageSuccesSecurite, EVENTLOG_AUDIT_SUCCESS, PrioriteJournal::Notice, true},
      {&TEventLogger::EcrireMessageEchecSecurite, EVENTLOG_AUDIT_FAILURE, PrioriteJournal::Avertissement, true},
  };
  TEventLogger journal(u"castellan", u"2025");
  for (const Cas& c : cas) {
    // The logger is shared by all the cases, so entries are cleared to leave just the one under
    // test.
    FJournal->Entrees.clear();
    (journal.*c.Ecrire)(u"Échec de la \"tâche\"\r\nsuite", 4000000000u, 65535);
    ASSERT_EQ(FJournal->Entrees.size(), 1u) << c.Type;
    const EntreeJournal& entree = FJournal->Entrees[0];
    EXPECT_EQ(entree.Identifiant, "castellan 2025");
    // Quotes and line breaks reach the journal unchanged; the logger does not escape them.
    EXPECT_EQ(entree.Message, "Échec de la \"tâche\"\r\nsuite");
    EXPECT_EQ(entree.Priorite, c.Priorite) << c.Type;
    // 4000000000 is above the largest int32_t, 2147483647, so a signed conversion on the way would
    // show here. 65535 is the largest value a uint16_t category can hold.
    EXPECT_EQ(Champ(entree, kChampJournalIdMessage), "4000000000");
    EXPECT_EQ(Champ(entree, kChampJournalCategorie), "65535");
    EXPECT_EQ(Champ(entree, kChampJournalTypeEvenement), std::to_string(c.Type));
    EXPECT_EQ(Champ(entree, "SYSLOG_FACILITY"), c.Securite ? "10" : "<absent>") << c.Type;
  }
}

TEST_F(EventLogger, UnJournalInjoignableRendLaJournalisationMuetteEtEstReessayeAuMessageSuivant) {
  FJournal->ReussitesOuverture = {false, false};
  TEventLogger journal(u"castellan", u"2025");
  EXPECT_NO_THROW(journal.EcrireMessageErreur(u"perdu 1"));
  EXPECT_NO_THROW(journal.EcrireMessageErreur(u"perdu 2"));
  journal.EcrireMessageErreur(u"écrit");
  // Each message tries to open again: two scripted failures, then a success. The messages lost
  // meanwhile are not queued, so only the last one is recorded.
  EXPECT_EQ(FJournal->Ouvertures.size(), 3u);
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message, "écrit");
}

TEST_F(EventLogger, UnEnvoiRefuseFermeLeCanalQuiSeRouvreAuMessageSuivant) {
  FJournal->ReussitesEnvoi = {false};
  TEventLogger journal(u"castellan", u"2025");
  EXPECT_NO_THROW(journal.EcrireMessageAvertissement(u"refusé"));
  // The refused send closes the channel at once, without waiting for the next message or for the
  // logger to be destroyed.
  EXPECT_EQ(FJournal->Fermetures, 1);
  journal.EcrireMessageAvertissement(u"accepté");
  EXPECT_EQ(FJournal->Ouvertures.size(), 2u);
  // The refused message is not sent again through the new channel.
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message, "accepté");
}

}  // namespace
}  // namespace ql::test_EventLogger
