// Test helper: one end of the channels between test processes, a connector
// over an attach point and the communication interlocutor made on it. Its
// passes run the connector and the main loop; the first ClesAuto channels
// that open (every one by default) are keyed with Cle as soon as they
// exist, as both ends of a test do with the same key.
//
//   test::TExtremiteCanalDeTest serveur(test::ServeurTcpLocal(), 0x2000, attente, cle);
//   serveur.Interlocuteur->ActiverConnecteur(true);
//   serveur.Pomper([&] { return !serveur.Vus.empty(); }, 30);
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "comm/ConnecteurServiceCommunication.h"
#include "comm/FormatEchangeIntermediaire.h"
#include "comm/InterlocuteurServiceCommunication.h"
#include "comm/InvocateursInterlocuteur.h"
#include "framework/boucle/BouclePrincipale.h"

namespace ql::test {

struct TExtremiteCanalDeTest {
  IPtr<TConnecteurPointDAttache> Connecteur;
  IPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  std::vector<uint8_t> Cle;
  size_t ClesAuto = SIZE_MAX;
  // The channels keyed, in order, and every channel seen open.
  std::vector<const void*> Chiffres;
  std::set<const void*> Vus;

  // Calls wait through AAttente.
  TExtremiteCanalDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles, const IPtr<IAttente>& AAttente,
                        std::vector<uint8_t> ACle)
      : Cle(std::move(ACle)) {
    Connecteur = Creer<TConnecteurPointDAttache>(
        APoint, AAttente, Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, AAttente, nullptr),
        kVersionPaquetIntermediaire);
    Interlocuteur =
        Creer<TInterlocuteurServiceCommunication>(ARoles, Connecteur, nullptr, false, std::nullopt, nullptr);
  }
  // Runs passes until APret (ADelai seconds at most).
  bool Pomper(const std::function<bool()>& APret, int ADelai = 10) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ADelai);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Connecteur->GetService()->Executer();
      for (const auto& intermediaire : Interlocuteur->IntermediairesOuverts()) {
        Vus.insert(intermediaire.Get());
        if (!intermediaire->GetInfoProtection() || Chiffres.size() >= ClesAuto) continue;
        if (std::find(Chiffres.begin(), Chiffres.end(), intermediaire.Get()) != Chiffres.end()) continue;
        intermediaire->DefinirCleChiffrement(Cle);
        Chiffres.push_back(intermediaire.Get());
      }
      TBouclePrincipale::ExecuterTour(10);
    }
    return true;
  }
  bool Ferme() { return Interlocuteur->IntermediairesOuverts().empty(); }
  // The image of the interlocutor AId of another process; nil without one.
  IPtr<IInterlocuteur> Image(const TGUID& AId) {
    for (const IPtr<IInterlocuteur>& image : Interlocuteur->GetInterlocuteursConnectes())
      if (image->GetIdentifiantDistant() == AId) return image;
    return nullptr;
  }
  void Arreter() {
    Connecteur->SetActif(false);
    Interlocuteur->Fermer();
  }
};

}  // namespace ql::test
