#include "security/GestionEvenementsLogin.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionEvenementsLogin {
namespace {

class TSuiviPIN {
 public:
  void Sur(const String& ANomCanal, const TGUID&, bool AConnexionDirecte, bool ASucces) {
    Recus.push_back({ANomCanal, AConnexionDirecte, ASucces});
    if (Lever) throw Exception(u"refus");
  }
  struct TRecu {
    String Canal;
    bool Directe;
    bool Succes;
  };
  std::vector<TRecu> Recus;
  bool Lever = false;
};

// Every subscriber of an event receives it in order; the first one that
// raises stops the others and its exception reaches the notifier.
TEST(TGestionEvenementsLogin, MulticastsEachEventAndAbandonsOnTheFirstException) {
  const IPtr<IGestionEvenementsLogin> gestion = Creer<TGestionEvenementsLogin>();
  TSuiviPIN premier, second;
  const auto invocateur = gestion->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>();
  invocateur->AjouterAbonne(TEvenementVerificationCodePIN::De<&TSuiviPIN::Sur>(&premier));
  invocateur->AjouterAbonne(TEvenementVerificationCodePIN::De<&TSuiviPIN::Sur>(&second));
  EXPECT_EQ(gestion->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>(), invocateur);

  invocateur->Invocateur()(u"canal", TGUID{}, true, false);
  ASSERT_EQ(second.Recus.size(), 1u);
  EXPECT_EQ(second.Recus[0].Canal, u"canal");
  EXPECT_FALSE(second.Recus[0].Succes);

  premier.Lever = true;
  EXPECT_EQ(MessageLeve([&] { invocateur->Invocateur()(u"canal", TGUID{}, true, true); }), u"refus");
  EXPECT_EQ(premier.Recus.size(), 2u);
  EXPECT_EQ(second.Recus.size(), 1u);
  EXPECT_EQ(RRL_LoginOk, 0);
  EXPECT_EQ(RRL_UtilisateurNonRapproche, 14);
}

}  // namespace
}  // namespace ql::test_GestionEvenementsLogin
