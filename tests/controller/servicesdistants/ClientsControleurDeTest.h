// The controller's interlocutor with a test action service, and client
// interlocutors joined to it by in-memory channels, for the unit tests of a
// service that must know its caller: each call runs inside a real request of
// a client (Appeler), and a blocked client is one whose request never reaches
// the services. The fixture closes the clients and the controller's
// interlocutor in its destructor (FermerClients, then Controleur->Fermer()),
// before the services it made go.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/servicesdistants/delegation/CanauxTLSDelegation.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/ProxyActionDeTest.h"
#include "tests/commun/HorlogeManuelle.h"

namespace ql::test {

// A client interlocutor joined to the controller's by its own channel.
struct TClientDistant {
  IPtr<TInterlocuteur> Interlocuteur;
  std::unique_ptr<TCanalMemoire> Canal;
  TGUID Id() const { return Interlocuteur->GetIdentifiant(); }
};

class TClientsControleurDeTest {
 public:
  static constexpr TGUID kGuidAction = QL_GUID("{2E7A9C41-6B3D-4F58-A1C2-9D8E7F6A5B4C}");

  TClientsControleurDeTest()
      : Controleur(Creer<TInterlocuteur>(0x2000, nullptr, Horloge)), Action(Creer<TProxyActionDeTest>(kGuidAction)) {
    Controleur->GetServices()->AjouterProxy(Action);
  }

  // A new client joined to the controller over "tcp".
  TClientDistant& NouveauClient() {
    TypeCreationInterlocuteur creation;
    creation.Roles = 0x4;
    creation.Horloge = Horloge;
    Clients.push_back({Creer<TInterlocuteur>(creation), nullptr});
    TClientDistant& client = Clients.back();
    client.Canal = std::make_unique<TCanalMemoire>(client.Interlocuteur.Get(), Controleur.Get());
    client.Canal->CoteA->InfoProtection = RefJsonObjectDepuisChaine(u"{\"type\":\"tcp\",\"role\":\"client\"}");
    client.Canal->CoteB->InfoProtection = RefJsonObjectDepuisChaine(u"{\"type\":\"tcp\",\"role\":\"server\"}");
    client.Interlocuteur->AnnoncerInterlocuteursConnectes(client.Canal->CoteA);
    Controleur->AnnoncerInterlocuteursConnectes(client.Canal->CoteB);
    return client;
  }
  // Runs AAction in a request of AClient; false when the request did not
  // reach the services (the client is blocked). An exception AAction raises
  // fails the test.
  bool Appeler(const TClientDistant& AClient, std::function<void()> AAction) {
    Action->Action = [&](const IPtr<IInterlocuteur>&) {
      try {
        AAction();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        throw;
      }
    };
    const int appels = Action->Appels;
    AClient.Interlocuteur->RouterRequete(AClient.Id(), Controleur->GetIdentifiant(), 0, 0, kGuidAction, 3, {}, {});
    return Action->Appels == appels + 1;
  }
  bool EstBloque(const TClientDistant& AClient) {
    return !Appeler(AClient, [] {});
  }
  // A heavy client's TLS channel with a delegated login service, tunnelled
  // through the service's EchangeTLS (AEchanger) in requests of AClient: the
  // handshake with a new client context ATls (the channel's usage number, 0
  // when it did not complete), then AClair over as many messages as its
  // records need.
  using TEchangeTLS = std::function<std::vector<uint8_t>(const std::vector<uint8_t>&, uint32_t&)>;
  uint32_t OuvrirCanalTLS(const TClientDistant& AClient, const TEchangeTLS& AEchanger, IPtr<IContexteSecuriteTLS>& ATls) {
    ATls = CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"serveur.exemple", false, nullptr, 0x801C));
    ATls->Demarrer();
    uint32_t usage = 0;
    for (int tour = 0; tour < 8 && ATls->GetEtat() != kEtatTLSEtabli; ++tour) {
      const std::vector<uint8_t> sortant = ATls->ExtraireDonneesAEnvoyer();
      std::vector<uint8_t> reponse;
      if (!Appeler(AClient, [&] { reponse = AEchanger(sortant, usage); })) return 0;
      if (!reponse.empty()) static_cast<void>(ATls->AjouterDonneesRecues(reponse));
    }
    return ATls->GetEtat() == kEtatTLSEtabli ? usage : 0;
  }
  void EnvoyerDansCanalTLS(const TClientDistant& AClient, const TEchangeTLS& AEchanger, IContexteSecuriteTLS& ATls,
                           uint32_t AUsage, const std::vector<uint8_t>& AClair) {
    ATls.Chiffrer(AClair);
    const std::vector<uint8_t> sortant = ATls.ExtraireDonneesAEnvoyer();
    for (size_t debut = 0; debut < sortant.size(); debut += kTailleMaxMessageEchangeTLS) {
      const size_t fin = std::min(sortant.size(), debut + kTailleMaxMessageEchangeTLS);
      const std::vector<uint8_t> morceau(sortant.begin() + static_cast<ptrdiff_t>(debut),
                                         sortant.begin() + static_cast<ptrdiff_t>(fin));
      uint32_t usage = AUsage;
      EXPECT_TRUE(Appeler(AClient, [&] { static_cast<void>(AEchanger(morceau, usage)); }));
      EXPECT_EQ(usage, AUsage);
    }
  }
  // Each case of a table closes its clients: every client joined to the
  // controller learns of the others.
  void FermerClients() {
    for (TClientDistant& client : Clients) {
      client.Canal.reset();
      client.Interlocuteur->Fermer();
    }
    Clients.clear();
  }

  const IPtr<THorlogeManuelle> Horloge = Creer<THorlogeManuelle>();
  const IPtr<TInterlocuteur> Controleur;
  const IPtr<TProxyActionDeTest> Action;
  std::deque<TClientDistant> Clients;  // a deque: references to its clients stay valid
};

}  // namespace ql::test
