/*
 * Drives one object that passes on the results of two checks, the PIN and the PIN reset, and
 * records who hears of them. The reports reach event subscribers and, when a callback is given at
 * construction, a gateway as well. Both recorders store the same record type, so a whole exchange
 * is compared as one vector, order included. The bench subscribes its recorder on construction, so
 * this is done before a test sends its first report.
 */
#include "security/blacklistage/GestionBlacklistageDoubleAuthentificationClientLourd.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_GestionBlacklistageDoubleAuthentificationClientLourd {
namespace {

// What a subscriber or a gateway was told.
struct TRapport {
  String Canal;
  TGUID Interlocuteur;
  // The gateway's callback has no such argument, so its recorder stores false. That is also what
  // subscribers are told when there is a gateway, which lets one expected list serve both sides.
  bool Directe = false;
  bool Succes = false;
  // Tells the two events apart, since they carry the same arguments: false for the PIN check, true
  // for the PIN reset.
  bool ReinitPIN = false;

  bool operator==(const TRapport&) const = default;
};

class TAbonneDoubleAuthentification {
 public:
  void SurPIN(const String& ANomCanal, const TGUID& AId, bool ADirecte, bool ASucces) {
    Recus.push_back({ANomCanal, AId, ADirecte, ASucces, false});
  }
  void SurReinitPIN(const String& ANomCanal, const TGUID& AId, bool ADirecte, bool ASucces) {
    Recus.push_back({ANomCanal, AId, ADirecte, ASucces, true});
  }
  std::vector<TRapport> Recus;
};

// A gateway's callback that records the two-factor reports.
class TCallbackPasserelleEnregistreur : public test::TCallbackPasserelleMuet {
 public:
  void SignalerVerificationCodePIN(const String& ANomCanal, const TGUID& AId, bool ASucces) override {
    Recus.push_back({ANomCanal, AId, false, ASucces, false});
  }
  void SignalerVerificationCodeReinitPIN(const String& ANomCanal, const TGUID& AId, bool ASucces) override {
    Recus.push_back({ANomCanal, AId, false, ASucces, true});
  }
  std::vector<TRapport> Recus;
};

struct TBanc {
  // The events are given the address of Abonne, so a copied bench would hold a recorder of its own
  // that nobody subscribed.
  TBanc() {
    TGestionnaireInvocateursMultiples& gestionnaire = Evenements->GetGestionnaireInvocateurs();
    gestionnaire.GetInvocateur<TEvenementVerificationCodePIN>()->AjouterAbonne(
        TEvenementVerificationCodePIN::De<&TAbonneDoubleAuthentification::SurPIN>(&Abonne));
    gestionnaire.GetInvocateur<TEvenementVerificationCodeReinitPIN>()->AjouterAbonne(
        TEvenementVerificationCodeReinitPIN::De<&TAbonneDoubleAuthentification::SurReinitPIN>(&Abonne));
  }
  // Both reports, a success then a failure.
  void Signaler(IGestionBlacklistageDoubleAuthentification& AGestion) {
    // The two checks get opposite results, so a mix-up between them shows in the records.
    AGestion.ResultatVerificationCodePIN(true);
    AGestion.ResultatVerificationCodeReinitPIN(false);
  }

  IPtr<IGestionEvenementsLogin> Evenements = Creer<TGestionEvenementsLogin>();
  TAbonneDoubleAuthentification Abonne;
  const TGUID Client = CreerGUID();
};

// Without a gateway, the subscribers hear of a direct connection.
TEST(TGestionBlacklistageDoubleAuthentificationClientLourd, ReportsADirectClientToTheSubscribers) {
  TBanc banc;
  const IPtr<IGestionBlacklistageDoubleAuthentification> gestion =
      Creer<TGestionBlacklistageDoubleAuthentificationClientLourd>(banc.Evenements, u"TCP:127.0.0.1:50000#7",
                                                                   banc.Client);
  banc.Signaler(*gestion);
  // Each record reads channel, client, direct, success, reset: the PIN success comes first, then
  // the reset failure.
  const std::vector<TRapport> attendus = {{u"TCP:127.0.0.1:50000#7", banc.Client, true, true, false},
                                          {u"TCP:127.0.0.1:50000#7", banc.Client, true, false, true}};
  EXPECT_EQ(banc.Abonne.Recus, attendus);
}

// Through a gateway, the subscribers hear of a connection that is not
// direct, and the gateway gets the same reports.
TEST(TGestionBlacklistageDoubleAuthentificationClientLourd, ReportsAClientThroughAGatewayToBoth) {
  TBanc banc;
  const IPtr<TCallbackPasserelleEnregistreur> passerelle = Creer<TCallbackPasserelleEnregistreur>();
  // The fourth argument is what makes the connection indirect; the test above leaves it out and
  // expects true for the direct flag.
  const IPtr<IGestionBlacklistageDoubleAuthentification> gestion =
      Creer<TGestionBlacklistageDoubleAuthentificationClientLourd>(banc.Evenements, u"canal", banc.Client, passerelle);
  banc.Signaler(*gestion);
  const std::vector<TRapport> attendus = {{u"canal", banc.Client, false, true, false},
                                          {u"canal", banc.Client, false, false, true}};
  EXPECT_EQ(banc.Abonne.Recus, attendus);
  EXPECT_EQ(passerelle->Recus, attendus);
}

}  // namespace
}  // namespace ql::test_GestionBlacklistageDoubleAuthentificationClientLourd
