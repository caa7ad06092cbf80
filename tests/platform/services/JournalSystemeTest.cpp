#include "platform/services/JournalSysteme.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ql::platform::test_JournalSysteme {
namespace {

class FabriqueVide final : public FabriqueJournal {
 public:
  std::unique_ptr<CanalJournal> Ouvrir(const std::string&) override { return nullptr; }
};

TEST(JournalSysteme, UneFabriqueRemplaceeSertJusquAuRetourAJournald) {
  const auto remplacante = std::make_shared<FabriqueVide>();
  const std::shared_ptr<FabriqueJournal> precedente = RemplacerFabriqueJournal(remplacante);
  EXPECT_EQ(precedente, FabriqueJournald());
  EXPECT_EQ(FabriqueJournalCourante(), remplacante);

  EXPECT_EQ(RemplacerFabriqueJournal(nullptr), remplacante);
  EXPECT_EQ(FabriqueJournalCourante(), FabriqueJournald());
}

// Journald may or may not run where the tests do: without its socket no
// channel opens; with it, an entry with line breaks and fields of ours is
// accepted.
TEST(JournalSysteme, JournaldNOuvreUnCanalQueSiSonSocketExiste) {
  const bool journaldPresent = std::filesystem::is_socket("/run/systemd/journal/socket");
  const std::unique_ptr<CanalJournal> canal = FabriqueJournald()->Ouvrir("ql-tests 2024");
  ASSERT_EQ(canal != nullptr, journaldPresent);
  if (!canal) return;
  EntreeJournal entree{"ql-tests 2024", PrioriteJournal::Debogage, "ligne 1\nligne 2 \"é\"", {{"QL_ID_MESSAGE", "7"}}};
  EXPECT_TRUE(canal->Envoyer(entree));
}

}  // namespace
}  // namespace ql::platform::test_JournalSysteme
