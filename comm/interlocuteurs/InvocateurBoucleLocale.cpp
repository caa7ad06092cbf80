#include "comm/interlocuteurs/InvocateurBoucleLocale.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/ServiceGestionProxies.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/Attente.h"
#include "framework/invocation/serialiseurs/DepotOctetsPartages.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

// Waits for the answer of one call: the end-of-wait condition of the
// invoker's wait, which delivers the messages in transit at each check. The
// answer goes straight into the caller's buffer.
class TAbonneSynchroneBoucleLocale
    : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable, IConditionFinDAttente> {
  QL_CLASSE(TAbonneSynchroneBoucleLocale, TObjetInterfacable)

 public:
  explicit TAbonneSynchroneBoucleLocale(TConnexionBoucleLocale& AConnexion)
      : TImplemente(true), FConnexion(AConnexion) {}

  // Ready for a new call, whose answer goes into AReponse.
  void Preparer(uint32_t AAutorisations, std::vector<uint8_t>& AReponse) {
    FAutorisations = AAutorisations;
    FReponse = &AReponse;
    FException.reset();
    FMessageEchec.clear();
    FRecue = false;
    FTerminee = false;
    FInterrompue = false;
  }
  // The call is over: nothing more goes into the caller's buffer.
  void Detacher() { FReponse = nullptr; }

  void SurReponse(int32_t AStatut, int64_t, const std::vector<uint8_t>& AReponse, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {
    if (FReponse == nullptr) return;
    if (AStatut == TGestionnaireReponsesServicesInvocables::kStatutReponseComplete) {
      // The answer's own message: its block becomes the caller's buffer
      // (the caller's former one goes back with the message).
      if (FConnexion.FChargeCedable == &AReponse) {
        FReponse->swap(*FConnexion.FChargeCedable);
        FConnexion.FChargeCedable = nullptr;
      } else {
        FReponse->assign(AReponse.begin(), AReponse.end());
      }
      FRecue = true;
    } else {
      // A part of the answer: the parts make the answer, in order.
      FReponse->insert(FReponse->end(), AReponse.begin(), AReponse.end());
    }
  }
  void SurException(std::unique_ptr<Exception> AException) override { FException = std::move(AException); }
  void SurFin(bool AEchec, StringView AMessage) override {
    FTerminee = true;
    if (AEchec) FMessageEchec = String(AMessage);
  }

  bool EstAtteinte(bool AForcer, bool) override {
    if (!FTerminee) FConnexion.TraiterMessagesEnAttente();
    if (FTerminee) return true;
    if (AForcer && (FAutorisations & kAutorisationAttenteNonInterrompue) == 0) {
      FInterrompue = true;
      return true;
    }
    // Every message is delivered on this thread: with nothing left in
    // transit, no answer can come any more (a request the other side does
    // not answer).
    if (FConnexion.AucunMessageEnAttente()) {
      FInterrompue = true;
      return true;
    }
    return false;
  }

  // Raises what ended the call when it did not end with its answer (the
  // caller's buffer is then left empty).
  void VerifierReponse() {
    if (FRecue && !FException) return;
    if (FReponse != nullptr) FReponse->clear();
    if (FException) LeverException(*FException);
    if (!FInterrompue && !FMessageEchec.empty()) throw EAbort(FMessageEchec);
    throw EAbort(ChargerChaineRessource(InvocateursInterlocuteur_RS_AttenteInterrompue));
  }
  bool EstTerminee() const { return FTerminee; }

 private:
  TConnexionBoucleLocale& FConnexion;
  uint32_t FAutorisations = 0;
  std::vector<uint8_t>* FReponse = nullptr;
  std::unique_ptr<Exception> FException;
  String FMessageEchec;
  bool FRecue = false;
  bool FTerminee = false;
  bool FInterrompue = false;
};

namespace {

// The large byte arrays of the messages in transit between the two sides,
// each waiting for its reader (who takes it out, usually in the order they
// came), under its number. Those a message never read leaves behind (an
// answer to a call given up) go with the connection, or once more than
// kNombreMaxDeposes wait, the oldest first: far more than one message
// carries, so that only those left behind are dropped (a reader that came
// too late fails as on a stream cut short). Any thread may deposit (a
// message posted from elsewhere).
class TDepotOctetsBoucleLocale : public TImplemente<TObjetInterfacable, IDepotOctetsPartages> {
  QL_CLASSE(TDepotOctetsBoucleLocale, TObjetInterfacable)

 public:
  static constexpr size_t kNombreMaxDeposes = 4096;

  TDepotOctetsBoucleLocale() : TImplemente(true) {}

  int32_t Deposer(TOctetsPartages AOctets) override {
    const std::lock_guard verrou(FVerrou);
    if (FDeposes.size() >= kNombreMaxDeposes) FDeposes.erase(FDeposes.begin());
    const int32_t numero = ++FDernierNumero & 0x7FFFFFFF;
    FDeposes.push_back({numero, std::move(AOctets)});
    return numero;
  }
  TOctetsPartages Retirer(int32_t ANumero) override {
    const std::lock_guard verrou(FVerrou);
    for (auto it = FDeposes.begin(); it != FDeposes.end(); ++it) {
      if (it->Numero != ANumero) continue;
      TOctetsPartages octets = std::move(it->Octets);
      FDeposes.erase(it);
      return octets;
    }
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  }

 private:
  struct TDepose {
    int32_t Numero;
    TOctetsPartages Octets;
  };
  std::mutex FVerrou;
  int32_t FDernierNumero = 0;
  std::vector<TDepose> FDeposes;
};

// The context of one side's calls: names the side "Interlocuteur" without
// holding it (the side owns the context), until the side goes, and the
// connection's depot of byte arrays, the same for both sides.
class TContexteCoteBoucleLocale : public TContexteSerialisation {
  QL_CLASSE(TContexteCoteBoucleLocale, TContexteSerialisation)

 public:
  explicit TContexteCoteBoucleLocale(TCoteBoucleLocale& ACote, IPtr<IContexteSerialisation> AParent = nullptr)
      : TContexteSerialisation(std::move(AParent)), FCote(&ACote) {}

  bool TryGetInterface(const String& ANom, IPtr<IInterface>& AInterface) override {
    if (FCote != nullptr && ANom == kNomInterlocuteurContexte) {
      AInterface = static_cast<IInterlocuteur*>(FCote);
      return true;
    }
    if (FCote != nullptr && ANom == kNomDepotOctetsPartages) {
      AInterface = static_cast<IDepotOctetsPartages*>(&Depot());
      return true;
    }
    return TContexteSerialisation::TryGetInterface(ANom, AInterface);
  }
  void Detacher() { FCote = nullptr; }

 private:
  // The other side's when it has one already, else one of its own.
  TDepotOctetsBoucleLocale& Depot() {
    if (!FDepot) {
      auto* pair = dynamic_cast<TContexteCoteBoucleLocale*>(FCote->GetPair().GetContexteSerialisation().Get());
      FDepot = pair != nullptr && pair->FDepot ? pair->FDepot : Creer<TDepotOctetsBoucleLocale>();
    }
    return *FDepot;
  }

  TCoteBoucleLocale* FCote;
  IPtr<TDepotOctetsBoucleLocale> FDepot;
};

// Sends the calls of a callback proxy back to the side that lent the
// callback, under the number it was lent with. Ends the subscription there
// when the proxy goes.
class TInvocateurCallbackBoucleLocale : public TImplemente<TObjetInterfacable, IInvocateurService> {
  QL_CLASSE(TInvocateurCallbackBoucleLocale, TObjetInterfacable)

 public:
  TInvocateurCallbackBoucleLocale(TCoteBoucleLocale& ACote, int32_t ANumero)
      : TImplemente(true), FCote(&ACote), FReferenceCote(static_cast<IInterlocuteur*>(&ACote)), FNumero(ANumero) {}

  uint32_t GetTypeClient() override { return FCote->GetConnexion().GetTypeClient(); }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FCote->GetContexteSerialisation(); }
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool) override {
    AReponse.clear();
    std::vector<uint8_t> charge = PrendreTamponOctets();
    charge.assign(AParametres.begin(), AParametres.end());
    FCote->GetConnexion().Envoyer(FCote->GetPair(),
                                  Message(AGuidService, AIndiceMethode, std::move(charge), AAutorisations));
  }

 protected:
  ~TInvocateurCallbackBoucleLocale() override {
    if (FCote->GetConnexion().EstFermee()) return;
    FCote->GetConnexion().Poster(FCote->GetPair(), Message(TGUID{}, kIndiceFinAbonnementCallback, {}, 0));
  }

 private:
  TMessageBoucleLocale Message(const TGUID& AGuidService, int32_t AIndiceMethode, std::vector<uint8_t> ACharge,
                               uint32_t AAutorisations) const {
    TMessageBoucleLocale message;
    message.Numero = FNumero;
    message.Autorisations = AAutorisations | kAutorisationAppelCallback;
    message.GuidService = AGuidService;
    message.IndiceMethode = AIndiceMethode;
    message.Charge = std::move(ACharge);
    return message;
  }

  TCoteBoucleLocale* FCote;
  IPtr<IInterface> FReferenceCote;
  int32_t FNumero;
};

// A reference lent for one call to what takes an IPtr: it stands for the
// one its lender holds meanwhile, and is never released itself (a copy the
// callee keeps takes a reference of its own).
template <class I>
class TReferencePretee {
 public:
  explicit TReferencePretee(I* AObjet) : FReference(IPtr<I>::Adopter(AObjet)) {}
  ~TReferencePretee() { static_cast<void>(FReference.Detacher()); }
  TReferencePretee(const TReferencePretee&) = delete;
  TReferencePretee& operator=(const TReferencePretee&) = delete;
  const IPtr<I>& Reference() const { return FReference; }

 private:
  IPtr<I> FReference;
};

std::unique_ptr<Exception> CopieException(const Exception& AException) {
  return std::make_unique<Exception>(AException.Message());
}

// Hands a request to the connection. Once sent, the subscriptions made for
// it (its call number, the callbacks lent in its parameters) are no longer
// recent. A request that cannot be sent ends them as failed, since no answer
// or callback call can come for them; the failure to send is what the caller
// learns, not what a subscriber raises when told.
void EnvoyerRequete(TConnexionBoucleLocale& AConnexion, TCoteBoucleLocale& ADestinataire,
                    IGestionnaireReponsesServicesInvocables& AGestionnaire, TMessageBoucleLocale&& ARequete) {
  try {
    AConnexion.Envoyer(ADestinataire, std::move(ARequete));
  } catch (...) {
    try {
      AGestionnaire.TerminerAbonnementsRecents(StringView());
    } catch (...) {
    }
    throw;
  }
  AGestionnaire.OublierAbonnementsRecents();
}

}  // namespace

// ---- TCoteBoucleLocale ----

TCoteBoucleLocale::TCoteBoucleLocale(TConnexionBoucleLocale& AConnexion)
    : TInterlocuteurSansRoutage(false),
      FConnexion(AConnexion),
      FGestionnaireReponses(Creer<TGestionnaireReponsesServicesInvocables>()),
      FContexte(Creer<TContexteCoteBoucleLocale>(*this)) {}

TCoteBoucleLocale::~TCoteBoucleLocale() {
  dynamic_cast<TContexteCoteBoucleLocale&>(*FContexte).Detacher();
}

void TCoteBoucleLocale::SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) {
  dynamic_cast<TContexteCoteBoucleLocale&>(*FContexte).Detacher();
  FContexte = Creer<TContexteCoteBoucleLocale>(*this, AContexte);
}

TCoteBoucleLocale& TCoteBoucleLocale::GetPair() const {
  return this == &FConnexion.CoteAppelant() ? FConnexion.CoteServeur() : FConnexion.CoteAppelant();
}

IPtr<IInvocateurService> TCoteBoucleLocale::CreerInvocateurCallback(int32_t ANumero) {
  return Creer<TInvocateurCallbackBoucleLocale>(*this, ANumero);
}

void TCoteBoucleLocale::SetSession(const IPtr<IAccesseurLectureEcritureSessionCourante>& AGestionSessionCourante,
                                   const IPtr<ISessionUtilisateur>& ASession) {
  FGestionSessionCourante = AGestionSessionCourante;
  FSession = ASession;
}

void TCoteBoucleLocale::EcrireDonneesAnnexes(uint32_t AAutorisations, std::vector<uint8_t>& AOctets) {
  if (FGestionDonneesAnnexes && AOctets.capacity() == 0) AOctets = PrendreTamponOctets();
  EcrireDonneesAnnexesDans(AOctets, FGestionDonneesAnnexes.Get(), AAutorisations, FContexte);
}

std::vector<uint8_t> TCoteBoucleLocale::SerialiserDonneesAnnexes(uint32_t AAutorisations) {
  std::vector<uint8_t> octets;
  EcrireDonneesAnnexes(AAutorisations, octets);
  return octets;
}

void TCoteBoucleLocale::Recevoir(TMessageBoucleLocale& AMessage) {
  switch (AMessage.Genre) {
    case TypeMessageBoucleLocale::tmbRequete:
      if ((AMessage.Autorisations & kAutorisationAppelCallback) != 0)
        RecevoirAppelCallback(AMessage);
      else
        RecevoirRequete(AMessage);
      break;
    case TypeMessageBoucleLocale::tmbReponse: {
      // Offered for this delivery only, whatever the subscriber does.
      struct TChargeOfferte {
        std::vector<uint8_t>*& Cedable;
        std::vector<uint8_t>* Precedente;
        ~TChargeOfferte() { Cedable = Precedente; }
      } offerte{FConnexion.FChargeCedable, std::exchange(FConnexion.FChargeCedable, &AMessage.Charge)};
      FGestionnaireReponses->RecevoirReponse(AMessage.Numero,
                                             TGestionnaireReponsesServicesInvocables::kStatutReponseComplete, 0,
                                             AMessage.Charge, 0, FContexte);
      break;
    }
    case TypeMessageBoucleLocale::tmbException:
      RecevoirException(AMessage);
      break;
  }
}

// A callback call goes to the subscriber lent under its number; it is never
// answered, so what the callback raises stays here.
void TCoteBoucleLocale::RecevoirAppelCallback(const TMessageBoucleLocale& AMessage) {
  try {
    if (AMessage.IndiceMethode == kIndiceFinAbonnementCallback)
      FGestionnaireReponses->Terminer(AMessage.Numero, false, StringView());
    else
      FGestionnaireReponses->RecevoirReponse(AMessage.Numero, AMessage.IndiceMethode, 0, AMessage.Charge,
                                             AMessage.Autorisations, FContexte);
  } catch (const std::exception&) {
  }
}

void TCoteBoucleLocale::RecevoirRequete(TMessageBoucleLocale& AMessage) {
  const bool repondre = AMessage.Numero != 0 && (AMessage.Autorisations & kAutorisationSansReponse) == 0;
  TMessageBoucleLocale reponse;
  reponse.Numero = AMessage.Numero;
  try {
    reponse.Charge = PrendreTamponOctets();
    Servir(reponse.Charge, AMessage.GuidService, AMessage.IndiceMethode, AMessage.Charge, AMessage.DonneesAnnexes,
           AMessage.Autorisations);
    reponse.Genre = TypeMessageBoucleLocale::tmbReponse;
  } catch (const std::exception& e) {
    reponse.Charge = ExceptionEnOctets(e, FContexte);
    reponse.Genre = TypeMessageBoucleLocale::tmbException;
  }
  if (repondre) FConnexion.Envoyer(GetPair(), std::move(reponse));
}

// Inline in Servir, its only caller: the lookup goes out of line.
[[gnu::always_inline]] inline IProxyServiceInvocable* TCoteBoucleLocale::ProxyServi(const TGUID& AGuidService,
                                                                                   TObjetInterfacable*& AObjet) {
  // The kinds of client are asked again: only the lookup is skipped.
  if (FProxyRetenu != nullptr && FGenerationRetenue == FListeProxies->Generation() && AGuidService == FGuidRetenu &&
      (FProxyRetenu->GetTypesClients() & FTypeClientDistant) != 0) [[likely]] {
    AObjet = FObjetProxyRetenu;
    return FProxyRetenu;
  }
  return ChercherProxyServi(AGuidService, AObjet);
}

IProxyServiceInvocable* TCoteBoucleLocale::ChercherProxyServi(const TGUID& AGuidService, TObjetInterfacable*& AObjet) {
  if (FListeProxies == nullptr) LeverProxyNonRecense(AGuidService);
  const uint64_t generation = FListeProxies->Generation();
  AObjet = nullptr;
  // The proxy-management service answers whatever the kind of client.
  if (AGuidService == IServiceGestionProxies::IID) return FListeProxies->GetProxy(AGuidService).Get();
  IProxyServiceInvocable* proxy = FListeProxies->ProxyOffertA(AGuidService, FTypeClientDistant);
  if (proxy == nullptr) LeverProxyNonRecense(AGuidService);
  FProxyRetenu = proxy;
  FObjetProxyRetenu = dynamic_cast<TObjetInterfacable*>(proxy);
  FGuidRetenu = AGuidService;
  FGenerationRetenue = generation;
  AObjet = FObjetProxyRetenu;
  return proxy;
}

// Dispatches one request to the service it names, refusing a service that
// is not offered to the client at the other end: holding a service's GUID
// (or a description of it) is not enough to reach it.
void TCoteBoucleLocale::Servir(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                               std::span<const uint8_t> ACharge, std::span<const uint8_t> ADonneesAnnexes,
                               uint32_t AAutorisations) {
  // Held for the call: the service may withdraw its proxy meanwhile. By its
  // class when it has one, else through its interface; lent to the list for
  // the call.
  TObjetInterfacable* objet = nullptr;
  IProxyServiceInvocable* const proxy = ProxyServi(AGuidService, objet);
  const IPtr<TObjetInterfacable> gardeObjet(objet);
  const IPtr<IProxyServiceInvocable> gardeInterface(objet == nullptr ? proxy : nullptr);
  const TReferencePretee<IProxyServiceInvocable> proxyPrete(proxy);
  std::optional<TSessionCouranteTemporaire> session;
  if (FGestionSessionCourante) session.emplace(FGestionSessionCourante, FSession);
  TTypeClientAppelantTemporaire typeClient(FTypeClientDistant);
  // The other end is the caller while the request runs.
  struct TAppelantServi {
    TCoteBoucleLocale& Cote;
    TGUID Precedent;
    ~TAppelantServi() { Cote.SetIdAppelant(Precedent); }
  } appelant{*this, GetIdAppelant()};
  SetIdAppelant(GetPair().GetIdentifiant());
  FListeProxies->InvoquerProxy(AReponse, proxyPrete.Reference(), AGuidService, AIndiceMethode, ACharge,
                               ADonneesAnnexes, FGestionDonneesAnnexes, FContexte, AAutorisations);
}

void TCoteBoucleLocale::RecevoirException(const TMessageBoucleLocale& AMessage) {
  // The number first: an exception nobody waits for is dropped unread, so
  // that a peer cannot make this side decode what it never asked for.
  if (!FGestionnaireReponses->EstAbonne(AMessage.Numero)) return;
  std::unique_ptr<Exception> exception;
  try {
    exception = ExceptionDepuisOctets(AMessage.Charge, FContexte);
  } catch (const Exception& e) {
    // An exception that cannot be read back still ends the call.
    exception = CopieException(e);
  }
  FGestionnaireReponses->RecevoirException(AMessage.Numero, std::move(exception));
}

// ---- TConnexionBoucleLocale ----

TConnexionBoucleLocale::TConnexionBoucleLocale(uint32_t ATypeClient, TListeProxiesServicesInvocables* AServicesServeur,
                                               IPtr<IGestionDonneesAnnexes> AGestionServeur)
    : TObjetInterfacable(true),
      FTypeClient(ATypeClient),
      FCoteAppelant(CreerPossede<TCoteBoucleLocale>(*this)),
      FCoteServeur(CreerPossede<TCoteBoucleLocale>(*this)),
      FAttente(Creer<TAttenteBloquante>()) {
  FCoteAppelant->AffecterConteneur(this, false);
  FCoteServeur->AffecterConteneur(this, false);
  FCoteServeur->SetListeProxies(AServicesServeur);
  FCoteServeur->SetTypeClientDistant(ATypeClient);
  FCoteServeur->SetGestionDonneesAnnexes(AGestionServeur);
}

TConnexionBoucleLocale::~TConnexionBoucleLocale() {
  // The last reference may go on another thread: it is that thread's now.
  QL_DETACHER_SEQUENCE(FSequence);
  try {
    Fermer(StringView());
  } catch (...) {
    // A callback that raises while told of the end cannot stop the
    // connection from going.
  }
}

IPtr<IInvocateurService> TConnexionBoucleLocale::GetInvocateur() {
  return Creer<TInvocateurBoucleLocale>(*FCoteAppelant);
}

void TConnexionBoucleLocale::ChargerProxies(TListeProxiesServicesInvocables& AListe) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCoteAppelant->SetGestionDonneesAnnexes(
      ChargerProxiesDistants(AListe, GetInvocateur(), nullptr, nullptr,
                             [this](const IPtr<IGestionDonneesAnnexes>& AGestion) {
                               FCoteAppelant->SetGestionDonneesAnnexes(AGestion);
                             }));
  FCoteAppelant->SetListeProxies(&AListe);
}

void TConnexionBoucleLocale::Envoyer(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale&& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FFermee) throw Exception(ChargerChaineRessource(InvocateurBoucleLocale_RS_ConnexionFermee));
  if (FObservateur) FObservateur(ADestinataire, AMessage);
  // Outside any delivery, a message sent while none is in transit would be
  // taken out of the queue at once: it is delivered without going in, nor
  // taking the lock. The count is read without it: a message another thread
  // posts at this very moment comes after this one, as it would had it come
  // just after the check.
  const bool fileVide = FNombreEnTransit.load(std::memory_order_acquire) == 0;
  const bool directement = FProfondeurTraitement == 0 && fileVide;
  if (!directement && fileVide && !FTeteHorsFilePresente.load(std::memory_order_relaxed)) {
    // During a delivery (an answer sent while its request is served): the
    // message is next, whatever another thread posts from now on, and waits
    // at the front without the lock.
    FTeteHorsFile.Destinataire = &ADestinataire;
    FTeteHorsFile.Message = std::move(AMessage);
    FTeteHorsFilePresente.store(true, std::memory_order_relaxed);
  } else if (!directement) {
    std::lock_guard verrou(FVerrou);
    FEnTransit.push_back({&ADestinataire, std::move(AMessage)});
    FNombreEnTransit.store(FEnTransit.size() - FTeteEnTransit, std::memory_order_release);
  }
  if (directement) Livrer(ADestinataire, AMessage);
  if (FProfondeurTraitement == 0) LivrerMessages();
}

void TConnexionBoucleLocale::Poster(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale AMessage) noexcept {
  if (FFermee) return;
  try {
    if (FObservateur) FObservateur(ADestinataire, AMessage);
    std::lock_guard verrou(FVerrou);
    FEnTransit.push_back({&ADestinataire, std::move(AMessage)});
    FNombreEnTransit.store(FEnTransit.size() - FTeteEnTransit, std::memory_order_release);
  } catch (...) {
    // Out of memory: the end of a subscription is lost, the connection's
    // own end will still tell it.
  }
}

bool TConnexionBoucleLocale::AucunMessageEnAttente() {
  if (FTeteHorsFilePresente.load(std::memory_order_acquire)) return false;
  std::lock_guard verrou(FVerrou);
  return FTeteEnTransit == FEnTransit.size();
}

bool TConnexionBoucleLocale::TraiterUnMessage() {
  // The count read without the lock: a message another thread posts at this
  // very moment is delivered at the next turn, as it would be had it come
  // just after the check.
  TMessageEnTransit enTransit;
  if (FTeteHorsFilePresente.load(std::memory_order_relaxed)) {
    enTransit = std::move(FTeteHorsFile);
    FTeteHorsFilePresente.store(false, std::memory_order_release);
    Livrer(*enTransit.Destinataire, enTransit.Message);
    return true;
  }
  if (FNombreEnTransit.load(std::memory_order_acquire) == 0) return false;
  {
    std::lock_guard verrou(FVerrou);
    if (FTeteEnTransit == FEnTransit.size()) return false;
    enTransit = std::move(FEnTransit[FTeteEnTransit++]);
    // Emptied, the queue starts again at the front of its block; a queue
    // that never empties drops its delivered front now and then.
    if (FTeteEnTransit == FEnTransit.size() || (FTeteEnTransit >= 64 && FTeteEnTransit * 2 >= FEnTransit.size())) {
      FEnTransit.erase(FEnTransit.begin(), FEnTransit.begin() + static_cast<std::ptrdiff_t>(FTeteEnTransit));
      FTeteEnTransit = 0;
    }
    FNombreEnTransit.store(FEnTransit.size() - FTeteEnTransit, std::memory_order_release);
  }
  Livrer(*enTransit.Destinataire, enTransit.Message);
  return true;
}

void TConnexionBoucleLocale::Livrer(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale& AMessage) {
  const TProfondeurLivraison profondeur(FProfondeurTraitement);
  ADestinataire.Recevoir(AMessage);
  RendreTamponOctets(std::move(AMessage.Charge));
  RendreTamponOctets(std::move(AMessage.DonneesAnnexes));
}

void TConnexionBoucleLocale::TraiterMessagesEnAttente() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Held while delivering: a message may drop the last outside reference.
  IPtr<IInterface> garde(static_cast<IAvecConteneur*>(this));
  LivrerMessages();
}

void TConnexionBoucleLocale::LivrerMessages() {
  while (!FFermee && TraiterUnMessage()) {
  }
}

void TConnexionBoucleLocale::Fermer(StringView AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FFermee) return;
  FFermee = true;
  {
    std::lock_guard verrou(FVerrou);
    FEnTransit.clear();
    FTeteEnTransit = 0;
    FNombreEnTransit.store(0, std::memory_order_release);
  }
  FTeteHorsFile = TMessageEnTransit{};
  FTeteHorsFilePresente.store(false, std::memory_order_release);
  FCoteAppelant->GetGestionnaireReponses()->Terminer(0, true, AMessage);
  FCoteServeur->GetGestionnaireReponses()->Terminer(0, true, AMessage);
}

// ---- TInvocateurBoucleLocale ----

TInvocateurBoucleLocale::TInvocateurBoucleLocale(TCoteBoucleLocale& ACote)
    : TImplemente(true), FCote(&ACote), FConnexion(static_cast<IInterlocuteur*>(&ACote)) {}

uint32_t TInvocateurBoucleLocale::GetTypeClient() { return FCote->GetConnexion().GetTypeClient(); }

const IPtr<IContexteSerialisation>& TInvocateurBoucleLocale::GetContexteSerialisation() {
  return FCote->GetContexteSerialisation();
}

void TInvocateurBoucleLocale::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                       int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                       uint32_t AAutorisations, bool AAsynchronePossible) {
  TConnexionBoucleLocale& connexion = FCote->GetConnexion();
  // A waited call, answered, that would be delivered at once (the
  // reusable subscriber free, since no call of this invoker waits).
  if (!AAsynchronePossible && FAbonneLibre != nullptr &&
      (AAutorisations & (kAutorisationSansReponse | kAutorisationAppelCallback)) == 0 &&
      connexion.FProfondeurTraitement == 0 && connexion.RienEnTransit()) {
    InvoquerDirectement(AReponse, AGuidService, AIndiceMethode, AParametres, AAutorisations);
    return;
  }
  InvoquerParMessage(AReponse, AGuidService, AIndiceMethode, AParametres, AAutorisations, AAsynchronePossible);
}

void TInvocateurBoucleLocale::InvoquerParMessage(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                                 int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                                 uint32_t AAutorisations, bool AAsynchronePossible) {
  TConnexionBoucleLocale& connexion = FCote->GetConnexion();
  TMessageBoucleLocale requete;
  requete.Autorisations = AAutorisations;
  requete.GuidService = AGuidService;
  requete.IndiceMethode = AIndiceMethode;
  requete.Charge = PrendreTamponOctets();
  requete.Charge.assign(AParametres.begin(), AParametres.end());
  FCote->EcrireDonneesAnnexes(AAutorisations, requete.DonneesAnnexes);
  AReponse.clear();
  if (AAsynchronePossible) {
    EnvoyerRequete(connexion, FCote->GetPair(), FCote->GestionnaireReponses(), std::move(requete));
    return;
  }

  // The reusable subscriber when no call uses it, else one for this call.
  IPtr<IAbonneReponseServiceInvocable> propre;
  TAbonneSynchroneBoucleLocale* abonne = std::exchange(FAbonneLibre, nullptr);
  if (abonne == nullptr) {
    IPtr<TAbonneSynchroneBoucleLocale> nouveau = Creer<TAbonneSynchroneBoucleLocale>(connexion);
    abonne = nouveau.Get();
    if (FAbonne)
      propre = std::move(nouveau);
    else
      FAbonne = std::move(nouveau);
  }
  const TFinAppel fin{*this, *abonne, !propre};
  AttendreReponse(AReponse, std::move(requete), *abonne, propre ? propre : FAbonne);
}

TInvocateurBoucleLocale::TFinAppel::~TFinAppel() {
  Abonne.Detacher();
  if (Reutilisable) Invocateur.FAbonneLibre = &Abonne;
}

void TInvocateurBoucleLocale::AttendreReponse(std::vector<uint8_t>& AReponse, TMessageBoucleLocale&& ARequete,
                                              TAbonneSynchroneBoucleLocale& AAbonne,
                                              const IPtr<IAbonneReponseServiceInvocable>& AReference) {
  TConnexionBoucleLocale& connexion = FCote->GetConnexion();
  IGestionnaireReponsesServicesInvocables& gestionnaire = FCote->GestionnaireReponses();
  AAbonne.Preparer(ARequete.Autorisations, AReponse);
  ARequete.Numero = gestionnaire.Abonner(AReference);
  const int32_t numero = ARequete.Numero;
  try {
    EnvoyerRequete(connexion, FCote->GetPair(), gestionnaire, std::move(ARequete));
  } catch (...) {
    gestionnaire.Terminer(numero, true, StringView());
    throw;
  }
  AttendreFin(AAbonne, numero);
}

// Sending delivers at once unless a delivery was already running: the
// answer may be there already, with nothing left to wait for.
void TInvocateurBoucleLocale::AttendreFin(TAbonneSynchroneBoucleLocale& AAbonne, int32_t ANumero) {
  IGestionnaireReponsesServicesInvocables& gestionnaire = FCote->GestionnaireReponses();
  try {
    if (!AAbonne.EstTerminee())
      FCote->GetConnexion().GetAttente()->Attendre(IPtr<IConditionFinDAttente>(&AAbonne), 0);
  } catch (...) {
    gestionnaire.Terminer(ANumero, true, StringView());
    throw;
  }
  // A wait cut short leaves the subscription behind: end it.
  if (!AAbonne.EstTerminee()) gestionnaire.Terminer(ANumero, true, StringView());
  AAbonne.VerifierReponse();
}

// What the connection would do with the request, without the message: the
// serving side serves it at once (a delivery running meanwhile, so that what
// the service sends waits), and its answer is written into AReponse. When
// nothing else went meanwhile the answer is the next message and is taken as
// delivered; otherwise it travels after the rest, to the subscription the
// call makes then under the number it reserved, and is waited for.
void TInvocateurBoucleLocale::InvoquerDirectement(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                                  int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                                  uint32_t AAutorisations) {
  TConnexionBoucleLocale& connexion = FCote->GetConnexion();
  QL_VERIFIER_SEQUENCE(connexion.FSequence);
  TCoteBoucleLocale& serveur = FCote->GetPair();
  TGestionnaireReponsesServicesInvocables& gestionnaire = FCote->GestionnaireReponses();
  std::vector<uint8_t> annexes;
  if (FCote->AvecGestionDonneesAnnexes()) FCote->EcrireDonneesAnnexes(AAutorisations, annexes);
  AReponse.clear();
  const int32_t numero = gestionnaire.ReserverNumero();

  TAbonneSynchroneBoucleLocale& abonne = *std::exchange(FAbonneLibre, nullptr);
  const TFinAppel fin{*this, abonne, true};
  bool livree = false;
  try {
    {
      const TConnexionBoucleLocale::TProfondeurLivraison profondeur(connexion.FProfondeurTraitement);
      // The request's bytes are read where the caller wrote them: it waits
      // meanwhile.
      std::vector<uint8_t> exception;
      bool echec = false;
      try {
        serveur.Servir(AReponse, AGuidService, AIndiceMethode, AParametres, annexes, AAutorisations);
        livree = connexion.RienEnTransit();
      } catch (const std::exception& e) {
        AReponse.clear();
        exception = ExceptionEnOctets(e, serveur.GetContexteSerialisation());
        echec = true;
      }
      if (!livree) {
        TMessageBoucleLocale reponse;
        reponse.Numero = numero;
        if (echec) {
          reponse.Genre = TypeMessageBoucleLocale::tmbException;
          reponse.Charge = std::move(exception);
        } else {
          reponse.Genre = TypeMessageBoucleLocale::tmbReponse;
          reponse.Charge = PrendreTamponOctets();
          reponse.Charge.swap(AReponse);
        }
        abonne.Preparer(AAutorisations, AReponse);
        gestionnaire.AbonnerSous(numero, FAbonne);
        connexion.Envoyer(*FCote, std::move(reponse));
      }
    }
    // A call without annex data took no block: nothing to give back.
    if (annexes.capacity() != 0) RendreTamponOctets(std::move(annexes));
    if (!livree) connexion.LivrerMessages();
  } catch (...) {
    // As when a request cannot be sent: the subscriptions made for it end.
    AReponse.clear();
    try {
      gestionnaire.TerminerAbonnementsRecents(StringView());
    } catch (...) {
    }
    gestionnaire.Terminer(numero, true, StringView());
    throw;
  }
  gestionnaire.OublierAbonnementsRecents();
  if (!livree) AttendreFin(abonne, numero);
}

}  // namespace ql
