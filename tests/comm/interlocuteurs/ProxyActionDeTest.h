// Test helper: a service proxy that runs the test's action in each request
// it serves, with the serving interlocutor (which names the caller of the
// request being run), and counts the requests it ran. A request refused
// before it reaches the service (a blocked caller) does not count.
//
//   auto action = Creer<test::TProxyActionDeTest>(kGuidService);
//   serveur->GetServices()->AjouterProxy(action);
//   action->Action = [&](const IPtr<IInterlocuteur>& I) { appelant = I->GetIdAppelant(); };
//   client->RouterRequete(client->GetIdentifiant(), serveur->GetIdentifiant(), 0, 0, kGuidService, 3, {}, {});
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql::test {

class TProxyActionDeTest : public TProxyServiceInvocable {
  QL_CLASSE(TProxyActionDeTest, TProxyServiceInvocable)

 public:
  explicit TProxyActionDeTest(const TGUID& AGuidService)
      : TProxyServiceInvocable(AGuidService, kTousTypesClients, false) {}
  bool EstSansSortie() override { return false; }
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t, const IPtr<IContexteSerialisation>& AContexte,
                std::span<const uint8_t>, uint32_t, const IPtr<IJournalInvocationsServices>&) override {
    Action(InterlocuteurDuContexte(AContexte));
    ++Appels;
    AReponse.clear();
  }
  std::function<void(const IPtr<IInterlocuteur>&)> Action;
  int Appels = 0;
};

}  // namespace ql::test
