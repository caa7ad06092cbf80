/*
 * Routes service calls and their replies between the interlocutors of a process and the channels
 * leading out of it, with ends named by GUID. A binary message enters through Transmettre, is
 * checked and unpacked by RecevoirRequete or RecevoirReponse, then RouterRequete or RouterReponse
 * looks the target up in FRoutes and passes it on: as plain arguments to an in-process neighbour,
 * as a new frame to a channel. At the target, ExecuterRequete runs the call, and the result
 * returns through RouterReponse to the reply manager. Routing needs an active interlocutor: the
 * constructor activates it, Fermer deactivates it.
 */
#include "comm/Interlocuteur.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "comm/InvocateursInterlocuteur.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/Interlocuteurs.h"
#include "framework/invocation/ProxyServiceInvocable.h"
#include "framework/invocation/TamponsMessage.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/RefJsonObject.h"

namespace ql {

namespace {

void AjouterGuidAuMessage(std::vector<uint8_t>& AOctets, const TGUID& AGuid) {
  const std::array<uint8_t, 16> octets = AGuid.EnOctets();
  AOctets.insert(AOctets.end(), octets.begin(), octets.end());
}

// Low byte first whatever the host's byte order, to match LirePetitBoutiste32 on the reading side:
// 0x0102 is written 02 01 00 00.
void AjouterEntierAuMessage(std::vector<uint8_t>& AOctets, uint32_t AValeur) {
  for (int decalage = 0; decalage < 32; decalage += 8) AOctets.push_back(static_cast<uint8_t>(AValeur >> decalage));
}

// The hop as an interlocutor of this process; nil for a channel end.
IPtr<TInterlocuteur> InterlocuteurDeCeProcessus(const IPtr<IIntermediaire>& AIntermediaire) {
  return IPtr<TInterlocuteur>(dynamic_cast<TInterlocuteur*>(AIntermediaire.Get()));
}

// Reads 16 bytes without a length check; RecevoirRequete verifies the header size before calling
// it.
TGUID LireGuidDuMessage(const uint8_t* AOctets) {
  std::array<uint8_t, 16> octets;
  std::memcpy(octets.data(), AOctets, octets.size());
  return TGUID::DepuisOctets(octets);
}

}  // namespace

// Layout: service GUID at 0, method index at 16, parameter length at 20, annex length at 24, then
// the two blocks. With 5 bytes of parameters and 3 of annexes the frame is 28 + 8 = 36 bytes.
// RecevoirRequete reads these same offsets, so both must change together.
std::vector<uint8_t> EcrireRequeteInterlocuteur(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                const std::vector<uint8_t>& AParametres,
                                                const std::vector<uint8_t>& ADonneesAnnexes) {
  std::vector<uint8_t> octets;
  octets.reserve(kTailleEnTeteRequete + AParametres.size() + ADonneesAnnexes.size());
  AjouterGuidAuMessage(octets, AGuidService);
  AjouterEntierAuMessage(octets, static_cast<uint32_t>(AIndiceMethode));
  AjouterEntierAuMessage(octets, static_cast<uint32_t>(AParametres.size()));
  AjouterEntierAuMessage(octets, static_cast<uint32_t>(ADonneesAnnexes.size()));
  octets.insert(octets.end(), AParametres.begin(), AParametres.end());
  octets.insert(octets.end(), ADonneesAnnexes.begin(), ADonneesAnnexes.end());
  return octets;
}

// Layout: status at 0, data length at 1, data from 5. Status 0 carries a result, any other a
// serialised exception.
std::vector<uint8_t> EcrireReponseInterlocuteur(uint8_t AStatut, const std::vector<uint8_t>& ADonnees) {
  std::vector<uint8_t> octets;
  octets.reserve(kTailleEnTeteReponse + ADonnees.size());
  octets.push_back(AStatut);
  AjouterEntierAuMessage(octets, static_cast<uint32_t>(ADonnees.size()));
  octets.insert(octets.end(), ADonnees.begin(), ADonnees.end());
  return octets;
}

TypeBlocageInterlocuteur TypeBlocageInterlocuteur::Create(const TGUID& AIdSource, int64_t AMaintenant,
                                                          int32_t ADureeEnMinutes, const String& ARaison) {
  TypeBlocageInterlocuteur blocage;
  blocage.IdSource = AIdSource;
  // The product is computed in 64 bits: 40000 minutes make 2400000000 ms, more than an int32_t
  // holds. A duration of 5 expires 300000 ms after AMaintenant.
  blocage.TickcountMax = ADureeEnMinutes == 0 ? kPermanent : AMaintenant + int64_t{ADureeEnMinutes} * 60000;
  blocage.Raison = ARaison;
  return blocage;
}

TInterlocuteur::TInterlocuteur(uint32_t ARoles, IPtr<IRefJsonObject> AInfoProtection, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FRoles(ARoles),
      FIdentifiant(CreerGUID()),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FServices(std::make_unique<TListeProxiesServicesInvocables>()),
      FGestionnaireReponses(Creer<TGestionnaireReponsesServicesInvocables>()),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneInterlocuteur>(geiAbandonner)) {
  // The caller's descriptor is copied, so the entries set below do not alter it; they replace any
  // type, id or roles it already had.
  auto* descripteur = AInfoProtection ? new TValeurJson(*AInfoProtection->GetJsonObject())
                                      : new TValeurJson(TValeurJson::object());
  (*descripteur)["type"] = "endpoint";
  (*descripteur)["id"] = StringVersUtf8(FIdentifiant.EnTexte());
  (*descripteur)["roles"] = FRoles;
  FInfoProtection = CreerRefJsonObject(descripteur, true);
  // Comes last because activation enters FIdentifiant in the route table.
  Activer(true);
}

TInterlocuteur::~TInterlocuteur() { Fermer(); }

// May be called again, as the destructor does: Activer(false) returns at once when already
// inactive. A later Activer(true) would restore the own route but not the annex-data manager.
void TInterlocuteur::Fermer() {
  Activer(false);
  FGestionDonneesAnnexes = nullptr;
}

IPtr<IGestionnaireReponsesServicesInvocables> TInterlocuteur::GetGestionnaireReponses() {
  return FGestionnaireReponses;
}

// Targets the caller of the request being executed, so it has to be called while FIdAppelant still
// names that caller. The callback flag is what makes ExecuterRequete hand such a call to the reply
// manager instead of a service.
IPtr<IInvocateurService> TInterlocuteur::CreerInvocateurCallback(int32_t ANumero) {
  return Creer<TInvocateurCallbackInterlocuteur>(IPtr<IInterlocuteur>(this), 0, FIdAppelant, ANumero,
                                                 kAutorisationAppelCallback);
}

void TInterlocuteur::Activer(bool AActif) {
  if (AActif == EstActif()) return;
  if (AActif) {
    // Its own route: no intermediary, it runs what is addressed to it.
    FRoutes[FIdentifiant] = TypeRouteInterlocuteur{nullptr, nullptr, {}};
    return;
  }
  FServices->Vider();
  // This context was given a counted reference to the interlocutor; dropping it on closing keeps
  // the two from holding each other. The next ContexteSerialisationEffectif builds another.
  FContexteEffectif = nullptr;
  // Released after the table is empty: a route's target may call back.
  auto routes = std::move(FRoutes);
  // A moved-from map is valid but its content is unspecified; this guarantees it is empty before
  // the targets are released.
  FRoutes.clear();
  routes.clear();
  // Callers still waiting for a reply are ended with the closed-channel message, since no route is
  // left to bring them one.
  if (!FGestionnaireReponses->AucunAbonne())
    FGestionnaireReponses->Terminer(0, true, ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
}

std::vector<IPtr<IInterlocuteur>> TInterlocuteur::GetInterlocuteursConnectes() {
  std::vector<IPtr<IInterlocuteur>> connectes;
  for (const auto& [id, route] : FRoutes) {
    IPtr<IInterlocuteur> local = Interroger<IInterlocuteur>(route.Intermediaire);
    // Several identifiers can lie beyond the same neighbour, which is listed once: three routes
    // through two interlocutors give two entries. Hops that are not interlocutors are skipped.
    if (local && std::find(connectes.begin(), connectes.end(), local) == connectes.end()) connectes.push_back(local);
  }
  return connectes;
}

TableauInfosInterlocuteursConnectes TInterlocuteur::GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&,
                                                                                    bool) {
  return {};
}

void TInterlocuteur::AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&,
                                                         const TableauInfosInterlocuteursConnectes&, bool) {}

void TInterlocuteur::SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&,
                                                           const TableauInfosInterlocuteursConnectes&) {}

std::vector<TypeInfoEtapeItineraire> TInterlocuteur::GetItineraire(const TGUID&) { return {}; }

void TInterlocuteur::ActiverChiffrement(const TGUID&, const TGUID&, const TGUID&, const std::vector<uint8_t>&) {
  throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
}

void TInterlocuteur::SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) {
  FContexteDonne = AContexte;
  // The effective context is derived from the given one, so it is discarded here and rebuilt at
  // the next use.
  FContexteEffectif = nullptr;
}

// Returns a reference to the member itself, built on first use; it follows any later reset by
// SetContexteSerialisation or Activer(false).
const IPtr<IContexteSerialisation>& TInterlocuteur::ContexteSerialisationEffectif() {
  if (!FContexteEffectif) {
    FContexteEffectif = Creer<TContexteSerialisation>(FContexteDonne);
    FContexteEffectif->SetInterface(String(kNomInterlocuteurContexte), IPtr<IInterlocuteur>(this));
  }
  return FContexteEffectif;
}

void TInterlocuteur::AjouterRoute(const TGUID& AIdentifiant, const IPtr<IIntermediaire>& AIntermediaire,
                                  const TGUID& AIdIsolation) {
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  // An existing route for the same identifier is replaced.
  FRoutes[AIdentifiant] =
      TypeRouteInterlocuteur{Interroger<IInterlocuteur>(AIntermediaire), AIntermediaire, AIdIsolation};
}

void TInterlocuteur::RetirerRoute(const TGUID& AIdentifiant) {
  // The own route stays, otherwise requests addressed to this interlocutor would find no target.
  // An unknown identifier is ignored.
  if (AIdentifiant != FIdentifiant) FRoutes.erase(AIdentifiant);
}

// Never returns. Callers depend on this: they dereference the route iterator right after the check
// that leads here.
void TInterlocuteur::LeverRoutageImpossible(bool ASilencieux, const TResourceString& ATexte, const TGUID& AId) {
  String message = Format(String(ChargerChaineRessource(ATexte)), {AId.EnTexte()});
  if (ASilencieux) throw ERoutageImpossibleSilencieux(std::move(message));
  throw ERoutageImpossible(std::move(message));
}

bool TInterlocuteur::SourceAdmiseDepuis(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource) const {
  if (Interroger<IInterlocuteur>(AEmetteur)) return true;  // an in-process hop is trusted
  const auto route = FRoutes.find(ASource);
  // A source with no route yet is admitted; a known one must arrive by the hop its route names. If
  // a source is routed through one channel, a message naming it from another channel is refused.
  // The own route has a nil hop, so a channel cannot use this interlocutor's identifier as source
  // either.
  return route == FRoutes.end() || route->second.Intermediaire.Get() == AEmetteur.Get();
}

void TInterlocuteur::Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                                 int32_t ANumero, uint32_t AFlags, const std::vector<uint8_t>& ADonnees) {
  const uint32_t genre = GenreMessage(AFlags);
  // Requests leave before the source check below because RecevoirRequete makes that check itself
  // and can answer the sender with an exception; for the other kinds a refused source just means
  // the message is dropped.
  if (genre == kMessageRequete) return RecevoirRequete(AEmetteur, ASource, ACible, ANumero, AFlags, ADonnees);
  if (genre == 0) throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
  if (!SourceAdmiseDepuis(AEmetteur, ASource)) return;
  switch (genre) {
    case kMessageReponse:
      return RecevoirReponse(ASource, ACible, ANumero, AFlags, ADonnees);
    case kMessageDonneesCanal:
      // 16 bytes, a 4-byte length, then the payload: a 25-byte message must announce 5. The
      // minimum is tested first so that the subtraction cannot wrap and the length is not read
      // past the end.
      if (ADonnees.size() < 20 || ADonnees.size() - 20 != LirePetitBoutiste32(ADonnees.data() + 16))
        throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_ReponseFormatIncorrect));
      break;
    case kMessageSignalCanal:
      if (ADonnees.size() != 16)
        throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_ReponseFormatIncorrect));
      break;
    default:
      break;
  }
  // Lists, control messages and channel messages are not handled here yet:
  // they are dropped.
}

void TInterlocuteur::RecevoirRequete(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource,
                                     const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                     const std::vector<uint8_t>& ADonnees) {
  const size_t taille = ADonnees.size();
  // Must precede the reads at offsets 16 to 27 and the unsigned subtraction below.
  if (taille < kTailleEnTeteRequete)
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
  // Kept in 64 bits so that the sum of the two lengths cannot wrap: in 32 bits 0xFFFFFFFF + 9
  // would give 8 and match an 8-byte body, and the copies below would then run out of the buffer.
  const uint64_t longueurParametres = LirePetitBoutiste32(ADonnees.data() + 20);
  const uint64_t longueurAnnexes = LirePetitBoutiste32(ADonnees.data() + 24);
  if (taille - kTailleEnTeteRequete != longueurParametres + longueurAnnexes)
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
  const auto debut = ADonnees.begin() + kTailleEnTeteRequete;
  const std::vector<uint8_t> parametres(debut, debut + static_cast<ptrdiff_t>(longueurParametres));
  const std::vector<uint8_t> annexes(debut + static_cast<ptrdiff_t>(longueurParametres), ADonnees.end());
  // The request bit is removed because each forwarding step adds it again. The channel bit makes
  // RouterRequete raise the silent form of routing errors.
  const uint32_t flags = (AFlags & ~kMessageRequete) | kMessageVenuDUnCanal;
  const bool reponseAttendue = ANumero != 0 && (AFlags & kAutorisationSansReponse) == 0;
  try {
    // A peer speaks only for what lies beyond its own channel, so that the
    // caller a service sees is the real one.
    if (!SourceAdmiseDepuis(AEmetteur, ASource))
      LeverRoutageImpossible(true, Interlocuteur_RS_RoutageImpossibleDepuis_S, ASource);
    RouterRequete(ASource, ACible, ANumero, flags, LireGuidDuMessage(ADonnees.data()),
                  static_cast<int32_t>(LirePetitBoutiste32(ADonnees.data() + 16)), parametres, annexes);
  } catch (const ERoutageImpossible& e) {
    // Routing errors get here when the source is refused above or has no route back; those met
    // later are turned into replies inside RouterRequete. Other exceptions go on to the caller of
    // Transmettre.
    if (!reponseAttendue) return;
    // Answers directly through the hop that delivered the request, with the ends swapped, because
    // the route table cannot be used to reach this source.
    AEmetteur->Transmettre(IPtr<IIntermediaire>(this), ACible, ASource, ANumero,
                           (AFlags & ~kMessageRequete) | kMessageReponse,
                           EcrireReponseInterlocuteur(1, SerialiserException(e)));
  }
}

void TInterlocuteur::RecevoirReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                     const std::vector<uint8_t>& ADonnees) {
  // The size test comes first, for the length read and the subtraction. With the 5-byte header a
  // 12-byte reply must announce 7 bytes of data.
  if (ADonnees.size() < kTailleEnTeteReponse ||
      ADonnees.size() - kTailleEnTeteReponse != LirePetitBoutiste32(ADonnees.data() + 1))
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_ReponseFormatIncorrect));
  RouterReponse(ASource, ACible, ANumero, AFlags & ~kMessageReponse, ADonnees[0],
                std::vector<uint8_t>(ADonnees.begin() + kTailleEnTeteReponse, ADonnees.end()));
}

// Either passes the request to the next hop or, when the target is this interlocutor, runs it and
// routes the reply. Failures inside the try become a status 1 reply when one is awaited and are
// swallowed otherwise; the two checks before it raise to the caller.
void TInterlocuteur::RouterRequete(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                   const TGUID& AGuidService, int32_t AIndiceMethode,
                                   const std::vector<uint8_t>& AParametres,
                                   const std::vector<uint8_t>& ADonneesAnnexes) {
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  // Number 0 means that nobody waits, as does the no-reply flag.
  const bool reponseAttendue = ANumero != 0 && (AFlags & kAutorisationSansReponse) == 0;
  const bool silencieux = (AFlags & kMessageVenuDUnCanal) != 0;
  // Checked before anything runs, so that a service is not executed for a result that could not be
  // sent back.
  if (reponseAttendue && !ARoute(ASource))
    LeverRoutageImpossible(silencieux, Interlocuteur_RS_RoutageImpossibleDepuis_S, ASource);
  // Held for the call: the route may go away while it runs.
  IPtr<TInterlocuteur> garde(this);
  std::vector<uint8_t> resultat;
  uint8_t statut = 0;
  try {
    const auto route = FRoutes.find(ACible);
    if (route == FRoutes.end()) LeverRoutageImpossible(silencieux, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    if (route->second.Intermediaire) {
      // Copied because the call may remove the route, which would leave the iterator dangling.
      const IPtr<IIntermediaire> suivant = route->second.Intermediaire;
      if (IPtr<TInterlocuteur> local = InterlocuteurDeCeProcessus(suivant))
        local->RouterRequete(ASource, ACible, ANumero, AFlags, AGuidService, AIndiceMethode, AParametres,
                             ADonneesAnnexes);
      else
        suivant->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, ANumero, AFlags | kMessageRequete,
                             EcrireRequeteInterlocuteur(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes));
      // The reply is produced further along and comes back by its own path, so none is sent here.
      return;
    }
    // A route without a hop is meant for the own identifier alone.
    if (ACible != FIdentifiant) LeverRoutageImpossible(false, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    VerifierBlocages(ASource);
    resultat = ExecuterRequete(ASource, ANumero, AFlags, AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes);
  } catch (const std::exception& e) {
    if (!reponseAttendue) return;
    resultat = SerialiserException(e);
    statut = 1;
  }
  // The ends are swapped: the target becomes the source of the reply. Being outside the try, a
  // failure here does not produce a second reply.
  if (reponseAttendue) RouterReponse(ACible, ASource, ANumero, AFlags, statut, resultat);
}

std::vector<uint8_t> TInterlocuteur::ExecuterRequete(const TGUID& ASource, int32_t ANumero, uint32_t AFlags,
                                                     const TGUID& AGuidService, int32_t AIndiceMethode,
                                                     const std::vector<uint8_t>& AParametres,
                                                     const std::vector<uint8_t>& ADonneesAnnexes) {
  // Restores the previous caller and exchange number on every exit, exceptions included. Requests
  // can nest: if exchange 9 arrives while 7 is running, the service handling 7 finds its own
  // caller again afterwards.
  struct TAppelantCourant {
    TInterlocuteur& Interlocuteur;
    TGUID Appelant;
    int32_t Echange;
    ~TAppelantCourant() {
      Interlocuteur.FIdAppelant = Appelant;
      Interlocuteur.FNumeroEchangeCourant = Echange;
    }
  } precedent{*this, FIdAppelant, FNumeroEchangeCourant};
  FIdAppelant = ASource;
  FNumeroEchangeCourant = ANumero;
  // Client-server notifications need the notification proxies, which this
  // interlocutor does not hold yet: they are dropped.
  if ((AFlags & kMessageNotificationCS) != 0) return {};
  // A callback is a request whose number designates a subscription of the reply manager. The
  // method index is passed where RouterReponse passes a completion status, and one reserved index
  // ends the subscription.
  if ((AFlags & kAutorisationAppelCallback) != 0) {
    if (AIndiceMethode == kIndiceFinAbonnementCallback)
      FGestionnaireReponses->Terminer(ANumero, false, StringView());
    else
      FGestionnaireReponses->RecevoirReponse(ANumero, AIndiceMethode, 0, AParametres, AFlags,
                                             ContexteSerialisationEffectif());
    return {};
  }
  return FServices->InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                    FGestionDonneesAnnexes, ContexteSerialisationEffectif(), AFlags);
}

void TInterlocuteur::VerifierBlocages(const TGUID& ASource) {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // Goes backwards so that an erasure does not shift entries still to be visited. The most recent
  // live block of the source therefore gives the reason raised.
  for (size_t i = FBlocages.size(); i-- > 0;) {
    // Strict comparison: a block ending at tick 1000 still holds at 1000 and is removed at 1001.
    if (FBlocages[i].TickcountMax < maintenant) {
      FBlocages.erase(FBlocages.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (FBlocages[i].IdSource == ASource) throw Exception(FBlocages[i].Raison);
  }
}

void TInterlocuteur::BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison) {
  // Blocks add up without merging: a 5-minute block placed during a 10-minute one does not shorten
  // it.
  FBlocages.push_back(
      TypeBlocageInterlocuteur::Create(AIdSource, FHorloge->GetTickCountMs(), ADureeEnMinutes, ARaison));
}

// Mirrors RouterRequete, but a failure inside the try is dropped, since there is nobody to answer.
// ASource is the end that replies, ACible the one that waits.
void TInterlocuteur::RouterReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                   uint8_t AStatut, const std::vector<uint8_t>& ADonnees) {
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  // Held until the end, as delivering the reply may release the last other reference.
  IPtr<TInterlocuteur> garde(this);
  try {
    const auto route = FRoutes.find(ACible);
    if (route == FRoutes.end()) LeverRoutageImpossible(true, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    if (route->second.Intermediaire) {
      const IPtr<IIntermediaire> suivant = route->second.Intermediaire;
      // The returned flag marks an interruption. An in-process neighbour passes it on, while at a
      // channel it turns back with its ends swapped; clearing the flag then makes it an ordinary
      // reply, which does not turn back again.
      if (IPtr<TInterlocuteur> local = InterlocuteurDeCeProcessus(suivant))
        local->RouterReponse(ASource, ACible, ANumero, AFlags, AStatut, ADonnees);
      else if ((AFlags & kMessageReponseRenvoyee) != 0)
        // An interruption never crosses a channel: it comes back at once.
        RouterReponse(ACible, ASource, ANumero, AFlags & ~kMessageReponseRenvoyee, AStatut, ADonnees);
      else
        suivant->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, ANumero, AFlags | kMessageReponse,
                             EcrireReponseInterlocuteur(AStatut, ADonnees));
      return;
    }
    if (ACible != FIdentifiant) LeverRoutageImpossible(false, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    // An interruption that reached the far end is sent back to the waiting side in the same way.
    if ((AFlags & kMessageReponseRenvoyee) != 0)
      RouterReponse(ACible, ASource, ANumero, AFlags & ~kMessageReponseRenvoyee, AStatut, ADonnees);
    else if (AStatut != 0)
      FGestionnaireReponses->RecevoirException(ANumero, DeserialiserException(ADonnees));
    else
      FGestionnaireReponses->RecevoirReponse(ANumero, TGestionnaireReponsesServicesInvocables::kStatutReponseComplete,
                                             0, ADonnees, AFlags, ContexteSerialisationEffectif());
  } catch (const std::exception&) {
    // A response that cannot be delivered is dropped: its caller is released
    // by its time-out or by a deactivation.
  }
}

std::vector<uint8_t> TInterlocuteur::SerialiserException(const std::exception& AException) {
  // Uses the given context, not the effective one, so reporting a failure does not build a context
  // tied to this interlocutor. DeserialiserException does the same.
  return ExceptionEnOctets(AException, FContexteDonne);
}

std::unique_ptr<Exception> TInterlocuteur::DeserialiserException(const std::vector<uint8_t>& ADonnees) {
  return ExceptionDepuisOctets(ADonnees, FContexteDonne);
}

// Ends a wait by sending a failed reply along the path of the request. For a waiter A and a target
// B behind a channel, it leaves as A to B, turns back at the channel as B to A, and reaches A's
// reply manager as an exception.
void TInterlocuteur::InterrompreAttente(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                        const String& AMessage) {
  RouterReponse(ASource, ACible, ANumero, AFlags | kMessageReponseRenvoyee, 1,
                SerialiserException(EInterruptionAttenteReponse(AMessage)));
}

std::vector<uint8_t> TInterlocuteur::SerialiserDonneesAnnexes(uint32_t AAutorisations) {
  std::vector<uint8_t> octets;
  if (FGestionDonneesAnnexes) {
    try {
      TTamponsMessage tampons;
      TMemoryStream& flux = tampons.Flux();
      FGestionDonneesAnnexes->Ecrire(tampons.Formateur(flux, FContexteDonne), AAutorisations);
      // Copied out while the buffers that own the stream are still alive.
      octets.assign(flux.Memory(), flux.Memory() + flux.GetSize());
    } catch (const std::exception& e) {
      // The call will not be sent without its annexes, so subscriptions just made for it are ended
      // with the error before it is raised again.
      FGestionnaireReponses->TerminerAbonnementsRecents(MessageException(e));
      throw;
    }
  }
  // Also reached without a manager, when the annexes are simply empty.
  FGestionnaireReponses->OublierAbonnementsRecents();
  return octets;
}

bool TInterlocuteur::AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) {
  bool autoriser = true;
  // A targeted notification passes for the designated identifier only; with a null designated
  // identifier this filter does not apply.
  if ((AAutorisations & kMessageNotificationCiblee) != 0 && FIdCibleNotification != TGUID{})
    autoriser = AIdCible == FIdCibleNotification;
  // Subscribers are not consulted about a notification the filter has already refused.
  if (autoriser)
    FAbonnes->InvocateurDe<IAbonneInterlocuteur>()->SurEnvoiNotification(
        IPtr<IInterlocuteur>(this), AIdCible, static_cast<int32_t>(AAutorisations), autoriser);
  return autoriser;
}

void TInterlocuteur::VerifierContraintesApplicatives() {
  std::vector<uint8_t> exception;
  // Subscribers report a violated constraint as a serialised exception; bytes left empty mean that
  // none objected. The caller examined is that of the request being executed.
  FAbonnes->InvocateurDe<IAbonneInterlocuteur>()->SurVerificationContraintesApplicatives(FIdAppelant, exception);
  if (!exception.empty()) LeverException(*DeserialiserException(exception));
}

namespace {
// Its constructor registers the routing exceptions during static initialisation, because they
// travel to peers in serialised form.
struct TInitialisationInterlocuteur {
  TInitialisationInterlocuteur() {
    QL_DECLARER_META_INFO_CLASSE(ERoutageImpossible);
    QL_DECLARER_META_INFO_CLASSE(ERoutageImpossibleSilencieux);
  }
} InitialisationInterlocuteur;
}  // namespace

}  // namespace ql
