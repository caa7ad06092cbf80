#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql::test_I_Interlocuteur {
namespace {

constexpr TGUID kIdImage = QL_GUID("{6C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E4F}");

// Refuses every image with its message, unless a subscriber before it
// already refused; records the image it was asked about.
class TAbonneContraintes : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneContraintes(std::optional<String> ARefus) : FRefus(std::move(ARefus)) {}
  void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                              std::vector<uint8_t>& AException) override {
    Demandes.push_back(AIdInterlocuteurImage);
    if (FRefus && AException.empty()) AException = ExceptionEnOctets(EExceptionSerialisable(*FRefus));
  }

  std::vector<TGUID> Demandes;

 private:
  std::optional<String> FRefus;
};

struct TCasRefus {
  std::optional<String> RefusPremier;
  std::optional<String> RefusSecond;
  std::optional<String> Attendu;  // the refusal that comes back
};

// The refusal a subscriber writes comes back to the caller of the multicast
// invoker, whole (class and message), and the first one written wins.
TEST(I_Interlocuteur, RefusDesContraintesRevientParLInvocateurMultiple) {
  const TCasRefus cas[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {u"refus du premier", std::nullopt, u"refus du premier"},
      {std::nullopt, u"refus du second", u"refus du second"},
      {u"refus du premier", u"refus du second", u"refus du premier"},
  };
  for (const TCasRefus& c : cas) {
    auto invocateur = TInvocateurMultiple::CreerInvocateur<IAbonneInterlocuteur>(geiAbandonner);
    auto premier = Creer<TAbonneContraintes>(c.RefusPremier);
    auto second = Creer<TAbonneContraintes>(c.RefusSecond);
    ASSERT_TRUE(invocateur->AjouterAbonne(premier));
    ASSERT_TRUE(invocateur->AjouterAbonne(second));

    std::vector<uint8_t> octets;
    invocateur->InvocateurDe<IAbonneInterlocuteur>()->SurVerificationContraintesApplicatives(kIdImage, octets);

    EXPECT_EQ(premier->Demandes, std::vector<TGUID>{kIdImage});
    EXPECT_EQ(second->Demandes, std::vector<TGUID>{kIdImage});
    if (!c.Attendu) {
      EXPECT_TRUE(octets.empty());
      continue;
    }
    ASSERT_FALSE(octets.empty());
    std::unique_ptr<Exception> exception = ExceptionDepuisOctets(octets);
    EXPECT_EQ(exception->ClassName(), u"EExceptionSerialisable");
    EXPECT_EQ(exception->Message(), *c.Attendu);
  }
}

}  // namespace
}  // namespace ql::test_I_Interlocuteur
