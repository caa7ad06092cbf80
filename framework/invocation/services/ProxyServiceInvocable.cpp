/*
 * Keeps the proxies of an end point by service GUID and carries each incoming call through its
 * steps to the right proxy. A request enters by InvoquerService, which finds the proxy;
 * InvoquerProxy then calls it directly or goes through InvoquerAvecEtapes, where annex data,
 * transaction, right check, method and end of transaction follow in that order. Failures met from
 * the start of the transaction onwards go to the journal and still reach the caller. The list's
 * vector and its map of positions describe the same proxies and must change together. The proxy
 * base class here also writes and reads back its own identity.
 */
#include "framework/invocation/services/ProxyServiceInvocable.h"

#include <utility>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/QLPath.h"

namespace ql {

void LeverProxyNonRecense(const TGUID& AGuidService) {
  throw EProxyNonRecense_GraveNePasIgnorer(
      Format(ProxyServiceInvocable_RS_ServiceNonRecense_S, AGuidService.EnTexte()));
}

namespace {

// Ends a transaction after the method failed. The method's failure is what
// the caller must see: a failure to end the transaction is journalled, not
// raised in its place.
template <class TJournaliser>
void TerminerEnEchec(const IPtr<ITransactionBackendServices>& ATransaction, TJournaliser&& AJournaliser) {
  // No transaction is the ordinary case of a call without annex data, so callers need not test
  // first.
  if (!ATransaction) return;
  try {
    ATransaction->Terminer(false);
  } catch (const std::exception& e) {
    // Both handlers end here, so the caller's bare throw afterwards still raises the method's own
    // exception.
    AJournaliser(e);
  } catch (...) {
  }
}

}  // namespace

// ---- TProxyServiceInvocable ----

TProxyServiceInvocable::TProxyServiceInvocable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TProxyServiceInvocable::TProxyServiceInvocable(const TGUID& AGuidService, uint32_t ATypesClients,
                                               bool AAsynchronePossible)
    : TImplemente(true),
      GuidService(AGuidService),
      TypesClients(ATypesClients),
      AsynchronePossible(AAsynchronePossible) {}

// The trace form is made of named sections and leaves the base class out; the other form starts
// with the base's content. The order GUID then boolean must stay the one Deserialiser reads.
void TProxyServiceInvocable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormatTrace(AFormat)) {
    EcrireSection(AFormateur, u"Classe", [&] { AFormateur.EcrireString(ClassName()); });
    EcrireSection(AFormateur, u"Service", [&] { AFormateur.EcrireGUID(GuidService); });
    EcrireSection(AFormateur, u"AsynchronePossible", [&] { AFormateur.EcrireBooleen(AsynchronePossible); });
    return;
  }
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireGUID(GuidService);
  AFormateur.EcrireBooleen(AsynchronePossible);
}

// A trace form is for reading by people: asking for it here leaves the fields as they were.
// TypesClients is not in the data, so it keeps the value given at construction.
void TProxyServiceInvocable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormatTrace(AFormat)) return;
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  GuidService = AFormateur.LireGUID();
  AsynchronePossible = AFormateur.LireBooleen();
}

// ---- TProxyServiceLocal ----

TProxyServiceLocal::TProxyServiceLocal(const TGUID& AGuidService)
    : TProxyServiceInvocable(AGuidService, 0x80000000u, false) {}

void TProxyServiceLocal::Invoquer(std::vector<uint8_t>&, int32_t, const IPtr<IContexteSerialisation>&,
                                  std::span<const uint8_t>, uint32_t, const IPtr<IJournalInvocationsServices>&) {
  throw Exception(ChargerChaineRessource(ProxyServiceInvocable_RS_InvocationADistanceInterdite));
}

// ---- TJournalInvocationsServices ----

TJournalInvocationsServices::TJournalInvocationsServices(TObjetPossede<TTraceurAsync> ATraceur)
    : TImplemente(true), FTraceur(std::move(ATraceur)) {}

void TJournalInvocationsServices::Tracer(StringView ALigne) {
  if (FTraceur) FTraceur->Tracer(ALigne);
}

void TJournalInvocationsServices::TracerInvocation(StringView ANomService, StringView ANomMethode) {
  // Tested here as well as in Tracer, so that no line is formatted when there is no writer.
  if (!FTraceur) return;
  Tracer(Format(ProxyServiceInvocable_RS_ServiceInvoque, ANomService, ANomMethode));
}

void TJournalInvocationsServices::TracerException(const std::exception& AException, const TGUID& AGuidService,
                                                  int32_t AIndiceMethode, uint32_t AAutorisations) {
  if (!FTraceur) return;
  // The pattern numbers its arguments: the message is passed second but printed last, after the
  // bracket. Changing the order of the arguments means renumbering the resource string. An
  // authorisation word of 0x8000 shows as 00008000.
  Tracer(Format(ProxyServiceInvocable_RS_FormatException, NomClasseException(AException), MessageException(AException),
                AGuidService.EnTexte(), AIndiceMethode, AAutorisations));
}

void TJournalInvocationsServices::TracerInformation(StringView AInformation) {
  if (!FTraceur) return;
  Tracer(Format(ProxyServiceInvocable_RS_InformationComplementaire, AInformation));
}

String DossierJournalInvocationsServices(StringView ADossierDonnees, StringView ANomJournal) {
  return TPath::Combine({String(ADossierDonnees), u"Journaux", String(ANomJournal)}) + u"/";
}

IPtr<TJournalInvocationsServices> CreerJournalInvocationsServices(StringView ADossierDonnees,
                                                                  StringView ANomJournal,
                                                                  TOptionsTraceurAsync AOptions) {
  return Creer<TJournalInvocationsServices>(
      CreerPossede<TTraceurAsync>(DossierJournalInvocationsServices(ADossierDonnees, ANomJournal),
                                  kNbFichiersJournalInvocationsServices, std::move(AOptions)));
}

// ---- TListeProxiesServicesInvocables ----

TListeProxiesServicesInvocables::TListeProxiesServicesInvocables() = default;
TListeProxiesServicesInvocables::~TListeProxiesServicesInvocables() = default;

bool TListeProxiesServicesInvocables::ProxyRecense(const TGUID& AGuidService) const {
  return FPositions.contains(AGuidService);
}

IPtr<IProxyServiceInvocable> TListeProxiesServicesInvocables::GetProxy(const TGUID& AGuidService) const {
  const auto position = FPositions.find(AGuidService);
  // LeverProxyNonRecense does not return, which is what makes the use of the position below valid.
  if (position == FPositions.end()) LeverProxyNonRecense(AGuidService);
  return FProxies[position->second];
}

// Keeps the rule that FPositions gives, for each GUID, the index of its proxy in FProxies.
// Replacing a proxy keeps its index, so the order seen by TableauProxies does not move.
void TListeProxiesServicesInvocables::SetProxy(const TGUID& AGuidService,
                                               const IPtr<IProxyServiceInvocable>& AProxy) {
  // Counted before anything is looked up, so even removing an unknown GUID changes the generation:
  // a holder of a found proxy may search again for nothing, but never misses a change.
  ++FGeneration;
  const auto position = FPositions.find(AGuidService);
  if (AProxy) {
    if (position != FPositions.end()) {
      FProxies[position->second] = AProxy;  // replaced where it was
    } else {
      FProxies.push_back(AProxy);
      FPositions.emplace(AGuidService, FProxies.size() - 1);
    }
    return;
  }
  if (position == FPositions.end()) return;
  // Copied first, because erasing the map entry invalidates the iterator.
  const size_t retire = position->second;
  FPositions.erase(position);
  FProxies.erase(FProxies.begin() + static_cast<std::ptrdiff_t>(retire));
  // The proxies after the removed one moved down by one. With A at 0, B at 1 and C at 2, removing
  // B brings C to 1 and leaves A at 0.
  for (auto& [guid, indice] : FPositions)
    if (indice > retire) --indice;
}

// The proxy is asked for its GUID, so it must not be nil; removal goes through SetProxy.
void TListeProxiesServicesInvocables::AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy) {
  SetProxy(AProxy->GetGuidService(), AProxy);
}

bool TListeProxiesServicesInvocables::TryGetServiceDeGuid(const TGUID& AGuidService,
                                                          IPtr<IInterface>& AService) const {
  AService = nullptr;
  const auto position = FPositions.find(AGuidService);
  if (position == FPositions.end()) return false;
  const IPtr<IProxyServiceInvocable>& proxy = FProxies[position->second];
  IPtr<IInterface> objet = proxy->GetService();
  // Without a service object the proxy itself is asked, which is how a generic proxy on the
  // calling side hands out the interface it generates.
  if (!objet) objet = proxy;
  // Received in a local first, so that AService stays nil on each failing path.
  IPtr<IInterface> service;
  if (objet->QueryInterface(AGuidService, service) != S_OK || !service) return false;
  AService = std::move(service);
  return true;
}

// The same exception covers two cases: no proxy under this GUID, and a proxy whose object does not
// answer the interface.
IPtr<IInterface> TListeProxiesServicesInvocables::GetServiceDeGuid(const TGUID& AGuidService) const {
  IPtr<IInterface> service;
  if (!TryGetServiceDeGuid(AGuidService, service)) LeverProxyNonRecense(AGuidService);
  return service;
}

void TListeProxiesServicesInvocables::Vider() {
  ++FGeneration;
  FPositions.clear();
  FProxies.clear();
}

// One shared bit is enough: a proxy with kinds 0x6 is kept for 0x4 and left out for 0x1. A proxy
// with no bit set is offered to nobody.
std::vector<IPtr<IProxyServiceInvocable>> TListeProxiesServicesInvocables::TableauProxies(
    uint32_t ATypeDeClient) const {
  std::vector<IPtr<IProxyServiceInvocable>> proxies;
  for (const IPtr<IProxyServiceInvocable>& proxy : FProxies)
    if ((proxy->GetTypesClients() & ATypeDeClient) != 0) proxies.push_back(proxy);
  return proxies;
}

bool TListeProxiesServicesInvocables::ServiceOffertA(const TGUID& AGuidService, uint32_t ATypeDeClient) const {
  return ProxyOffertA(AGuidService, ATypeDeClient) != nullptr;
}

// The pointer is not counted: it holds only while the list keeps this proxy, which a caller
// storing it can check with Generation.
IProxyServiceInvocable* TListeProxiesServicesInvocables::ProxyOffertA(const TGUID& AGuidService,
                                                                      uint32_t ATypeDeClient) const {
  const auto position = FPositions.find(AGuidService);
  if (position == FPositions.end()) return nullptr;
  IProxyServiceInvocable* proxy = FProxies[position->second].Get();
  return (proxy->GetTypesClients() & ATypeDeClient) != 0 ? proxy : nullptr;
}

std::vector<uint8_t> TListeProxiesServicesInvocables::InvoquerService(
    const TGUID& AGuidService, int32_t AIndiceMethode, const std::vector<uint8_t>& AParametres,
    const std::vector<uint8_t>& ADonneesAnnexes, const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
    const IPtr<IContexteSerialisation>& AContexteSerialisation, uint32_t AAutorisations) {
  std::vector<uint8_t> reponse = PrendreTamponOctets();
  // The counted pointer from GetProxy lives until the end of this statement, so it holds the proxy
  // for the whole call. An unknown GUID raises here, before any step of the call and without a
  // journal line.
  InvoquerProxy(reponse, GetProxy(AGuidService), AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                AGestionDonneesAnnexes, AContexteSerialisation, AAutorisations);
  return reponse;
}

void TListeProxiesServicesInvocables::VerifierDroitAvantAppel(const TGUID& AGuidService, int32_t AIndiceMethode) const {
  // A list without a verifier relays or serves no declared interface of its
  // own: the list that serves the call checks it. With one, an interface
  // without a declaration is refused as an undeclared operation is.
  if (!FVerificateurDroits) return;
  VerifierDroitDeclare(*FVerificateurDroits, AGuidService, AIndiceMethode);
}

namespace {

// A call framed by the steps of InvoquerProxy: the journal as it was when
// the call came (AJournal), the annex data read into the transaction that
// frames the call, the right checked (AVerifierDroit) just before the call.
template <class TVerifierDroit>
[[gnu::noinline]] void InvoquerAvecEtapes(std::vector<uint8_t>& AReponse, IProxyServiceInvocable& AProxy,
                                          const IPtr<IJournalInvocationsServices>& AJournal,
                                          const TVerifierDroit& AVerifierDroit, const TGUID& AGuidService,
                                          int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                          std::span<const uint8_t> ADonneesAnnexes,
                                          const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
                                          const IPtr<IContexteSerialisation>& AContexteSerialisation,
                                          uint32_t AAutorisations) {
  const auto journaliser = [&](const std::exception& AException) {
    if (AJournal) AJournal->TracerException(AException, AGuidService, AIndiceMethode, AAutorisations);
  };

  IPtr<ITransactionBackendServices> transaction;
  // When this is skipped the transaction stays nil, and the steps below that begin and end it do
  // nothing.
  if (AGestionDonneesAnnexes && (AAutorisations & kAutorisationSansDonneesAnnexes) == 0) {
    // Read with this thread's reader, given back before the call runs (the
    // call takes the next level), instead of a formatter made for each call.
    TTamponsMessage tampons;
    TFormateurBinaireLocal& formateur = tampons.Lecteur(ADonneesAnnexes, AContexteSerialisation);
    transaction = AGestionDonneesAnnexes->Lire(formateur, AAutorisations);
    // The annex data are exactly what the managers read: bytes left after
    // them are refused before the call runs (the transaction never begun).
    if (!tampons.FluxLu().ToutLu())
      throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  }

  if (transaction) {
    try {
      transaction->Commencer(AJournal);
    } catch (const std::exception& e) {
      // The transaction did not begin: it is not ended either.
      journaliser(e);
      throw;
    }
  }

  try {
    // Inside the try, so that a refused right is journalled and ends the transaction as a failure,
    // exactly like an exception of the method, which has not run.
    AVerifierDroit();
    AProxy.Invoquer(AReponse, AIndiceMethode, AContexteSerialisation, AParametres, AAutorisations, AJournal);
  } catch (const std::exception& e) {
    journaliser(e);
    TerminerEnEchec(transaction, journaliser);
    throw;
  } catch (...) {
    // An exception not derived from std::exception gives the journal nothing to format, but the
    // transaction must still be ended.
    TerminerEnEchec(transaction, journaliser);
    throw;
  }

  // Outside the try above, so that a failure of this ending is not followed by a second Terminer.
  // The method has already filled AReponse by then; the exception raised is what the caller gets
  // instead of a success.
  if (transaction) {
    try {
      transaction->Terminer(true);
    } catch (const std::exception& e) {
      journaliser(e);
      throw;
    }
  }
}

}  // namespace

void TListeProxiesServicesInvocables::InvoquerProxyAvecEtapes(
    std::vector<uint8_t>& AReponse, IProxyServiceInvocable& AProxy, const TGUID& AGuidService, int32_t AIndiceMethode,
    std::span<const uint8_t> AParametres, std::span<const uint8_t> ADonneesAnnexes,
    const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
    const IPtr<IContexteSerialisation>& AContexteSerialisation, uint32_t AAutorisations) {
  // A counted copy, which keeps the journal alive even if the call itself clears
  // FJournalInvocations.
  const IPtr<IJournalInvocationsServices> journal = FJournalInvocations;
  InvoquerAvecEtapes(
      AReponse, AProxy, journal, [&] { VerifierDroitAvantAppel(AGuidService, AIndiceMethode); }, AGuidService,
      AIndiceMethode, AParametres, ADonneesAnnexes, AGestionDonneesAnnexes, AContexteSerialisation, AAutorisations);
}

}  // namespace ql
