/*
 * Implements an interlocutor: a node that executes the requests addressed to it and relays others
 * along a table of routes. Transmettre decodes what a channel delivers and passes it to the
 * routing methods, which in-process hops call directly. FRoutes is the shared state: exchanged
 * lists fill and empty it, RecalculerEnsembles derives the connected targets and image identifiers
 * from it, and NotifierChangements then tells subscribers the difference. A remote interlocutor is
 * represented by an image, a TInterlocuteur whose proxies ChargerProxies fetches from its peer.
 * Activation stores the node's own route; deactivation empties the tables.
 */
#include "comm/interlocuteurs/Interlocuteur.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/ImplServiceVerificationContraintesApplicatives.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/RefJsonObject.h"

namespace ql {

namespace {

// Writes the 16 bytes in EnOctets order; LireGuidDuMessage undoes it with DepuisOctets, so the two
// must keep using the matching pair.
void AjouterGuidAuMessage(std::vector<uint8_t>& AOctets, const TGUID& AGuid) {
  const std::array<uint8_t, 16> octets = AGuid.EnOctets();
  AOctets.insert(AOctets.end(), octets.begin(), octets.end());
}

// Least significant byte first whatever the host's order, as LirePetitBoutiste32 reads it back:
// 0x01020304 goes out as 04 03 02 01.
void AjouterEntierAuMessage(std::vector<uint8_t>& AOctets, uint32_t AValeur) {
  for (int decalage = 0; decalage < 32; decalage += 8) AOctets.push_back(static_cast<uint8_t>(AValeur >> decalage));
}

// The hop as an interlocutor of this process; nil for a channel end.
IPtr<TInterlocuteur> InterlocuteurDeCeProcessus(const IPtr<IIntermediaire>& AIntermediaire) {
  return IPtr<TInterlocuteur>(dynamic_cast<TInterlocuteur*>(AIntermediaire.Get()));
}

// Copies 16 bytes without a length to check against, so the caller tests the size of the message
// first.
TGUID LireGuidDuMessage(const uint8_t* AOctets) {
  std::array<uint8_t, 16> octets;
  std::memcpy(octets.data(), AOctets, octets.size());
  return TGUID::DepuisOctets(octets);
}

}  // namespace

// Layout: service GUID at 0, method index at 16, parameter length at 20, annex length at 24, then
// the two blocks. With 10 bytes of parameters and 6 of annex data the message takes 28 + 10 + 6 =
// 44 bytes. RecevoirRequete reads these same offsets, so both change together.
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

// Layout: a status byte, the length on four bytes, then the data; 10 bytes of data make a message
// of 15. RouterReponse takes status 0 as a result and any other as a serialised exception.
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
  // Widened before the product: 40000 minutes are 2400000000 ms, more than a signed 32-bit integer
  // holds. A block of 5 minutes set at tick 1000 ends at 301000, while a duration of 0 bypasses
  // the sum.
  blocage.TickcountMax = ADureeEnMinutes == 0 ? kPermanent : AMaintenant + int64_t{ADureeEnMinutes} * 60000;
  blocage.Raison = ARaison;
  return blocage;
}

TypeInfoRoutageInterlocuteur TypeInfoRoutageInterlocuteur::Create(IPtr<IInterlocuteur> ACible, const TGUID& AIdIsolation,
                                                                  IPtr<IIntermediaire> AIntermediaire,
                                                                  std::vector<TypeInfoEtapeItineraire> AInfoItineraire,
                                                                  bool AInfoItineraireProvisoire) {
  TypeInfoRoutageInterlocuteur route;
  route.Cible = std::move(ACible);
  route.IdIsolation = AIdIsolation;
  route.Intermediaire = std::move(AIntermediaire);
  route.InfoItineraire = std::move(AInfoItineraire);
  route.InfoItineraireProvisoire = AInfoItineraireProvisoire;
  return route;
}

// Fills a creation record inside the delegation, so that both constructors share one
// initialisation path.
TInterlocuteur::TInterlocuteur(uint32_t ARoles, IPtr<IRefJsonObject> AInfoProtection, IPtr<IHorlogeTicks> AHorloge)
    : TInterlocuteur([&] {
        TypeCreationInterlocuteur creation;
        creation.Roles = ARoles;
        creation.InfoProtection = std::move(AInfoProtection);
        creation.Horloge = std::move(AHorloge);
        return creation;
      }()) {}

// Each instance draws its own GUID, images included; an empty IdOrigine means that the
// interlocutor stands for itself. FIdOrigine reads FIdentifiant and FEtatProxies reads FEstImage,
// and members initialise in declaration order, so the class must declare the ones read first. An
// image starts without proxies, while a full interlocutor counts as loaded from the start, having
// no peer to load from.
TInterlocuteur::TInterlocuteur(const TypeCreationInterlocuteur& ACreation)
    : TImplemente(true),
      FRoles(ACreation.Roles),
      FConnecteur(ACreation.Connecteur),
      FEstImage(ACreation.EstImage),
      FIsolation(ACreation.Isolation),
      FIdIsolation(ACreation.IdIsolation),
      FClasseFormat(ACreation.ClasseFormat),
      FIdentifiant(CreerGUID()),
      FIdOrigine(ACreation.IdOrigine == TGUID{} ? FIdentifiant : ACreation.IdOrigine),
      FIdDeclarant(ACreation.IdDeclarant),
      FHorloge(HorlogeTicksOuSysteme(ACreation.Horloge)),
      FServices(std::make_unique<TListeProxiesServicesInvocables>()),
      FNotificationsCS(std::make_unique<TGestionnaireInvocateursMultiplesCS>()),
      FEtatProxies(FEstImage ? kProxiesNonCharges : kProxiesCharges),
      FGestionnaireReponses(Creer<TGestionnaireReponsesServicesInvocables>()),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneInterlocuteur>(geiAbandonner)) {
  // An image keeps the descriptor it was given. Otherwise a copy is made, so that the caller's
  // object stays unchanged, and type, id and roles overwrite any such keys it had.
  if (FEstImage) {
    FInfoProtection = ACreation.InfoProtection;
  } else {
    auto* descripteur = ACreation.InfoProtection ? new TValeurJson(*ACreation.InfoProtection->GetJsonObject())
                                                 : new TValeurJson(TValeurJson::object());
    (*descripteur)["type"] = "endpoint";
    (*descripteur)["id"] = StringVersUtf8(FIdentifiant.EnTexte());
    (*descripteur)["roles"] = FRoles;
    FInfoProtection = CreerRefJsonObject(descripteur, true);
  }
  Activer(true);
}

TInterlocuteur::~TInterlocuteur() {
  // The deferred answers bound through this token capture the object itself, so they are cut off
  // before the closing starts to take it apart.
  FJeton.Revoquer();
  Fermer();
}

void TInterlocuteur::Fermer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Has to precede the resets: deactivation ends with ActiverConnecteur, which needs FConnecteur
  // to switch the connector off.
  Activer(false);
  FConnecteur = nullptr;
  FGestionDonneesAnnexes = nullptr;
}

bool TInterlocuteur::ConnecteurConnecte() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return !FEstImage && FConnecteur && FConnecteur->GetActif();
}

void TInterlocuteur::ActiverConnecteur(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An image holds its creator's connector for its invoker factory only.
  if (!FEstImage && FConnecteur) FConnecteur->SetActif(AActif);
  // Turning the connector on also activates the interlocutor; turning it off does not deactivate
  // it. Activer(false) calls this method, so the reverse link would make the two call each other.
  if (AActif) Activer(true);
}

IPtr<IFabriqueInvocateursInterlocuteurs> TInterlocuteur::GetFabriqueInvocateurs() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FConnecteur ? FConnecteur->GetFabriqueInvocateurs() : nullptr;
}

// Makes this interlocutor's notification manager follow the one of AAutre; a nil AAutre, or one
// without such a manager, is passed over.
void TInterlocuteur::AbonnerProxies(const IPtr<IInterlocuteur>& AAutre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (TGestionnaireInvocateursMultiplesCS* autre = AAutre ? AAutre->GetNotificationsCS() : nullptr)
    FNotificationsCS->AbonnerProxies(*autre, apiProxyDelencheInvocateur);
}

void TInterlocuteur::DesabonnerProxies(const IPtr<IInterlocuteur>& AAutre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (TGestionnaireInvocateursMultiplesCS* autre = AAutre ? AAutre->GetNotificationsCS() : nullptr)
    FNotificationsCS->DesabonnerProxies(*autre);
}

IPtr<IGestionnaireReponsesServicesInvocables> TInterlocuteur::GetGestionnaireReponses() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FGestionnaireReponses;
}

IPtr<IInvocateurService> TInterlocuteur::CreerInvocateurCallback(int32_t ANumero) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Addressed to FIdAppelant, the source of the request being executed, so the call belongs inside
  // a service method: ExecuterRequete puts the earlier caller back when the method ends.
  return Creer<TInvocateurCallbackInterlocuteur>(IPtr<IInterlocuteur>(this), 0, FIdAppelant, ANumero,
                                                 kAutorisationAppelCallback);
}

// Deactivation follows an order: the proxies are emptied, neighbours and subscribers hear of the
// lost routes, the tables are cleared, waiting callers are released with the channel-closed text,
// and the connector goes off last. A call that asks for the present state returns at once.
void TInterlocuteur::Activer(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AActif == EstActif()) return;
  if (AActif) {
    // Its own route: no intermediary, it runs what is addressed to it.
    StockerRoute(FIdentifiant, TypeInfoRoutageInterlocuteur::Create(nullptr, FIdIsolation, nullptr, {}, false));
    // Its built-in services, which a peer calls first on connecting; an
    // image's list holds the proxies of its peer instead.
    if (!FEstImage) {
      // Created again at each activation, because ViderProxies emptied the list at the last
      // deactivation.
      CreerService<TServiceGestionProxies>(FServices.get(), FNotificationsCS.get(), static_cast<IInterlocuteur*>(this),
                                           FClasseFormat);
      CreerService<TServiceVerificationContraintesApplicatives>(FServices.get(), this);
    }
    return;
  }
  ViderProxies();
  if (FEstImage) FEtatProxies = kProxiesNonCharges;
  FContexteEffectif = nullptr;
  // Every route goes, and those who reached something through it hear so.
  RetirerInterlocuteursConnectes(ListerInterlocuteursConnectes(nullptr, false), nullptr);
  // The removal above has already reported the departures. Clearing the earlier sets too makes the
  // next activation compare its connections with an empty past.
  FConnectes.clear();
  FConnectesPrecedents.clear();
  FIdsImages.clear();
  FIdsImagesPrecedents.clear();
  // Released after the table is empty: a route's target may call back.
  auto routes = std::move(FRoutes);
  FRoutes.clear();
  routes.clear();
  if (!FGestionnaireReponses->AucunAbonne())
    FGestionnaireReponses->Terminer(0, true, ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  ActiverConnecteur(false);
}

TableauInfosInterlocuteursConnectes TInterlocuteur::GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& APour,
                                                                                    bool AAvecEtapePropre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return ListerInterlocuteursConnectes(APour, AAvecEtapePropre);
}

void TInterlocuteur::AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                                         const TableauInfosInterlocuteursConnectes& AInfos,
                                                         bool AVerifierCanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AjouterInterlocuteursConnectes(AInfos, ADe, AVerifierCanal);
}

void TInterlocuteur::SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                                           const TableauInfosInterlocuteursConnectes& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RetirerInterlocuteursConnectes(AInfos, ADe);
}

std::vector<TypeInfoEtapeItineraire> TInterlocuteur::GetItineraire(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return ItineraireVers(AIdentifiant);
}

// Sends the key along the route to AIdCible; the interlocutor that AIdCanal names applies it to
// its channel, in RouterVersCanal.
void TInterlocuteur::ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                                        const std::vector<uint8_t>& ACle) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RouterDonneesCanal(AIdPropre, AIdCible, AIdCanal, ACle);
}

void TInterlocuteur::SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FContexteDonne = AContexte;
  // The effective context was built over the previous one, so it is dropped here and rebuilt at
  // its next use.
  FContexteEffectif = nullptr;
}

// Puts this interlocutor, under kNomInterlocuteurContexte, on top of the context given to
// SetContexteSerialisation, so that code working with the context can find it. Built on first need
// and kept until the given context changes or the interlocutor is deactivated.
const IPtr<IContexteSerialisation>& TInterlocuteur::ContexteSerialisationEffectif() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FContexteEffectif) {
    FContexteEffectif = Creer<TContexteSerialisation>(FContexteDonne);
    FContexteEffectif->SetInterface(String(kNomInterlocuteurContexte), IPtr<IInterlocuteur>(this));
  }
  return FContexteEffectif;
}

// An in-process hop becomes the target of its own route, while a channel hop gives a route without
// target, which counts in neither derived set. A nil hop makes AIdentifiant one more identifier of
// this interlocutor, which RecalculerEnsembles lists among the image identifiers. Only subscribers
// hear of the change; no list goes to the neighbours.
void TInterlocuteur::AjouterRoute(const TGUID& AIdentifiant, const IPtr<IIntermediaire>& AIntermediaire,
                                  const TGUID& AIdIsolation) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  StockerRoute(AIdentifiant, TypeInfoRoutageInterlocuteur::Create(Interroger<IInterlocuteur>(AIntermediaire),
                                                                  AIdIsolation, AIntermediaire, {}, false));
  RecalculerEnsembles();
  NotifierChangements();
}

void TInterlocuteur::RetirerRoute(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The own route cannot be removed here, and an unknown identifier changes nothing and notifies
  // nobody.
  if (AIdentifiant == FIdentifiant || FRoutes.erase(AIdentifiant) == 0) return;
  RecalculerEnsembles();
  NotifierChangements();
}

// Raises in both branches, which is why callers can use the route right after their test without
// an else.
void TInterlocuteur::LeverRoutageImpossible(bool ASilencieux, TPatternVerifie<String> ATexte, const TGUID& AId) {
  String message = Format(ATexte, AId.EnTexte());
  if (ASilencieux) throw ERoutageImpossibleSilencieux(std::move(message));
  throw ERoutageImpossible(std::move(message));
}

// Decides whether AEmetteur may speak for ASource: an unknown source passes, a known one must be
// routed through that same channel. This interlocutor's own identifier has a route without hop, so
// a channel that claims it is refused.
bool TInterlocuteur::SourceAdmiseDepuis(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource) const {
  if (Interroger<IInterlocuteur>(AEmetteur)) return true;  // an in-process hop is trusted
  const auto route = FRoutes.find(ASource);
  return route == FRoutes.end() || route->second.Intermediaire.Get() == AEmetteur.Get();
}

void TInterlocuteur::Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                                 int32_t ANumero, uint32_t AFlags, const std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t genre = GenreMessage(AFlags);
  // Answers and channel messages take the default branch and are dropped without an error when
  // their source is not admitted. A request makes the same test in RecevoirRequete, where a
  // refusal can still be answered.
  switch (genre) {
    // Lists and control messages speak of the tables, whose own rules bound
    // what a neighbour may change: it adds only what is new, removes only
    // what it reaches.
    case kMessageAjoutsInterlocuteurs:
      return RecevoirAjouts(AEmetteur, ADonnees);
    case kMessageRetraitsInterlocuteurs:
      return RecevoirRetraits(AEmetteur, ADonnees);
    case kMessageControle:
      return RecevoirControle(AEmetteur, ASource, ACible, AFlags);
    case kMessageRequete:
      return RecevoirRequete(AEmetteur, ASource, ACible, ANumero, AFlags, ADonnees);
    case 0:
      throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
    default:
      break;
  }
  if (!SourceAdmiseDepuis(AEmetteur, ASource)) return;
  if (genre == kMessageReponse) return RecevoirReponse(ASource, ACible, ANumero, AFlags, ADonnees);
  RecevoirMessageCanal(genre, ASource, ACible, ADonnees);
}

void TInterlocuteur::RecevoirMessageCanal(uint32_t AGenre, const TGUID& ASource, const TGUID& ACible,
                                          const std::vector<uint8_t>& ADonnees) {
  constexpr size_t kTailleGuid = 16;
  constexpr size_t kTailleEnTeteDonnees = kTailleGuid + 4;
  // A signal is exactly one GUID; channel data is a GUID, a length on four bytes and the data. A
  // key of 32 bytes makes a message of 52, and 52 - 20 = 32 has to equal the stated length. The
  // size is tested first, so that the length is read only when it is there.
  const bool valide = AGenre == kMessageSignalCanal
                          ? ADonnees.size() == kTailleGuid
                          : ADonnees.size() >= kTailleEnTeteDonnees &&
                                ADonnees.size() - kTailleEnTeteDonnees ==
                                    LirePetitBoutiste32(ADonnees.data() + kTailleGuid);
  if (!valide) throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_ReponseFormatIncorrect));
  const TGUID idInterlocuteur = LireGuidDuMessage(ADonnees.data());
  if (AGenre == kMessageSignalCanal) return RouterSignalCanal(ASource, ACible, idInterlocuteur);
  RouterDonneesCanal(ASource, ACible, idInterlocuteur,
                     std::vector<uint8_t>(ADonnees.begin() + kTailleEnTeteDonnees, ADonnees.end()));
}

void TInterlocuteur::RouterDonneesCanal(const TGUID& ASource, const TGUID& ACible, const TGUID& AIdInterlocuteur,
                                        const std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RouterVersCanal(kMessageDonneesCanal, ASource, ACible, AIdInterlocuteur, ADonnees);
}

void TInterlocuteur::RouterSignalCanal(const TGUID& ASource, const TGUID& ACible, const TGUID& AIdInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RouterVersCanal(kMessageSignalCanal, ASource, ACible, AIdInterlocuteur, {});
}

// Follows the route to ACible until the interlocutor AIdInterlocuteur is reached, then acts on the
// channel by which the route leaves it: data becomes its cipher key, a signal closes it.
// In-process hops recurse, and channel hops get the message encoded again for
// RecevoirMessageCanal. An inactive interlocutor raises; a std::exception after that test is
// swallowed.
void TInterlocuteur::RouterVersCanal(uint32_t AGenre, const TGUID& ASource, const TGUID& ACible,
                                     const TGUID& AIdInterlocuteur, const std::vector<uint8_t>& ADonnees) {
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  // Closing a channel can take away the last outside reference to this interlocutor, so it holds
  // itself until the method ends.
  IPtr<TInterlocuteur> garde(this);
  try {
    const auto route = FRoutes.find(ACible);
    if (route == FRoutes.end()) LeverRoutageImpossible(true, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    const IPtr<IIntermediaire> suivant = route->second.Intermediaire;
    if (!suivant) return;  // it is here: no channel to act on
    if (IPtr<TInterlocuteur> local = InterlocuteurDeCeProcessus(suivant))
      return local->RouterVersCanal(AGenre, ASource, ACible, AIdInterlocuteur, ADonnees);
    if (AIdInterlocuteur == FIdentifiant) {
      // The message leaves here for the channel toward ACible: it is for
      // that channel's end.
      const IPtr<IIntermediaireCommunication> canal = Interroger<IIntermediaireCommunication>(suivant);
      if (!canal) return;
      if (AGenre == kMessageDonneesCanal)
        canal->DefinirCleChiffrement(ADonnees);
      else
        canal->FermerCanal();
      return;
    }
    std::vector<uint8_t> charge;
    AjouterGuidAuMessage(charge, AIdInterlocuteur);
    if (AGenre == kMessageDonneesCanal) {
      AjouterEntierAuMessage(charge, static_cast<uint32_t>(ADonnees.size()));
      charge.insert(charge.end(), ADonnees.begin(), ADonnees.end());
    }
    suivant->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, 0, AGenre, charge);
  } catch (const std::exception&) {
    // Lost on the way, as a response would be.
  }
}

void TInterlocuteur::RecevoirRequete(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource,
                                     const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                     const std::vector<uint8_t>& ADonnees) {
  const size_t taille = ADonnees.size();
  if (taille < kTailleEnTeteRequete)
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
  // Held on 64 bits so that the sum below cannot wrap: two lengths of 0x80000000 would add up to 0
  // on 32 bits and pass for an empty body.
  const uint64_t longueurParametres = LirePetitBoutiste32(ADonnees.data() + 20);
  const uint64_t longueurAnnexes = LirePetitBoutiste32(ADonnees.data() + 24);
  if (taille - kTailleEnTeteRequete != longueurParametres + longueurAnnexes)
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_RequeteFormatIncorrect));
  const auto debut = ADonnees.begin() + kTailleEnTeteRequete;
  const std::vector<uint8_t> parametres(debut, debut + static_cast<ptrdiff_t>(longueurParametres));
  const std::vector<uint8_t> annexes(debut + static_cast<ptrdiff_t>(longueurParametres), ADonnees.end());
  // From here on the request is routed, no longer an encoded message, so its kind bit goes. The
  // added bit records that it came through a channel, and RouterRequete then raises the silent
  // exception when a route is missing.
  const uint32_t flags = (AFlags & ~kMessageRequete) | kMessageVenuDUnCanal;
  const bool reponseAttendue = ANumero != 0 && (AFlags & kAutorisationSansReponse) == 0;
  try {
    // A peer speaks only for what lies beyond its own channel, so that the
    // caller a service sees is the real one.
    if (!SourceAdmiseDepuis(AEmetteur, ASource))
      LeverRoutageImpossible(true, Interlocuteur_RS_RoutageImpossibleDepuis_S, ASource);
    // Never the kind of a request this one arrived inside of.
    const TTypeClientAppelantTemporaire typeClient(FTypeClientCanaux);
    RouterRequete(ASource, ACible, ANumero, flags, LireGuidDuMessage(ADonnees.data()),
                  static_cast<int32_t>(LirePetitBoutiste32(ADonnees.data() + 16)), parametres, annexes);
  } catch (const ERoutageImpossible& e) {
    if (!reponseAttendue) return;
    // Sent straight to the emitter instead of through RouterReponse, since the source may have no
    // route here. Source and target are swapped, so the caller reads it as the answer of ACible.
    AEmetteur->Transmettre(IPtr<IIntermediaire>(this), ACible, ASource, ANumero,
                           (AFlags & ~kMessageRequete) | kMessageReponse,
                           EcrireReponseInterlocuteur(1, SerialiserException(e)));
  }
}

void TInterlocuteur::RecevoirReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                     const std::vector<uint8_t>& ADonnees) {
  // The length sits at offset 1, behind the status, and is read only once the size shows that the
  // header is complete. It has to match what follows exactly: neither a truncated answer nor one
  // with extra bytes is accepted.
  if (ADonnees.size() < kTailleEnTeteReponse ||
      ADonnees.size() - kTailleEnTeteReponse != LirePetitBoutiste32(ADonnees.data() + 1))
    throw EExceptionSerialisable(ChargerChaineRessource(Interlocuteur_RS_ReponseFormatIncorrect));
  RouterReponse(ASource, ACible, ANumero, AFlags & ~kMessageReponse, ADonnees[0],
                std::vector<uint8_t>(ADonnees.begin() + kTailleEnTeteReponse, ADonnees.end()));
}

// Runs the request here or passes it one hop further. An in-process hop repeats this method and a
// channel hop gets the encoded form; the interlocutor that runs the request sends the answer, so a
// relay returns without one. Inside the try, a failure becomes an answer of status 1 if the source
// waits for one, and is dropped otherwise.
void TInterlocuteur::RouterRequete(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                   const TGUID& AGuidService, int32_t AIndiceMethode,
                                   const std::vector<uint8_t>& AParametres,
                                   const std::vector<uint8_t>& ADonneesAnnexes) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  // Exchange number 0 means that nobody waits, and so does the no-answer flag.
  const bool reponseAttendue = ANumero != 0 && (AFlags & kAutorisationSansReponse) == 0;
  const bool silencieux = (AFlags & kMessageVenuDUnCanal) != 0;
  // Tested ahead of the try: without a way back to the source an answer could not be delivered, so
  // the caller gets the exception itself.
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
      const IPtr<IIntermediaire> suivant = route->second.Intermediaire;
      if (IPtr<TInterlocuteur> local = InterlocuteurDeCeProcessus(suivant))
        local->RouterRequete(ASource, ACible, ANumero, AFlags, AGuidService, AIndiceMethode, AParametres,
                             ADonneesAnnexes);
      else
        suivant->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, ANumero, AFlags | kMessageRequete,
                             EcrireRequeteInterlocuteur(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes));
      return;
    }
    // A route without hop may carry another identifier, such as one that AjouterRoute stored with
    // a nil hop. It belongs to this interlocutor but does not take requests.
    if (ACible != FIdentifiant) LeverRoutageImpossible(false, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    // Inside the try, so that a blocked source that waits receives the reason of the block as its
    // answer.
    VerifierBlocages(ASource);
    if (!reponseAttendue) {
      resultat = ExecuterRequete(ASource, ANumero, AFlags, AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes);
      return;
    }
    // The method may answer later: then it is routed when completed.
    TPorteeAppelServi appel(DestinationReponseDifferee(ASource, ACible, ANumero, AFlags));
    resultat = ExecuterRequete(ASource, ANumero, AFlags, AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes);
    // Three outcomes: an ordinary result goes on to the answer below; a deferred one that is
    // already complete has its status and bytes fetched and goes the same way; a deferred one
    // still open returns here, and its destination sends it later.
    if (appel.Differee() && !appel.PrendreReponseTerminee(statut, resultat)) return;
  } catch (const std::exception& e) {
    if (!reponseAttendue) return;
    resultat = SerialiserException(e);
    statut = 1;
  }
  if (reponseAttendue) RouterReponse(ACible, ASource, ANumero, AFlags, statut, resultat);
}

std::vector<uint8_t> TInterlocuteur::ExecuterRequete(const TGUID& ASource, int32_t ANumero, uint32_t AFlags,
                                                     const TGUID& AGuidService, int32_t AIndiceMethode,
                                                     const std::vector<uint8_t>& AParametres,
                                                     const std::vector<uint8_t>& ADonneesAnnexes) {
  // Restores the earlier caller on every exit, exceptions included, because requests can nest.
  // While a method runs for A on exchange 7, a request from B on exchange 9 may be executed; when
  // it ends, the method sees A and 7 again.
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
  // Notifications go to the notification proxies, not to the services list. Those that come before
  // loading is complete are queued, and ChargerProxies runs them in order of arrival.
  if ((AFlags & kMessageNotificationCS) != 0) {
    // An image runs them once it holds its peer's notification proxies.
    if (FEtatProxies == kProxiesCharges)
      FNotificationsCS->InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                        FGestionDonneesAnnexes, FContexteDonne, AFlags);
    else
      FNotificationsEnAttente.push_back({AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes, AFlags});
    return {};
  }
  // A callback brings one more response for exchange ANumero of the response manager. Its method
  // index names no method: it is either the end mark of the subscription or the status handed to
  // RecevoirReponse.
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

// Builds what a deferred method needs to answer after its request has returned. Envoyer captures
// this object and is therefore bound to FJeton, which the destructor revokes; it swaps the
// identifiers because the answer goes from the target back to the source. SerialiserException
// captures the given context by value instead, so it does not depend on the interlocutor.
TDestinationReponseDifferee TInterlocuteur::DestinationReponseDifferee(const TGUID& ASource, const TGUID& ACible,
                                                                       int32_t ANumero, uint32_t AFlags) {
  TDestinationReponseDifferee destination;
  destination.Envoyer =
      FJeton.Lier([this, ASource, ACible, ANumero, AFlags](uint8_t AStatut, std::vector<uint8_t> AOctets) {
        // A closed interlocutor answers nothing: its caller was released.
        if (!EstActif()) return;
        try {
          RouterReponse(ACible, ASource, ANumero, AFlags, AStatut, AOctets);
        } catch (const std::exception&) {
          // Lost on the way, as a direct answer would be.
        }
      });
  destination.SerialiserException = [contexte = FContexteDonne](const std::exception& AException) {
    return ExceptionEnOctets(AException, contexte);
  };
  return destination;
}

void TInterlocuteur::VerifierBlocages(const TGUID& ASource) {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // Walks backwards so that an erase leaves the indices still to be visited unchanged; the latest
  // block on a source therefore gives the reason. The comparison is strict: a block that ends at
  // tick 301000 still refuses at 301000 and is erased at 301001.
  for (size_t i = FBlocages.size(); i-- > 0;) {
    if (FBlocages[i].TickcountMax < maintenant) {
      FBlocages.erase(FBlocages.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (FBlocages[i].IdSource == ASource) throw Exception(FBlocages[i].Raison);
  }
}

void TInterlocuteur::BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Blocks add up rather than replace one another: a source stays refused until its longest block
  // has expired or ElaguerBlocages drops them.
  FBlocages.push_back(
      TypeBlocageInterlocuteur::Create(AIdSource, FHorloge->GetTickCountMs(), ADureeEnMinutes, ARaison));
}

// Carries an answer toward the interlocutor that waits for it, ASource being the one that
// answered. It raises if this interlocutor is inactive, so callers outside a request test that
// first. Relaying follows the same two ways as for a request: recursion in the process, encoding
// across a channel.
void TInterlocuteur::RouterReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                   uint8_t AStatut, const std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstActif()) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  IPtr<TInterlocuteur> garde(this);
  try {
    const auto route = FRoutes.find(ACible);
    if (route == FRoutes.end()) LeverRoutageImpossible(true, Interlocuteur_RS_RoutageImpossibleVers_S, ACible);
    if (route->second.Intermediaire) {
      const IPtr<IIntermediaire> suivant = route->second.Intermediaire;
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
    // An answer still flagged at its target turns round: the ends are swapped and the flag is
    // cleared, so this happens only once. Otherwise the status decides, a non-zero one meaning
    // that the data holds an exception to hand to the waiting exchange.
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
  QL_VERIFIER_SEQUENCE(FSequence);
  return ExceptionEnOctets(AException, FContexteDonne);
}

std::unique_ptr<Exception> TInterlocuteur::DeserialiserException(const std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return ExceptionDepuisOctets(ADonnees, FContexteDonne);
}

// Ends the wait of ASource on exchange ANumero by sending a flagged error toward ACible. If A
// waits on B, the error leaves as an answer from A to B, turns at B or just before the first
// channel, and reaches A as an answer from B with status 1, which RecevoirException hands to the
// waiting exchange.
void TInterlocuteur::InterrompreAttente(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                        const String& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RouterReponse(ASource, ACible, ANumero, AFlags | kMessageReponseRenvoyee, 1,
                SerialiserException(EInterruptionAttenteReponse(AMessage)));
}

std::vector<uint8_t> TInterlocuteur::SerialiserDonneesAnnexes(uint32_t AAutorisations) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<uint8_t> octets;
  // When writing fails, the call that would have carried the data does not leave, so the
  // subscriptions still counted as recent are ended with the text of the error. On success they
  // are merely no longer recent, so that a later failure does not end them.
  try {
    EcrireDonneesAnnexesDans(octets, FGestionDonneesAnnexes.Get(), AAutorisations, FContexteDonne);
  } catch (const std::exception& e) {
    FGestionnaireReponses->TerminerAbonnementsRecents(MessageException(e));
    throw;
  }
  FGestionnaireReponses->OublierAbonnementsRecents();
  return octets;
}

bool TInterlocuteur::AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A targeted notification passes only for FIdCibleNotification; if that identifier is empty, or
  // the targeted bit is absent, the target is not restricted. Subscribers are asked only about
  // what passed this test, and the value left in the flag after they ran is the answer.
  bool autoriser = true;
  if ((AAutorisations & kMessageNotificationCiblee) != 0 && FIdCibleNotification != TGUID{})
    autoriser = AIdCible == FIdCibleNotification;
  if (autoriser)
    FAbonnes->InvocateurDe<IAbonneInterlocuteur>()->SurEnvoiNotification(
        IPtr<IInterlocuteur>(this), AIdCible, static_cast<int32_t>(AAutorisations), autoriser);
  return autoriser;
}

void TInterlocuteur::VerifierContraintesApplicatives() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Subscribers answer through bytes, in the form that SerialiserException writes: an array left
  // empty accepts the caller, and anything else is read back and raised here.
  std::vector<uint8_t> exception;
  FAbonnes->InvocateurDe<IAbonneInterlocuteur>()->SurVerificationContraintesApplicatives(FIdAppelant, exception);
  if (!exception.empty()) LeverException(*DeserialiserException(exception));
}

// ---- Connected-interlocutor tables

namespace {

// Smallest encodings: a portable record (four GUIDs, roles, an empty
// descriptor, isolation, no step) and one step (empty descriptor, flag).
constexpr int64_t kTailleMinInfoPortable = 16 * 4 + 4 + 4 + 16 + 4;
// Both constants tell LireNombreElements the least room one element takes: 64 + 4 + 4 + 16 + 4 =
// 92 bytes for a record, 5 for a step. A field added to either format has to be counted here too.
constexpr int64_t kTailleMinEtapeItineraire = 4 + 1;

}  // namespace

// Without a target, the three identifiers are all the record's own. With one, IdCible names the
// object in this process and IdInterlocuteurOrig its remote identifier, which RecevoirAjouts
// compares with the origins it knows. The declarant can be read only from a full TInterlocuteur
// and otherwise keeps its default.
TypeInfoInterlocuteurConnectePortable TypeInfoInterlocuteurConnectePortable::Create(
    const TypeInfoInterlocuteurConnecte& AInfoConnecte) {
  TypeInfoInterlocuteurConnectePortable portable;
  portable.Identifiant = AInfoConnecte.Identifiant;
  portable.IdCible = AInfoConnecte.Identifiant;
  portable.IdInterlocuteurOrig = AInfoConnecte.Identifiant;
  if (const IPtr<IInterlocuteur>& cible = AInfoConnecte.Cible) {
    portable.IdCible = cible->GetIdentifiant();
    portable.IdInterlocuteurOrig = cible->GetIdentifiantDistant();
    if (const auto* interlocuteur = dynamic_cast<const TInterlocuteur*>(cible.Get()))
      portable.IdInterlocuteurDeclarant = interlocuteur->GetIdDeclarant();
    portable.Roles = cible->GetRoles();
    portable.InfoProtection = cible->GetInfoProtection();
  }
  portable.IdIsolation = AInfoConnecte.IdIsolation;
  // A provisional itinerary is not sent. RecevoirAjouts takes an empty one as provisional in its
  // turn, so the state crosses the channel without a field of its own.
  if (!AInfoConnecte.InfoItineraireProvisoire) portable.InfoItineraire = AInfoConnecte.InfoItineraire;
  return portable;
}

// The order of the fields is the format: nothing in the bytes names them, and DeserialiserDepuis
// must read them in the same sequence. Roles travel as a signed integer and the cast back restores
// them, 0x80000000 going out as -2147483648.
void TypeInfoInterlocuteurConnectePortable::SerialiserDans(IFormatter& AFormateur) const {
  AFormateur.EcrireGUID(Identifiant);
  AFormateur.EcrireGUID(IdCible);
  AFormateur.EcrireGUID(IdInterlocuteurOrig);
  AFormateur.EcrireGUID(IdInterlocuteurDeclarant);
  AFormateur.EcrireInteger(static_cast<int32_t>(Roles));
  AFormateur.EcrireBytes(RefJsonObjectEnOctets(InfoProtection));
  AFormateur.EcrireGUID(IdIsolation);
  AFormateur.EcrireInteger(static_cast<int32_t>(InfoItineraire.size()));
  for (const TypeInfoEtapeItineraire& etape : InfoItineraire) etape.SerialiserDans(AFormateur);
}

void TypeInfoInterlocuteurConnectePortable::DeserialiserDepuis(IFormatter& AFormateur) {
  Identifiant = AFormateur.LireGUID();
  IdCible = AFormateur.LireGUID();
  IdInterlocuteurOrig = AFormateur.LireGUID();
  IdInterlocuteurDeclarant = AFormateur.LireGUID();
  Roles = static_cast<uint32_t>(AFormateur.LireInteger());
  InfoProtection = RefJsonObjectDepuisOctets(AFormateur.LireBytes());
  IdIsolation = AFormateur.LireGUID();
  const int32_t nombre = AFormateur.LireNombreElements(kTailleMinEtapeItineraire);
  InfoItineraire.resize(static_cast<size_t>(nombre));
  for (TypeInfoEtapeItineraire& etape : InfoItineraire) etape.DeserialiserDepuis(AFormateur);
}

TypeInfoInterlocuteursConnectesPortableEtDeclarant TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(
    const TGUID& AIdInterlocuteurDeclarant, std::vector<TypeInfoInterlocuteurConnectePortable> AInfoConnectes) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant liste;
  liste.IdInterlocuteurDeclarant = AIdInterlocuteurDeclarant;
  liste.InfoConnectes = std::move(AInfoConnectes);
  return liste;
}

std::vector<uint8_t> TypeInfoInterlocuteursConnectesPortableEtDeclarant::Serialiser() const {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> sansContexte;
  TFormateurBinaireLocal formateur(flux, sansContexte);
  // Leads the list so that Deserialiser can refuse another version before it reads anything else.
  formateur.EcrireInteger(kVersion);
  formateur.EcrireGUID(IdInterlocuteurDeclarant);
  formateur.EcrireInteger(static_cast<int32_t>(InfoConnectes.size()));
  for (const TypeInfoInterlocuteurConnectePortable& info : InfoConnectes) info.SerialiserDans(formateur);
  const auto* octets = static_cast<const uint8_t*>(flux.Memory());
  return std::vector<uint8_t>(octets, octets + flux.GetSize());
}

TypeInfoInterlocuteursConnectesPortableEtDeclarant TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(
    const std::vector<uint8_t>& ADonnees) {
  // A wrong version, a read that raises Exception and bytes left over after the last record all
  // end in the same message. The exceptions this lambda raises inside the try are caught below
  // too, and simply raised again.
  const auto leverFormatIncorrect = [] {
    throw Exception(ChargerChaineRessource(Interlocuteur_RS_InfosRoutageFormatIncorrect));
  };
  TypeInfoInterlocuteursConnectesPortableEtDeclarant liste;
  try {
    TFluxLectureOctets flux(ADonnees);
    const IPtr<IContexteSerialisation> sansContexte;
    TFormateurBinaireLocal formateur(flux, sansContexte);
    if (formateur.LireInteger() != kVersion) leverFormatIncorrect();
    liste.IdInterlocuteurDeclarant = formateur.LireGUID();
    // Checked against the bytes left before anything is made for the records.
    const int32_t nombre = formateur.LireNombreElements(kTailleMinInfoPortable);
    liste.InfoConnectes.resize(static_cast<size_t>(nombre));
    for (TypeInfoInterlocuteurConnectePortable& info : liste.InfoConnectes) info.DeserialiserDepuis(formateur);
    if (flux.GetPosition() != flux.GetSize()) leverFormatIncorrect();
  } catch (const Exception&) {
    leverFormatIncorrect();
  }
  return liste;
}

// A route to this interlocutor carries only the CiblePropre mark, its target being left nil by
// StockerRoute; the reference is made here for as long as the caller needs it.
IPtr<IInterlocuteur> TInterlocuteur::CibleDe(const TypeInfoRoutageInterlocuteur& ARoute) {
  if (ARoute.CiblePropre) return IPtr<IInterlocuteur>(this);
  return ARoute.Cible;
}

void TInterlocuteur::StockerRoute(const TGUID& AIdentifiant, TypeInfoRoutageInterlocuteur ARoute) {
  // The table never holds a reference to its own interlocutor: it would
  // keep it alive.
  const IInterlocuteur* soi = this;
  // A route without hop ends here by definition, so it is marked as the interlocutor's own even
  // when no target was named.
  if (!ARoute.Intermediaire || ARoute.Cible.Get() == soi) {
    ARoute.Cible = nullptr;
    ARoute.CiblePropre = true;
  }
  for (TypeInfoEtapeItineraire& etape : ARoute.InfoItineraire)
    if (etape.Interlocuteur.Get() == soi) etape.Interlocuteur = nullptr;
  // Replacing a route keeps its rank. With ranks 1, 2 and 3, storing the second again leaves it at
  // 2 and a new identifier gets 4, so lists and notifications keep a stable order.
  const auto existante = FRoutes.find(AIdentifiant);
  ARoute.Ordre = existante != FRoutes.end() ? existante->second.Ordre : ++FOrdreRoutes;
  FRoutes[AIdentifiant] = std::move(ARoute);
}

// The pointers lead into FRoutes, and erasing a route leaves its pointer dangling: a caller that
// removes routes collects them first and erases after its loop.
std::vector<std::pair<TGUID, const TypeInfoRoutageInterlocuteur*>> TInterlocuteur::RoutesDansLOrdre() const {
  std::vector<std::pair<TGUID, const TypeInfoRoutageInterlocuteur*>> routes;
  routes.reserve(FRoutes.size());
  for (const auto& [id, route] : FRoutes) routes.emplace_back(id, &route);
  std::sort(routes.begin(), routes.end(), [](const auto& a, const auto& b) { return a.second->Ordre < b.second->Ordre; });
  return routes;
}

// Lists each neighbour other than AExclu once, with the isolation identifiers found behind it. An
// absent list means no filter: this happens when the interlocutor does not isolate, or when a
// route behind the hop has no isolation, and later routes do not bring the filter back. Routes of
// isolation X, X and Y give [X, Y]; one more without isolation lifts the filter.
TInterlocuteur::TCarteSortante TInterlocuteur::CarteSortante(const IPtr<IIntermediaire>& AExclu) const {
  TCarteSortante carte;
  for (const auto& [id, route] : RoutesDansLOrdre()) {
    if (!route->Intermediaire || route->Intermediaire.Get() == AExclu.Get()) continue;
    auto entree = std::find_if(carte.begin(), carte.end(),
                               [&](const auto& e) { return e.first.Get() == route->Intermediaire.Get(); });
    if (entree == carte.end()) entree = carte.insert(carte.end(), {route->Intermediaire, std::vector<TGUID>{}});
    if (!FIsolation || route->IdIsolation == TGUID{})
      entree->second.reset();
    else if (entree->second && std::find(entree->second->begin(), entree->second->end(), route->IdIsolation) ==
                                   entree->second->end())
      entree->second->push_back(route->IdIsolation);
  }
  return carte;
}

// Records without isolation, and those of this interlocutor's own isolation, pass to every
// neighbour. The others need their identifier in the neighbour's list, unless that list is absent.
bool TInterlocuteur::PasseFiltreIsolation(const TGUID& AIdIsolation,
                                          const std::optional<std::vector<TGUID>>& AFiltre) const {
  return !AFiltre || AIdIsolation == TGUID{} || AIdIsolation == FIdIsolation ||
         std::find(AFiltre->begin(), AFiltre->end(), AIdIsolation) != AFiltre->end();
}

TableauInfosInterlocuteursConnectes TInterlocuteur::FiltrerIsolation(
    const TableauInfosInterlocuteursConnectes& AInfos, const std::optional<std::vector<TGUID>>& AFiltre) const {
  TableauInfosInterlocuteursConnectes passent;
  for (const TypeInfoInterlocuteurConnecte& info : AInfos)
    if (PasseFiltreIsolation(info.IdIsolation, AFiltre)) passent.push_back(info);
  return passent;
}

void TInterlocuteur::EnvoyerListe(const IPtr<IIntermediaire>& AIntermediaire, uint32_t AFlags,
                                  const TableauInfosInterlocuteursConnectes& AInfos) {
  std::vector<TypeInfoInterlocuteurConnectePortable> portables;
  portables.reserve(AInfos.size());
  for (const TypeInfoInterlocuteurConnecte& info : AInfos)
    portables.push_back(TypeInfoInterlocuteurConnectePortable::Create(info));
  EnvoyerListePortable(AIntermediaire, AFlags, std::move(portables));
}

// Exchange 0 and kIdVoisinInterlocuteurs: the list is for whoever holds the other end of the hop,
// and no answer is awaited. FIdentifiant goes in as declarant, which the receiver stores in the
// images it makes and sends back in its own records.
void TInterlocuteur::EnvoyerListePortable(const IPtr<IIntermediaire>& AIntermediaire, uint32_t AFlags,
                                          std::vector<TypeInfoInterlocuteurConnectePortable> AInfos) {
  const std::vector<uint8_t> charge =
      TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(FIdentifiant, std::move(AInfos)).Serialiser();
  AIntermediaire->Transmettre(IPtr<IIntermediaire>(this), FIdentifiant, kIdVoisinInterlocuteurs, 0, AFlags, charge);
}

// Describes the known routes, oldest first; with a nil hop nothing is filtered. AAvecEtape appends
// this interlocutor to each itinerary, so that a record carries the path it has followed, the
// steps nearest its target coming first.
TableauInfosInterlocuteursConnectes TInterlocuteur::ListerInterlocuteursConnectes(
    const IPtr<IIntermediaire>& AIntermediaire, bool AAvecEtape) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TableauInfosInterlocuteursConnectes infos;
  for (const auto& [id, route] : RoutesDansLOrdre())
    infos.push_back(TypeInfoInterlocuteurConnecte::Create(id, CibleDe(*route), route->IdIsolation,
                                                          route->InfoItineraire, false));
  if (FIsolation && AIntermediaire) {
    // What the hop may see: the isolation identifiers of what lies beyond it.
    std::optional<std::vector<TGUID>> filtre = std::vector<TGUID>{};
    // The rule of CarteSortante, applied to one hop. A hop that has no route yet leaves the filter
    // empty, not absent: it then sees only records without isolation or of FIdIsolation.
    for (const auto& [id, route] : FRoutes) {
      if (route.Intermediaire.Get() != AIntermediaire.Get()) continue;
      if (route.IdIsolation == TGUID{}) {
        filtre.reset();
        break;
      }
      filtre->push_back(route.IdIsolation);
    }
    infos = FiltrerIsolation(infos, filtre);
  }
  if (AAvecEtape) {
    const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourInterlocuteur(IPtr<IInterlocuteur>(this));
    for (TypeInfoInterlocuteurConnecte& info : infos) info.InfoItineraire.push_back(etape);
  }
  return infos;
}

void TInterlocuteur::AjouterInterlocuteursConnectes(const TableauInfosInterlocuteursConnectes& AInfos,
                                                    const IPtr<IIntermediaire>& AIntermediaire,
                                                    bool ARefuserCanalNonFerme) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstActif()) return;
  IPtr<TInterlocuteur> garde(this);
  // Taken before the table changes and kept for the whole call, so the neighbours to tell do not
  // depend on what the additions or their events do to the routes.
  const TCarteSortante carte = CarteSortante(AIntermediaire);
  // A record still reached through another hop refuses the whole list
  // before anything of it is taken: that hop is asked whether it is still
  // there, and the newcomer retries later.
  for (const TypeInfoInterlocuteurConnecte& info : AInfos) {
    const auto route = FRoutes.find(info.Identifiant);
    if (!ARefuserCanalNonFerme || route == FRoutes.end() || route->second.InfoItineraireProvisoire ||
        !route->second.Intermediaire || route->second.Intermediaire.Get() == AIntermediaire.Get())
      continue;
    const IPtr<IIntermediaire> ancien = route->second.Intermediaire;
    // The probe follows the old route toward the identifier. An interlocutor on the way that no
    // longer knows it answers with a removal (RecevoirControle), which frees the route for a later
    // attempt.
    ancien->Transmettre(IPtr<IIntermediaire>(this), FIdentifiant, info.Identifiant, 0, kFlagsSondeCanal, {});
    throw ERoutageImpossibleSilencieux(ChargerChaineRessource(Interlocuteur_RS_CanalPrecedentNonFerme));
  }
  TableauInfosInterlocuteursConnectes ajoutes;
  // Three cases: an unknown identifier gets a route, a provisional one has its itinerary filled
  // in, and a settled one is skipped. Only the first two are passed on to the neighbours, so a
  // list that goes round a ring of interlocutors stops where the routes are already settled.
  for (const TypeInfoInterlocuteurConnecte& info : AInfos) {
    const auto route = FRoutes.find(info.Identifiant);
    if (route == FRoutes.end()) {
      StockerRoute(info.Identifiant,
                   TypeInfoRoutageInterlocuteur::Create(info.Cible, info.IdIsolation, AIntermediaire,
                                                        info.InfoItineraire, info.InfoItineraireProvisoire));
    } else if (route->second.InfoItineraireProvisoire) {
      // Completes the route; its target, isolation and hop stay.
      TypeInfoRoutageInterlocuteur completee = route->second;
      completee.InfoItineraire = info.InfoItineraire;
      completee.InfoItineraireProvisoire = info.InfoItineraireProvisoire;
      StockerRoute(info.Identifiant, std::move(completee));
    } else {
      continue;
    }
    ajoutes.push_back(info);
  }
  if (ajoutes.empty()) return;
  try {
    RecalculerEnsembles();
    // Each neighbour gets its own copy, filtered by isolation and lengthened by the step made
    // here; across a channel, the step of the channel comes after it. A neighbour in this process
    // is called directly and told not to check for an earlier channel.
    for (const auto& [intermediaire, filtre] : carte) {
      TableauInfosInterlocuteursConnectes pour = FiltrerIsolation(ajoutes, filtre);
      if (pour.empty()) continue;
      const TypeInfoEtapeItineraire etape =
          TypeInfoEtapeItineraire::CreerPourInterlocuteur(IPtr<IInterlocuteur>(this));
      for (TypeInfoInterlocuteurConnecte& info : pour) info.InfoItineraire.push_back(etape);
      if (const IPtr<IInterlocuteur> local = Interroger<IInterlocuteur>(intermediaire)) {
        local->AjouterInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(this), pour, false);
      } else {
        const TypeInfoEtapeItineraire etapeCanal = TypeInfoEtapeItineraire::CreerPourIntermediaire(intermediaire);
        for (TypeInfoInterlocuteurConnecte& info : pour) info.InfoItineraire.push_back(etapeCanal);
        EnvoyerListe(intermediaire, kFlagsListeAjouts, pour);
      }
    }
    NotifierChangements();
  } catch (...) {
    // The removal goes to the neighbours as the addition did, so those already told of the new
    // routes are told to drop them. The exception then reaches the caller, and RecevoirAjouts
    // treats it as a refusal.
    RetirerInterlocuteursConnectes(ajoutes, AIntermediaire);
    throw;
  }
}

// Forgets the listed routes and tells the neighbours. A nil AIntermediaire removes whatever is
// listed, as deactivation does. Otherwise a listed route goes only if it passes through that hop:
// when B withdraws an identifier that is reached through C, the route stays.
void TInterlocuteur::RetirerInterlocuteursConnectes(const TableauInfosInterlocuteursConnectes& AInfos,
                                                    const IPtr<IIntermediaire>& AIntermediaire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Taken before the erasures: a neighbour whose only routes are being removed would be missing
  // from a map made afterwards and would not hear of them.
  const TCarteSortante carte = CarteSortante(AIntermediaire);
  TableauInfosInterlocuteursConnectes retires;
  // Sweeps out the routes whose target has been deactivated, whether listed or not and whatever
  // their hop. They join the same announcement, so neighbours forget them at the same time.
  for (const auto& [id, route] : RoutesDansLOrdre()) {
    if (!route->Cible || route->Cible->EstActif()) continue;
    retires.push_back(TypeInfoInterlocuteurConnecte::Create(id, route->Cible, route->IdIsolation, {}, false));
  }
  for (const TypeInfoInterlocuteurConnecte& info : retires) FRoutes.erase(info.Identifiant);
  for (const TypeInfoInterlocuteurConnecte& info : AInfos) {
    const auto route = FRoutes.find(info.Identifiant);
    if (route == FRoutes.end() || (AIntermediaire && route->second.Intermediaire.Get() != AIntermediaire.Get()))
      continue;
    FRoutes.erase(route);
    retires.push_back(info);
  }
  if (retires.empty()) return;
  RecalculerEnsembles();
  for (const auto& [intermediaire, filtre] : carte) {
    TableauInfosInterlocuteursConnectes pour = FiltrerIsolation(retires, filtre);
    if (pour.empty()) continue;
    if (const IPtr<IInterlocuteur> local = Interroger<IInterlocuteur>(intermediaire)) {
      local->SupprimerInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(this), pour);
    } else if (AIntermediaire) {
      // Only a removal that came from a neighbour goes on across channels: a
      // channel that closes tells its peer itself.
      try {
        // One channel that fails to send must not keep the remaining neighbours from being told.
        EnvoyerListe(intermediaire, kFlagsListeRetraits, pour);
      } catch (const std::exception&) {
      }
    }
  }
  // The interlocutor an image stands for is gone: so is the image.
  if (EstActif() && !ARoute(FIdOrigine)) Activer(false);
  // Placed after the erasures, since it looks for blocks whose source has lost its route.
  ElaguerBlocages();
  NotifierChangements();
}

// A block outlives neither its end tick nor the route to its source: once the source has left the
// table even a kPermanent block goes, so the list does not grow with sources that have departed.
void TInterlocuteur::ElaguerBlocages() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  std::erase_if(FBlocages, [&](const TypeBlocageInterlocuteur& blocage) {
    return blocage.TickcountMax < maintenant || !ARoute(blocage.IdSource);
  });
}

// Has to run after a change of FRoutes and before NotifierChangements, which compares its results.
// With the own route, a route a that leads to this interlocutor and routes b and c to T,
// FIdsImages becomes [a] and FConnectes becomes [T]. A route without target, as through a bare
// channel, appears in neither.
void TInterlocuteur::RecalculerEnsembles() {
  FConnectes.clear();
  FIdsImages.clear();
  for (const auto& [id, route] : RoutesDansLOrdre()) {
    if (route->CiblePropre) {
      if (id != FIdentifiant) FIdsImages.push_back(id);
    } else if (route->Cible && std::find(FConnectes.begin(), FConnectes.end(), route->Cible) == FConnectes.end()) {
      FConnectes.push_back(route->Cible);
    }
  }
}

// With [A, B] before and [B, C] now, the subscribers of A hear a disconnection, those of C a
// connection, and those of B nothing. Connections are told to the subscribers of the other
// interlocutor, with this one as argument, whereas image identifiers are told to this
// interlocutor's own subscribers.
void TInterlocuteur::NotifierChangements() {
  const auto difference = [](const auto& AGauche, const auto& ADroite) {
    std::remove_cvref_t<decltype(AGauche)> reste;
    for (const auto& element : AGauche)
      if (std::find(ADroite.begin(), ADroite.end(), element) == ADroite.end()) reste.push_back(element);
    return reste;
  };
  const auto partis = difference(FConnectesPrecedents, FConnectes);
  const auto arrives = difference(FConnectes, FConnectesPrecedents);
  // Saved before any subscriber runs: one that changes the routes enters this method again, and
  // that call must not report the same difference a second time.
  FConnectesPrecedents = FConnectes;
  const IPtr<IInterlocuteur> soi(this);
  const auto abonnesDe = [](const IPtr<IInterlocuteur>& AInterlocuteur) -> IPtr<IAbonneInterlocuteur> {
    auto* interlocuteur = dynamic_cast<TInterlocuteur*>(AInterlocuteur.Get());
    return interlocuteur ? interlocuteur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>() : nullptr;
  };
  for (const IPtr<IInterlocuteur>& parti : partis)
    if (const IPtr<IAbonneInterlocuteur> abonnes = abonnesDe(parti)) abonnes->SurDeconnexion(soi);
  for (const IPtr<IInterlocuteur>& arrive : arrives)
    if (const IPtr<IAbonneInterlocuteur> abonnes = abonnesDe(arrive)) abonnes->SurConnexion(soi);

  // Compared only after the connection events, so that identifiers already reported by a nested
  // call no longer show up as a difference.
  const auto idsPartis = difference(FIdsImagesPrecedents, FIdsImages);
  const auto idsArrives = difference(FIdsImages, FIdsImagesPrecedents);
  FIdsImagesPrecedents = FIdsImages;
  const IPtr<IAbonneInterlocuteur> propres = FAbonnes->InvocateurDe<IAbonneInterlocuteur>();
  for (const TGUID& id : idsPartis) propres->SurSuppressionIdentifiantImage(id);
  for (const TGUID& id : idsArrives) propres->SurAjoutIdentifiantImage(id);
}

// Fills in the steps whose interlocutor has become known since the route was stored, and stores
// the result for later calls. A step unknown here stays without interlocutor, and an unknown AId
// gives an empty itinerary. Steps that stand for this interlocutor are filled in again each time,
// because StockerRoute clears them.
std::vector<TypeInfoEtapeItineraire> TInterlocuteur::ItineraireVers(const TGUID& AId) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto route = FRoutes.find(AId);
  if (route == FRoutes.end()) return {};
  std::vector<TypeInfoEtapeItineraire> itineraire = route->second.InfoItineraire;
  bool complete = false;
  for (TypeInfoEtapeItineraire& etape : itineraire) {
    if (!etape.EstInterlocuteur || etape.Interlocuteur) continue;
    const auto routeEtape = FRoutes.find(etape.IDInterlocuteur);
    if (routeEtape == FRoutes.end()) continue;
    etape.Interlocuteur = CibleDe(routeEtape->second);
    complete = complete || etape.Interlocuteur;
  }
  if (complete) {
    TypeInfoRoutageInterlocuteur completee = route->second;
    completee.InfoItineraire = itineraire;
    StockerRoute(AId, std::move(completee));
  }
  return itineraire;
}

// Tells the far end of a channel what it may see. Each itinerary gains two steps, this
// interlocutor and then the channel, in the same order as AjouterInterlocuteursConnectes uses for
// later additions.
void TInterlocuteur::AnnoncerInterlocuteursConnectes(const IPtr<IIntermediaire>& AIntermediaire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TableauInfosInterlocuteursConnectes infos = ListerInterlocuteursConnectes(AIntermediaire, true);
  const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourIntermediaire(AIntermediaire);
  for (TypeInfoInterlocuteurConnecte& info : infos) info.InfoItineraire.push_back(etape);
  EnvoyerListe(AIntermediaire, kFlagsListeAjouts, infos);
}

// Turns a peer's list into routes through the channel. Each record finds its target in this
// process or gets an image, unless it was declared here and is gone; the routes are then added as
// one list, so that a refusal can undo them together.
void TInterlocuteur::RecevoirAjouts(const IPtr<IIntermediaire>& AEmetteur, const std::vector<uint8_t>& ADonnees) {
  const TypeInfoInterlocuteursConnectesPortableEtDeclarant liste =
      TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(ADonnees);
  if (!EstActif()) return;
  IPtr<TInterlocuteur> garde(this);
  const TGUID declarant = liste.IdInterlocuteurDeclarant;
  TableauInfosInterlocuteursConnectes enProcessus;
  std::vector<IPtr<TInterlocuteur>> images;
  std::vector<TypeInfoInterlocuteurConnectePortable> inconnus;
  for (const TypeInfoInterlocuteurConnectePortable& info : liste.InfoConnectes) {
    const TGUID origine = info.IdInterlocuteurOrig;
    TGUID isolation = info.IdIsolation;
    // Without this, a record lacking isolation would pass every filter; with the declarant's
    // identifier, it goes only to neighbours that share it or see everything.
    if (FIsolation && isolation == TGUID{}) isolation = declarant;
    IPtr<IInterlocuteur> cible;
    if (origine == FIdOrigine) {
      cible = IPtr<IInterlocuteur>(this);
    } else {
      // The target is sought under the peer's name for it, then under its origin, then among the
      // images made for this list, so that several records of one origin share one image.
      for (const TGUID& id : {info.IdCible, origine}) {
        const auto route = FRoutes.find(id);
        if (route != FRoutes.end() && (cible = CibleDe(route->second))) break;
      }
      for (const IPtr<TInterlocuteur>& image : images)
        if (!cible && image->GetIdOrigine() == origine) cible = image;
    }
    if (!cible) {
      if (info.IdInterlocuteurDeclarant == FIdentifiant) {
        // Declared here and gone: the peer is told to forget it.
        TypeInfoInterlocuteurConnectePortable oubli = info;
        oubli.Identifiant = origine;
        oubli.IdCible = origine;
        inconnus.push_back(std::move(oubli));
        continue;
      }
      TypeCreationInterlocuteur creation;
      creation.Roles = info.Roles;
      creation.Connecteur = FConnecteur;
      creation.InfoProtection = info.InfoProtection;
      creation.IdIsolation = isolation;
      creation.ClasseFormat = FClasseFormat;
      creation.EstImage = true;
      // The image's invoker addresses its calls to this identifier, and the image deactivates
      // itself once it has lost the route to it.
      creation.IdOrigine = origine;
      creation.IdDeclarant = declarant;
      creation.Horloge = FHorloge;
      IPtr<TInterlocuteur> image = Creer<TInterlocuteur>(creation);
      images.push_back(image);
      cible = image;
    }
    // Each record gives two routes: one under the announced identifier, with its itinerary, and a
    // provisional one under the origin, which a record announcing the origin itself can complete.
    // When the two identifiers are equal and the itinerary is known, the second finds a settled
    // route and is skipped.
    enProcessus.push_back(TypeInfoInterlocuteurConnecte::Create(info.Identifiant, cible, isolation,
                                                                info.InfoItineraire, info.InfoItineraire.empty()));
    enProcessus.push_back(TypeInfoInterlocuteurConnecte::Create(origine, cible, isolation, {}, true));
  }
  if (!inconnus.empty()) EnvoyerListePortable(AEmetteur, kFlagsListeRetraits, std::move(inconnus));
  if (enProcessus.empty()) return;
  try {
    // Only the first list through a new channel may find a route still held
    // through another one.
    const bool refuser = std::none_of(FRoutes.begin(), FRoutes.end(), [&](const auto& route) {
      return route.second.Intermediaire.Get() == AEmetteur.Get();
    });
    const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourIntermediaire(AEmetteur);
    for (TypeInfoInterlocuteurConnecte& info : enProcessus) info.InfoItineraire.push_back(etape);
    AjouterInterlocuteursConnectes(enProcessus, AEmetteur, refuser);
    // An image is kept only if the table really leads to it. A route to the same origin that was
    // there before, or a change made by a subscriber during the addition, can leave it unused, and
    // it is then deactivated.
    for (const IPtr<TInterlocuteur>& image : images) {
      const auto route = FRoutes.find(image->GetIdOrigine());
      if (image->EstActif() && route != FRoutes.end() && CibleDe(route->second).Get() == image.Get())
        RelierInterlocuteurs(image, IPtr<IInterlocuteur>(this));
      else
        image->Activer(false);
    }
  } catch (const std::exception&) {
    // Refused: nothing of the list stays, and the message is consumed.
    for (const IPtr<TInterlocuteur>& image : images) image->Activer(false);
    // Passing the hop spares the routes that the same identifiers have through another neighbour.
    RetirerInterlocuteursConnectes(enProcessus, AEmetteur);
  }
}

void TInterlocuteur::RecevoirRetraits(const IPtr<IIntermediaire>& AEmetteur, const std::vector<uint8_t>& ADonnees) {
  const TypeInfoInterlocuteursConnectesPortableEtDeclarant liste =
      TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(ADonnees);
  // Rebuilt from this table rather than from the message: the target and isolation used to pass
  // the removal on are the stored ones. Identifiers without a route here are left out.
  TableauInfosInterlocuteursConnectes trouves;
  for (const TypeInfoInterlocuteurConnectePortable& info : liste.InfoConnectes) {
    const auto route = FRoutes.find(info.Identifiant);
    if (route != FRoutes.end())
      trouves.push_back(TypeInfoInterlocuteurConnecte::Create(info.Identifiant, CibleDe(route->second),
                                                              route->second.IdIsolation, {}, false));
  }
  if (!trouves.empty()) RetirerInterlocuteursConnectes(trouves, AEmetteur);
}

// A probe goes hop by hop along the route. If the route ends here the identifier is still present
// and nothing is sent, so silence is the favourable reply; an identifier unknown here sends a
// removal back to the emitter, whose own route to it then goes.
void TInterlocuteur::RecevoirControle(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource,
                                      const TGUID& ACible, uint32_t AFlags) {
  const auto route = FRoutes.find(ACible);
  if (route != FRoutes.end()) {
    if (const IPtr<IIntermediaire> suivant = route->second.Intermediaire)
      suivant->Transmettre(IPtr<IIntermediaire>(this), ASource, ACible, 0, AFlags, {});
    return;
  }
  // Unknown here: whoever asked forgets it.
  TypeInfoInterlocuteurConnectePortable oubli;
  oubli.Identifiant = ACible;
  oubli.IdCible = ACible;
  EnvoyerListePortable(AEmetteur, kFlagsListeRetraits, {oubli});
}

// ---- Proxies of an image

void TInterlocuteur::ViderProxies() {
  FServices->Vider();
  FNotificationsCS->ViderListeProxies();
}

// Fetches the peer's proxies for an image, moving from kProxiesNonCharges through
// kProxiesEnChargement to kProxiesCharges. A call in a later state, on a full interlocutor or on
// an inactive one does nothing. A failure goes back to the first state with empty lists and is
// raised, so that a later call can try again.
void TInterlocuteur::ChargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaireGlobal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FEstImage || FEtatProxies != kProxiesNonCharges || !EstActif()) return;
  IPtr<TInterlocuteur> garde(this);
  // Set before the peer is called: in the meantime ExecuterRequete queues incoming notifications,
  // and a second ChargerProxies returns at once.
  FEtatProxies = kProxiesEnChargement;
  try {
    const IPtr<IFabriqueInvocateursInterlocuteurs> fabrique = GetFabriqueInvocateurs();
    if (!fabrique) throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
    const IPtr<IInvocateurService> invocateur = fabrique->CreerInvocateur(IPtr<IInterlocuteur>(this), FIdOrigine, 0, 0);
    // The loading calls must not carry the data of a manager left from an earlier loading.
    FGestionDonneesAnnexes = nullptr;
    // The peer's annex-data manager is this image's before the constraint
    // call, which carries its data as every call does.
    IPtr<IGestionDonneesAnnexes> gestion = ChargerProxiesDistants(
        *FServices, invocateur, FClasseFormat, FNotificationsCS.get(),
        [this](const IPtr<IGestionDonneesAnnexes>& AGestion) { FGestionDonneesAnnexes = AGestion; });
    FGestionDonneesAnnexes = std::move(gestion);
    // Activer(false) or DechargerProxies may have run while the peer was being called. Their
    // emptying can have come before the proxies were added, so the lists are emptied once more.
    if (FEtatProxies != kProxiesEnChargement) {
      // Deactivated meanwhile.
      ViderProxies();
      return;
    }
    FEtatProxies = kProxiesCharges;
    // Attached before the queue is run, so that the subscribers of the global manager get the
    // waiting notifications as well.
    if (AGestionnaireGlobal) AGestionnaireGlobal->AbonnerProxies(*FNotificationsCS, apiProxyDelencheInvocateur);
    // Moved out first: running a notification may cause others to be queued, which would disturb a
    // loop over the member itself.
    const std::vector<TypeNotificationCSEnAttente> enAttente = std::move(FNotificationsEnAttente);
    FNotificationsEnAttente.clear();
    for (const TypeNotificationCSEnAttente& notification : enAttente)
      FNotificationsCS->InvoquerService(notification.GuidService, notification.IndiceMethode, notification.Parametres,
                                        notification.DonneesAnnexes, FGestionDonneesAnnexes, FContexteDonne,
                                        notification.Autorisations);
  } catch (...) {
    FEtatProxies = kProxiesNonCharges;
    ViderProxies();
    throw;
  }
}

// Takes only the proxies away; the image stays active and keeps its routes. The global manager
// lets go of the notification proxies while they are still listed, and ChargerProxies can load
// them afresh afterwards.
void TInterlocuteur::DechargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaireGlobal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FEstImage) return;
  if (AGestionnaireGlobal) AGestionnaireGlobal->DesabonnerProxies(*FNotificationsCS);
  FEtatProxies = kProxiesNonCharges;
  ViderProxies();
}

namespace {
// The single instance below does its work in its constructor, during static initialisation, so no
// function has to be called to declare the two routing exceptions.
struct TInitialisationInterlocuteur {
  TInitialisationInterlocuteur() {
    QL_DECLARER_META_INFO_CLASSE(ERoutageImpossible);
    QL_DECLARER_META_INFO_CLASSE(ERoutageImpossibleSilencieux);
  }
} InitialisationInterlocuteur;
}  // namespace

}  // namespace ql
