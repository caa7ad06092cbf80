// Test helpers for the TCP endpoints: the main loop run until a condition
// holds (tests::Pomper), a raw peer that speaks the order frames over a plain
// socket, a communication subscriber that records what it is told, and the
// python3 order peer tests/fixtures/pair_ordres_tcp.py driven through its
// standard input (one command a line: orders, raw bytes, crowds of
// connections, hostile frames).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/tcp/TramesOrdresTcp.h"
#include "comm/transport/I_AbonneCommunication.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/SocketTcp.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::tests {

// Runs the main loop until ACondition holds (at most 5 s).
inline bool Pomper(const std::function<bool()>& ACondition) {
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > echeance) return false;
    TBouclePrincipale::ExecuterTour(10);
  }
  return true;
}

// A peer written with the frame codec over a plain socket; it reads only
// when asked, running the main loop meanwhile.
class TPairOrdresTcp {
 public:
  TPairOrdresTcp() = default;
  explicit TPairOrdresTcp(platform::TSocketTcp ASocket) : Socket(std::move(ASocket)) {}
  ~TPairOrdresTcp() { FReception->ReleaseRef(); }
  TPairOrdresTcp(const TPairOrdresTcp&) = delete;
  TPairOrdresTcp& operator=(const TPairOrdresTcp&) = delete;

  void Envoyer(const std::vector<uint8_t>& AOctets) {
    size_t envoyes = 0;
    Pomper([&] {
      envoyes += Socket.EcrireUnePartie(AOctets.data() + envoyes, AOctets.size() - envoyes);
      return envoyes == AOctets.size();
    });
  }
  void EnvoyerOrdre(int32_t AIdent, int32_t AOrdre, std::vector<uint8_t> AParametres = {}) {
    std::vector<std::vector<uint8_t>> blocs;
    if (!AParametres.empty()) blocs.push_back(std::move(AParametres));
    Envoyer(ConstruireTrameOrdre(AIdent, AOrdre, blocs));
  }

  // A network order carrying ADonnees on connection AIdent.
  void EnvoyerOrdreReseau(int32_t AIdent, const std::vector<uint8_t>& ADonnees) {
    std::vector<uint8_t> parametres = TeteOrdreReseau(AIdent, static_cast<int32_t>(ADonnees.size()));
    parametres.insert(parametres.end(), ADonnees.begin(), ADonnees.end());
    EnvoyerOrdre(AIdent, CM_ENVOYER_OrdreReseau, std::move(parametres));
  }
  // The connection and the data of the next network order (other orders
  // skipped); nothing when the connection closes first.
  std::optional<std::pair<int32_t, std::vector<uint8_t>>> RecevoirOrdreReseau() {
    while (std::optional<TOrdreTcpDecode> ordre = Recevoir()) {
      if (ordre->OrdreId != CM_ENVOYER_OrdreReseau || ordre->Parametres.size() < kTailleTeteOrdreReseau) continue;
      return std::pair<int32_t, std::vector<uint8_t>>(
          ordre->IdentConnexion,
          std::vector<uint8_t>(ordre->Parametres.begin() + kTailleTeteOrdreReseau, ordre->Parametres.end()));
    }
    return std::nullopt;
  }

  // The next order, or nothing when the connection closes first.
  std::optional<TOrdreTcpDecode> Recevoir() {
    std::optional<TOrdreTcpDecode> recu;
    Pomper([&] {
      TOrdreTcpDecode ordre;
      std::vector<uint8_t> canal;
      if (FDecodeur.DecoderSuivant(*FReception, ordre, canal) == TResultatDecodageTcp::Ordre) {
        recu = std::move(ordre);
        return true;
      }
      return !LireDisponible();
    });
    return recu;
  }
  // Whether the other end closed the connection (within 5 s).
  bool Ferme() {
    return Pomper([&] { return !LireDisponible(); });
  }
  // Nothing arrives while the loop runs a little.
  bool Silencieux() {
    for (int i = 0; i < 20; ++i) TBouclePrincipale::ExecuterTour(5);
    LireDisponible();
    return FReception->GetSize() == 0;
  }

  platform::TSocketTcp Socket;

 private:
  // Reads what waits; false once the connection is closed.
  bool LireDisponible() {
    uint8_t morceau[65536];
    try {
      for (;;) {
        const size_t lus = Socket.LireUnePartie(morceau, sizeof morceau);
        if (lus == 0) return !Socket.FinDeFlux();
        FReception->Put(morceau, static_cast<int32_t>(lus));
      }
    } catch (const platform::ErreurPlateforme&) {
      return false;
    }
  }

  TBufferDynamique* FReception = TBufferDynamique::Creer();
  TDecodeurTramesOrdresTcp FDecodeur;
};

// The python3 order peer (tests/fixtures/pair_ordres_tcp.py), driven by
// commands on its standard input.
class TPairPython {
 public:
  TPairPython()
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "pair_ordres_tcp.py").string()}) {}
  ~TPairPython() { FProcessus.FermerEntree(); }
  void Commande(const std::string& ALigne) { FProcessus.EcrireEntree(ALigne + "\n"); }
  // A line of its answer; the server's loop runs while python works.
  std::string Reponse() {
    std::optional<std::string> ligne = FProcessus.LireLigne();
    return ligne.value_or("<none>");
  }

 private:
  platform::TProcessusEnfant FProcessus;
};

// Records the channels opened and closed, the data and the errors.
class TAbonneCommunicationDeTest : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneCommunicationDeTest() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override { Ouvertures.push_back(ACanal); }
  void TraiterFermetureCanal(uint64_t ACanal) override { Fermetures.push_back(ACanal); }
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    Receptions.emplace_back(ACanal, ADonnees);
  }
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override {
    Erreurs.push_back(AMessage);
    ErreursDetaillees.push_back({ACanal, AMessage, AGravite});
  }
  void TraiterTrace(const String&) override {}
  std::vector<uint64_t> Ouvertures;
  std::vector<uint64_t> Fermetures;
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> Receptions;
  struct TErreur {
    uint64_t Canal;
    String Message;
    int32_t Gravite;
  };
  std::vector<String> Erreurs;
  std::vector<TErreur> ErreursDetaillees;
};

}  // namespace ql::tests
