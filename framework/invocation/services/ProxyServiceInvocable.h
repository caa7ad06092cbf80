// Proxies of invocable services, the proxy list of an end point and the
// invocation journal.
//
// The same classes serve both ends of a connection. On the calling side the
// list holds generic proxies received from the server, and GetServiceDeGuid
// answers the interface each one implements; on the serving side it holds the
// proxies the services registered for themselves, and InvoquerService
// dispatches an incoming request to the proxy of its service.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/interlocuteurs/I_AppelSansDestinataire.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/traces/TraceurAsync.h"

namespace ql {

QL_RESOURCESTRING(ProxyServiceInvocable_RS_ServiceNonRecense_S, u"Service non recensé %s")
QL_RESOURCESTRING(ProxyServiceInvocable_RS_InvocationADistanceInterdite,
                  u"L'invocation à distance n'est pas autorisée pour ce type de service")
QL_RESOURCESTRING(ProxyServiceInvocable_RS_ServiceInvoque, u"Service invoqué : %s.%s")
QL_RESOURCESTRING(ProxyServiceInvocable_RS_FormatException, u"[%0:s - %2:s, %3:d - %4:.8x] %1:s")
QL_RESOURCESTRING(ProxyServiceInvocable_RS_InformationComplementaire, u"Information complémentaire : %s")

// No proxy is registered for a service GUID. Callers must not swallow it.
QL_DECLARER_EXCEPTION(EProxyNonRecense_GraveNePasIgnorer, Exception)

// Raises EProxyNonRecense_GraveNePasIgnorer "Service non recensé %s" for
// AGuidService.
[[noreturn]] void LeverProxyNonRecense(const TGUID& AGuidService);

// Authorisation bit: the call's annex data are not read and no backend
// transaction frames it.
inline constexpr uint32_t kAutorisationSansDonneesAnnexes = 0x8000;

// The base of service proxies. Its IFSTout form is the service GUID then
// AsynchronePossible; TypesClients and the service do not travel.
class TProxyServiceInvocable : public TImplemente<TObjetSerialisable, IProxyServiceInvocable, IFSPourTrace> {
  QL_CLASSE(TProxyServiceInvocable, TObjetSerialisable)

 public:
  // Read back by deserialization: every kind of client.
  explicit TProxyServiceInvocable(bool ALibererALaDerniereReference);
  TProxyServiceInvocable(const TGUID& AGuidService, uint32_t ATypesClients, bool AAsynchronePossible);

  TGUID GetGuidService() override { return GuidService; }
  IPtr<IInterface> GetService() override { return Service; }
  void SetService(const IPtr<IInterface>& AService) override { Service = AService; }
  uint32_t GetTypesClients() override { return TypesClients; }
  bool GetAsynchronePossible() override { return AsynchronePossible; }
  IPtr<IInvocateurService> GetInvocateur() override { return Invocateur; }
  void SetInvocateur(const IPtr<IInvocateurService>& AInvocateur) override {
    Invocateur = AInvocateur;
    FObjetInvocateur = dynamic_cast<TObjetInterfacable*>(AInvocateur.Get());
    FInvocateurSansDestinataire = Interroger<IAppelSansDestinataire>(AInvocateur);
  }

  // True when no call of the service brings anything back.
  virtual bool EstSansSortie() = 0;

  // IFSTout and the trace form ("Classe", "Service", "AsynchronePossible").
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  TGUID GuidService{};
  IPtr<IInterface> Service;
  uint32_t TypesClients = kTousTypesClients;
  bool AsynchronePossible = false;
  IPtr<IInvocateurService> Invocateur;  // set by SetInvocateur only
  // Invocateur by its class (nil when it has none), which holds it for a
  // call with no virtual call.
  TObjetInterfacable* FObjetInvocateur = nullptr;
  // Invocateur's answer to whether a call would reach no one, nil when it
  // gives none; found once, when the invoker is set.
  IPtr<IAppelSansDestinataire> FInvocateurSansDestinataire;
};

// The proxy of a service that must never be called remotely: only local
// clients ($80000000) receive it.
class TProxyServiceLocal : public TProxyServiceInvocable {
  QL_CLASSE(TProxyServiceLocal, TProxyServiceInvocable)

 public:
  explicit TProxyServiceLocal(const TGUID& AGuidService);

  bool EstSansSortie() override { return false; }
  // Raises "L'invocation à distance n'est pas autorisée pour ce type de
  // service".
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndiceMethode,
                const IPtr<IContexteSerialisation>& AContexteSerialisation, std::span<const uint8_t> AParametres,
                uint32_t AAutorisations, const IPtr<IJournalInvocationsServices>& AJournal) override;
};

// Writes the journal's lines to daily trace files through an asynchronous
// trace writer, which it owns and frees with itself (the writer then writes
// what is queued before it stops).
class TJournalInvocationsServices : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
  QL_CLASSE(TJournalInvocationsServices, TObjetInterfacable)

 public:
  // ATraceur may be nil: nothing is written then.
  explicit TJournalInvocationsServices(TObjetPossede<TTraceurAsync> ATraceur);

  void TracerInvocation(StringView ANomService, StringView ANomMethode) override;
  void TracerException(const std::exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                       uint32_t AAutorisations) override;
  void TracerInformation(StringView AInformation) override;

  // The writer (nil when there is none), to wait for its writes.
  TTraceurAsync* Traceur() const { return FTraceur.get(); }

 private:
  void Tracer(StringView ALigne);

  TObjetPossede<TTraceurAsync> FTraceur;
};

// The journals of invoked services lie in "Journaux/<name>/" of the data
// folder, one file per day, the last 30 days kept.
inline constexpr char16_t kJournalInvocationsServicesApp[] = u"InvocationsServicesApp";
inline constexpr char16_t kJournalInvocationsServicesBEE[] = u"InvocationsServicesBEE";
inline constexpr int32_t kNbFichiersJournalInvocationsServices = 30;

// "<ADossierDonnees>/Journaux/<ANomJournal>/".
String DossierJournalInvocationsServices(StringView ADossierDonnees, StringView ANomJournal);

// A journal writing to its daily files in DossierJournalInvocationsServices,
// as the debugging service attaches it to a proxy list to switch the journal
// on.
IPtr<TJournalInvocationsServices> CreerJournalInvocationsServices(
    StringView ADossierDonnees, StringView ANomJournal = kJournalInvocationsServicesApp,
    TOptionsTraceurAsync AOptions = {});

// The proxies of one end point by service GUID. No lock: the list is filled
// when a connection is set up or when services register, and only read
// while calls are dispatched.
class TListeProxiesServicesInvocables {
 public:
  TListeProxiesServicesInvocables();
  ~TListeProxiesServicesInvocables();
  TListeProxiesServicesInvocables(const TListeProxiesServicesInvocables&) = delete;
  TListeProxiesServicesInvocables& operator=(const TListeProxiesServicesInvocables&) = delete;

  bool ProxyRecense(const TGUID& AGuidService) const;
  // Raises EProxyNonRecense_GraveNePasIgnorer "Service non recensé %s".
  IPtr<IProxyServiceInvocable> GetProxy(const TGUID& AGuidService) const;
  // A nil proxy removes the GUID; otherwise adds or replaces.
  void SetProxy(const TGUID& AGuidService, const IPtr<IProxyServiceInvocable>& AProxy);
  // SetProxy under the proxy's own GUID.
  void AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy);

  // The interface AGuidService of the proxy's service (or of the proxy itself
  // when it has none): false and nil when no proxy is registered or the
  // object does not implement it.
  bool TryGetServiceDeGuid(const TGUID& AGuidService, IPtr<IInterface>& AService) const;
  // Raises "Service non recensé %s" when TryGetServiceDeGuid fails.
  IPtr<IInterface> GetServiceDeGuid(const TGUID& AGuidService) const;
  template <class I>
  IPtr<I> GetService() const {
    IPtr<I> service;
    Supports<I>(GetServiceDeGuid(I::IID), service);
    return service;
  }

  void Vider();
  // The proxies whose kinds of client share a bit with ATypeDeClient, in the
  // list's order.
  std::vector<IPtr<IProxyServiceInvocable>> TableauProxies(uint32_t ATypeDeClient) const;
  // True when the proxy of AGuidService is among TableauProxies
  // (ATypeDeClient): the connection checks it before dispatching a request,
  // so that a client reaches only the services offered to its kind.
  bool ServiceOffertA(const TGUID& AGuidService, uint32_t ATypeDeClient) const;
  // The proxy of AGuidService when it is among TableauProxies
  // (ATypeDeClient), else nil; the list keeps holding it.
  IProxyServiceInvocable* ProxyOffertA(const TGUID& AGuidService, uint32_t ATypeDeClient) const;
  // Changes with every SetProxy and Vider: a proxy found while it is
  // unchanged is still the list's, held by it, for the same GUID.
  uint64_t Generation() const { return FGeneration; }

  // Serving side: one incoming request. Reads the annex data (unless the
  // word has kAutorisationSansDonneesAnnexes or there is no manager), frames
  // the call with the transaction they give, has the proxy invoke the method
  // and journals failures. Exceptions propagate to the connection.
  std::vector<uint8_t> InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode,
                                       const std::vector<uint8_t>& AParametres,
                                       const std::vector<uint8_t>& ADonneesAnnexes,
                                       const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
                                       const IPtr<IContexteSerialisation>& AContexteSerialisation,
                                       uint32_t AAutorisations);
  // The same with the proxy of AGuidService already found (and held by the
  // caller for the call), the answer written into AReponse as the proxy
  // writes it. Inline: without a journal, annex data to read or rights to
  // check, each step would do nothing, and the proxy's call is all there is
  // (with no journal: one set during the call is for the calls that follow).
  void InvoquerProxy(std::vector<uint8_t>& AReponse, const IPtr<IProxyServiceInvocable>& AProxy,
                     const TGUID& AGuidService, int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                     std::span<const uint8_t> ADonneesAnnexes,
                     const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
                     const IPtr<IContexteSerialisation>& AContexteSerialisation, uint32_t AAutorisations) {
    if (!FJournalInvocations && !FVerificateurDroits &&
        (!AGestionDonneesAnnexes || (AAutorisations & kAutorisationSansDonneesAnnexes) != 0)) [[likely]] {
      const IPtr<IJournalInvocationsServices> aucunJournal;
      AProxy->Invoquer(AReponse, AIndiceMethode, AContexteSerialisation, AParametres, AAutorisations, aucunJournal);
      return;
    }
    InvoquerProxyAvecEtapes(AReponse, *AProxy, AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                            AGestionDonneesAnnexes, AContexteSerialisation, AAutorisations);
  }

  // The invocation journal; nil (the default) writes nothing. Set and
  // cleared between requests (by the debugging service, itself a request).
  IPtr<IJournalInvocationsServices> FJournalInvocations;

  // What answers whether the caller holds the right an operation declares
  // (QL_DROITS_SERVICE_INVOCABLE): asked by InvoquerProxy once the call's
  // session is current, before the method runs. An operation is refused
  // ("Droits insuffisants") when its interface has no declaration or the
  // declaration names no right for it. Set before the list serves, on every
  // list that serves a declared interface (the controller's, the consoles'
  // pipe); a list without one checks nothing (a relay's).
  void SetVerificateurDroits(IPtr<IVerificateurDroitsOperations> AVerificateur) {
    FVerificateurDroits = std::move(AVerificateur);
  }

 private:
  // The check of the right AGuidService declares for the slot AIndiceMethode;
  // nothing without a verifier.
  void VerifierDroitAvantAppel(const TGUID& AGuidService, int32_t AIndiceMethode) const;
  // InvoquerProxy's steps: the journal as it is now (switching it off
  // during the call changes nothing for this call), the annex data read into
  // the transaction that frames the call, the right checked just before it.
  void InvoquerProxyAvecEtapes(std::vector<uint8_t>& AReponse, IProxyServiceInvocable& AProxy,
                               const TGUID& AGuidService, int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                               std::span<const uint8_t> ADonneesAnnexes,
                               const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
                               const IPtr<IContexteSerialisation>& AContexteSerialisation, uint32_t AAutorisations);

  IPtr<IVerificateurDroitsOperations> FVerificateurDroits;
  // In registration order, so that TableauProxies answers a stable order.
  std::vector<IPtr<IProxyServiceInvocable>> FProxies;
  std::unordered_map<TGUID, size_t> FPositions;
  uint64_t FGeneration = 0;
};

}  // namespace ql
