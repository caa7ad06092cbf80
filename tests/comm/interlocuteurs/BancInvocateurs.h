// Test helper: blocking calls through two interlocutors. A (the caller) and
// B (serving IServiceDistant) are joined by an in-memory channel; B's
// responses to A go through a relay that can hold them, so that a call stays
// waiting until the test releases them. TAttenteEssai is a wait that runs a
// step of the test between two checks of its condition instead of sleeping.
//
//   TBancInvocateurs banc;
//   IPtr<IServiceDistant> distant = banc.Client(banc.Fabrique());
//   banc.Relais->Retenir = true;   // the next responses wait for Liberer()
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/base/Format.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/services/DeclarationFabriqueProgressionAsync.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/systeme/QLPatience.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"

namespace ql::test {

QL_DECLARER_EXCEPTION_SERIALISABLE(EDistantSerialisable, EExceptionSerialisable)

struct IServiceDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C9E1A57-64B2-4F08-A9D3-7E150B2C84F6}");
  virtual int32_t Doubler(int32_t A) = 0;
  // 1: a serializable exception; 2: a foreign one.
  virtual void Echouer(int32_t AGenre) = 0;
  // Calls ACallback AFois times, then keeps it when AGarder, else drops it.
  virtual void Rappeler(int32_t AFois, bool AGarder, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void Comparer(const IPtr<ICallbackStatutOperation>& APremier,
                        const IPtr<ICallbackStatutOperation>& ASecond) = 0;
  // Shows a progress of AFabrique and sets its value.
  virtual void Progresser(int32_t AValeur, const IPtr<IFabriqueProgression>& AFabrique) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDistant, (Doubler, "A"), (Echouer, "AGenre"),
                     (Rappeler, "AFois, AGarder, ACallback"), (Comparer, "APremier, ASecond"),
                     (Progresser, "AValeur, AFabrique"))
inline constexpr int32_t kSlotDoubler = 3;

// The description both sides use: the callbacks and the progress factory
// travel through their serializers.
inline IPtr<TInfoServiceInvocable> InfoServiceDistant(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique = nullptr) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceDistant>();
  auto callback = [&] {
    return Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>(),
                                                  AFabrique);
  };
  info->MethodeParNom(u"Rappeler")->DeclarerSerialisateurParametre(u"ACallback", callback());
  info->MethodeParNom(u"Comparer")->DeclarerSerialisateurParametre(u"APremier", callback());
  info->MethodeParNom(u"Comparer")->DeclarerSerialisateurParametre(u"ASecond", callback());
  info->MethodeParNom(u"Progresser")
      ->DeclarerSerialisateurParametre(
          u"AFabrique", Creer<TSerialisateurFabriqueProgression>(
                            TInfoServiceInvocableAuto::Create<IFabriqueProgressionAsync>(), AFabrique));
  return info;
}

class TServiceDistant : public TImplemente<TServiceInvocable, IServiceDistant> {
 public:
  TServiceDistant(TListeProxiesServicesInvocables* AListe, IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique)
      : TImplemente(AListe), FFabrique(std::move(AFabrique)) {}

  int32_t Doubler(int32_t A) override {
    ++Appels;
    return 2 * A;
  }
  void Echouer(int32_t AGenre) override {
    if (AGenre == 1) throw EDistantSerialisable(u"Quota dépassé");
    throw std::runtime_error("panne");
  }
  void Rappeler(int32_t AFois, bool AGarder, const IPtr<ICallbackStatutOperation>& ACallback) override {
    CallbackRecuNil = !ACallback;
    for (int32_t i = 0; i < AFois; ++i) ACallback->SignalerEchecCode(i, Format(u"appel %d", i));
    if (AGarder) CallbackGarde = ACallback;
  }
  void Comparer(const IPtr<ICallbackStatutOperation>& APremier,
                const IPtr<ICallbackStatutOperation>& ASecond) override {
    APremier->SignalerEchec(u"premier");
    ASecond->SignalerEchec(u"second");
  }
  void Progresser(int32_t AValeur, const IPtr<IFabriqueProgression>& AFabrique) override {
    IPtr<IProgression> progression = AFabrique->CreerProgression({}, u"Calcul");
    progression->Afficher();
    progression->SetValeur(AValeur);
  }

  int32_t Appels = 0;
  bool CallbackRecuNil = false;
  IPtr<ICallbackStatutOperation> CallbackGarde;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceDistant(FFabrique),
                                                                           kTousTypesClients, false));
  }

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
};

// A wait that, between two checks of its condition, runs the test's step.
// Forcer asks the conditions to consider themselves reached.
class TAttenteEssai : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttenteEssai() : TImplemente(true) {}

  void Reveiller(TQLThread*) override {}
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) override {
    Periodes.push_back(ADelaiReveil);
    ++FEnCours;
    struct TSortie {
      int32_t& EnCours;
      ~TSortie() { --EnCours; }
    } sortie{FEnCours};
    for (int32_t tour = 0; !ACondition->EstAtteinte(Forcer, false); ++tour) {
      if (!Pas || tour == 100000) throw std::logic_error("the wait never ends");
      Pas();
    }
  }
  bool EstEnAttente() override { return FEnCours > 0; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

  bool Forcer = false;
  std::function<void()> Pas;
  std::vector<int64_t> Periodes;

 private:
  int32_t FEnCours = 0;
};

// Stands between an interlocutor and its end of a channel: what comes from
// the channel goes on to the interlocutor at once, with the relay as the
// emitter; what the interlocutor sends is kept while Retenir is set, until
// Liberer.
class TRelaisRetenu : public TImplemente<TObjetInterfacable, IIntermediaire> {
 public:
  explicit TRelaisRetenu(IIntermediaire* AInterlocuteur) : TImplemente(true), FInterlocuteur(AInterlocuteur) {}

  IPtr<IRefJsonObject> GetInfoProtection() override { return nullptr; }
  void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override {
    if (AEmetteur.Get() == Canal.Get()) {
      FInterlocuteur->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, ANumero, AFlags, ADonnees);
    } else if (Retenir) {
      FRetenus.push_back({ASource, ACible, ANumero, AFlags, ADonnees});
    } else {
      Canal->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, ANumero, AFlags, ADonnees);
    }
  }
  // Sends the kept messages, in order.
  void Liberer() {
    auto retenus = std::move(FRetenus);
    FRetenus.clear();
    for (auto& m : retenus)
      Canal->Transmettre(IPtr<IIntermediaire>(this), m.Source, m.Cible, m.Numero, m.Flags, m.Donnees);
  }
  size_t NombreRetenus() const { return FRetenus.size(); }

  bool Retenir = false;
  IPtr<IIntermediaire> Canal;

 private:
  IIntermediaire* FInterlocuteur;  // not held: it holds the relay through its route
  std::vector<TMessageCanalMemoire> FRetenus;
};

class TBancInvocateurs {
 public:
  // AFabriqueService: the factory of the service's callback serializers
  // (the banc's own when none is given).
  explicit TBancInvocateurs(IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueService = nullptr)
      : A(Creer<TInterlocuteur>(0x8)),
        B(Creer<TInterlocuteur>(0x2000)),
        Relais(Creer<TRelaisRetenu>(B.Get())),
        Canal(A.Get(), Relais.Get()),
        Attente(Creer<TAttenteEssai>()) {
    Relais->Canal = Canal.CoteB;
    A->AjouterRoute(B->GetIdentifiant(), Canal.CoteA);
    B->AjouterRoute(A->GetIdentifiant(), Relais);
    Service = CreerService<TServiceDistant>(B->GetServices(),
                                            AFabriqueService ? std::move(AFabriqueService) : Fabrique());
  }
  ~TBancInvocateurs() {
    A->Fermer();
    B->Fermer();
  }
  TBancInvocateurs(const TBancInvocateurs&) = delete;
  TBancInvocateurs& operator=(const TBancInvocateurs&) = delete;

  IPtr<IFabriqueInvocateursInterlocuteurs> Fabrique(IPtr<IGestionAttenteMaxInterlocuteur> AGestion = nullptr) {
    return Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, Attente, std::move(AGestion));
  }
  // A's proxy of B's service, calling through AFabrique's service invoker.
  IPtr<IServiceDistant> Client(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique,
                               const TGUID* ACible = nullptr) {
    IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        InfoServiceDistant(AFabrique), kTousTypesClients, false);
    proxy->SetInvocateur(AFabrique->CreerInvocateur(A, ACible ? *ACible : B->GetIdentifiant(), 0, 0));
    Proxies.push_back(proxy);
    IPtr<IServiceDistant> service;
    Supports<IServiceDistant>(IPtr<IInterface>(proxy), service);
    return service;
  }

  IPtr<TInterlocuteur> A, B;
  IPtr<TRelaisRetenu> Relais;
  TCanalMemoire Canal;
  IPtr<TAttenteEssai> Attente;
  IPtr<TServiceDistant> Service;
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> Proxies;
};

}  // namespace ql::test
