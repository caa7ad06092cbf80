// One end of the multi-process interlocutor tests: a connector of exchange
// format 17 and the interlocutor over it, pumped until a condition holds,
// keying the channels that open between two passes (what the other end
// sent under its key meanwhile waits for this end's) and noting each
// channel as it opens, however short its life; and a proxy of a service description
// calling an image through a given invoker factory. Every end of a process
// waits on the one wait object AttenteProcessusInterlocuteurs().
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/FormatEchangeIntermediaire.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql::test {

// The waits of this process's remote calls: one for all its cases, since it
// runs the idle services and stops them for good when it goes.
inline const IPtr<IAttente>& AttenteProcessusInterlocuteurs() {
  static const IPtr<IAttente> attente = Creer<TAttenteApplicationConsole>();
  return attente;
}

// Notes in AVus each channel of a connector as it opens, in the
// notification's order: a channel whose whole life fits in one loop turn is
// noted too.
class TAbonneOuverturesCanaux final : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TAbonneOuverturesCanaux(std::set<uint64_t>& AVus) : TImplemente(true), FVus(&AVus) {}
  void Oublier() { FVus = nullptr; }
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override {
    if (FVus != nullptr) FVus->insert(ACanal);
  }
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>&) override {}
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}

 private:
  std::set<uint64_t>* FVus;
};

// The first ClesAuto channels whose identification exists are keyed with
// Cle at the first pass that finds them; Vus holds every channel opened.
// Chiffres holds the keyed intermediaries: a closed one freed meanwhile
// could lend its address to a later channel, which would then pass for
// keyed and keep what its peer sends under the key waiting for good.
struct TExtremiteInterlocuteur {
  IPtr<TConnecteurServiceCommunication> Connecteur;
  IPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  std::vector<uint8_t> Cle;
  size_t ClesAuto = SIZE_MAX;
  std::vector<IPtr<TIntermediaireServiceCommunication>> Chiffres;
  std::set<uint64_t> Vus;
  IPtr<TAbonneOuverturesCanaux> Ouvertures = Creer<TAbonneOuverturesCanaux>(Vus);

  // ADescription: the interlocutor's identification record (nil: none).
  TExtremiteInterlocuteur(IPtr<TConnecteurServiceCommunication> AConnecteur, uint32_t ARoles,
                          std::vector<uint8_t> ACle, IPtr<IRefJsonObject> ADescription = nullptr)
      : Connecteur(std::move(AConnecteur)), Cle(std::move(ACle)) {
    Interlocuteur = Creer<TInterlocuteurServiceCommunication>(ARoles, Connecteur, std::move(ADescription), false,
                                                              std::nullopt, nullptr);
    // After the interlocutor's subscriber.
    if (const auto abonnes = Connecteur->GetAbonnes()) abonnes->AjouterAbonne(IPtr<IInterface>(Ouvertures));
  }
  ~TExtremiteInterlocuteur() {
    // The service may outlive this end: its subscriber no longer notes here.
    Ouvertures->Oublier();
    if (const auto abonnes = Connecteur->GetAbonnes()) abonnes->RetirerAbonne(IPtr<IInterface>(Ouvertures));
  }
  TExtremiteInterlocuteur(const TExtremiteInterlocuteur&) = delete;
  TExtremiteInterlocuteur& operator=(const TExtremiteInterlocuteur&) = delete;
  // Over an attach point of the intermediaries' exchange format; calls wait
  // through AAttente.
  TExtremiteInterlocuteur(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles,
                          const IPtr<IAttente>& AAttente, std::vector<uint8_t> ACle)
      : TExtremiteInterlocuteur(
            Creer<TConnecteurPointDAttache>(
                std::move(APoint), AAttente,
                Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, AAttente, nullptr),
                kVersionPaquetIntermediaire),
            ARoles, std::move(ACle)) {}
  // Runs passes until APret (ADelai seconds at most).
  bool Pomper(const std::function<bool()>& APret, int ADelai = 10) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ADelai);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Connecteur->GetService()->Executer();
      for (const auto& intermediaire : Interlocuteur->IntermediairesOuverts()) {
        if (!intermediaire->GetInfoProtection() || Chiffres.size() >= ClesAuto) continue;
        if (std::find(Chiffres.begin(), Chiffres.end(), intermediaire) != Chiffres.end()) continue;
        intermediaire->DefinirCleChiffrement(Cle);
        Chiffres.push_back(intermediaire);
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

// Declares, as the owner of an end point does in the programs, the client
// kind of whoever reaches AExtremite's channels (TypeClientAppelantCourant of
// the requests they bring); a member after the end it declares for.
struct TTypeClientCanauxDeTest {
  template <class TExtremite>
  TTypeClientCanauxDeTest(TExtremite& AExtremite, uint32_t ATypeClient) {
    AExtremite.Interlocuteur->SetTypeClientCanaux(ATypeClient);
  }
};

// AImage's service I through a proxy made here from AInfo, calling through
// AFabrique; the proxy is kept in AProxies.
template <class I>
IPtr<I> ServiceParProxyLocal(const IPtr<TInfoServiceInvocable>& AInfo, const IPtr<IInterlocuteur>& AImage,
                             const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique,
                             std::vector<IPtr<TProxyGeneriqueServiceInvocable>>& AProxies) {
  IPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
  proxy->SetInvocateur(AFabrique->CreerInvocateur(AImage, AImage->GetIdentifiantDistant(), 0, 0));
  AProxies.push_back(proxy);
  IPtr<I> service;
  Supports<I>(IPtr<IInterface>(proxy), service);
  return service;
}

}  // namespace ql::test
