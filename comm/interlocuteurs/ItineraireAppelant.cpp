/*
 * Works out from the list of steps leading to a caller who that caller is and which interlocutor
 * faces its channel. Most channel readings rest on the position of the first pair of adjacent
 * channel ends; descriptors come from image interlocutors around such ends. The functions taking
 * an interlocutor ask it for the itinerary at each call, so nothing is remembered between calls.
 * Key, erase and close orders first resolve the interlocutor concerned through
 * PremierPassageCanal, then route data or a signal to it.
 */
#include "comm/interlocuteurs/ItineraireAppelant.h"

#include <optional>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "data/administration/UtilitaireInterlocuteursDistants.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Exception.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/UtilitaireInfoProtection.h"

namespace ql {

namespace {

using TItineraire = std::vector<TypeInfoEtapeItineraire>;

// The position of the first crossing: the first channel-end step among all
// but the last, when the step after it is a channel end too.
std::optional<size_t> PositionPremierPassage(const TItineraire& AItineraire) {
  const size_t n = AItineraire.size();
  // Written i + 1 < n because n - 1 would wrap around on an empty itinerary. For interlocutor,
  // end, end, the result is 1.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (AItineraire[i].EstInterlocuteur) continue;
    // A lone channel end stops the search instead of letting it go on to a later pair.
    if (AItineraire[i + 1].EstInterlocuteur) return std::nullopt;
    return i;
  }
  return std::nullopt;
}

// The step is an interlocutor this process knows as the image of a remote one.
bool EtapeEstImage(const TypeInfoEtapeItineraire& AEtape) {
  // The cast gives null for an IInterlocuteur of another class, which then counts as no image.
  if (!AEtape.EstInterlocuteur || !AEtape.Interlocuteur) return false;
  const auto* interlocuteur = dynamic_cast<const TInterlocuteur*>(AEtape.Interlocuteur.Get());
  return interlocuteur != nullptr && interlocuteur->EstImage();
}

// The descriptor of the first image interlocutor right before a channel end
// (the caller's own step, as a rule); nil when none gives one.
IPtr<IRefJsonObject> InfoProtectionAvantCanal(const TItineraire& AItineraire) {
  // Goes on past channel ends, unlike InfoProtectionAppelant: if the caller's step gives no
  // descriptor, an image before a later channel end may supply it. An itinerary without a channel
  // end gives nil.
  for (size_t j = 0; j + 1 < AItineraire.size(); ++j) {
    if (!EtapeEstImage(AItineraire[j]) || AItineraire[j + 1].EstInterlocuteur) continue;
    if (IPtr<IRefJsonObject> info = AItineraire[j].Interlocuteur->GetInfoProtection()) return info;
  }
  return nullptr;
}

TItineraire ItineraireDepuis(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId) {
  return InterlocuteurRouteur(AInterlocuteur).ItineraireVers(AId);
}

// The interlocutor that leaves for the channel AAppelant came through.
bool InterlocuteurDuCanalVers(TInterlocuteur& AInterlocuteur, const TGUID& AAppelant, TGUID& AIdCanal) {
  // The interlocutor's own identifier stands for the end of the route, which the itinerary does
  // not list as a step. AIdCanal is written only on success.
  return PremierPassageCanal(AInterlocuteur.GetIdentifiant(), AInterlocuteur.ItineraireVers(AAppelant), AIdCanal);
}

[[noreturn]] void LeverCanalNonIdentifie() {
  throw Exception(ChargerChaineRessource(UtilitaireInterlocuteursDistants_RS_IntermediaireIntrouvable));
}

}  // namespace

// With interlocutor, end, end the crossing is at 1 and 1 + 2 equals the size, so the answer is
// AIdPropre. With a further interlocutor R at index 3, the answer is R.
bool PremierPassageCanal(const TGUID& AIdPropre, const TItineraire& AItineraire, TGUID& AIdInterlocuteur) {
  const std::optional<size_t> passage = PositionPremierPassage(AItineraire);
  if (!passage) return false;
  const size_t i = *passage;
  if (i + 2 == AItineraire.size()) {
    AIdInterlocuteur = AIdPropre;
    return true;
  }
  // The position found guarantees i + 1 < size, and the equality case has returned, so i + 2 is a
  // valid index here.
  if (!AItineraire[i + 2].EstInterlocuteur) return false;
  AIdInterlocuteur = AItineraire[i + 2].IDInterlocuteur;
  return true;
}

IPtr<IRefJsonObject> InfoProtectionAppelant(const TItineraire& AItineraire) {
  for (const TypeInfoEtapeItineraire& etape : AItineraire) {
    // Steps beyond the first channel end belong to the other side of the crossing and must not
    // pass for the caller. No crossing is needed, so a caller in the same process can be described
    // too.
    if (!etape.EstInterlocuteur) break;
    if (!EtapeEstImage(etape)) continue;
    if (IPtr<IRefJsonObject> info = etape.Interlocuteur->GetInfoProtection()) return info;
  }
  return nullptr;
}

// True means that a crossing exists, not that AInfo is set: the receiving end may carry a nil
// descriptor. On false, AInfo is left as it was.
bool InfoProtectionCanal(const TItineraire& AItineraire, IPtr<IRefJsonObject>& AInfo) {
  const std::optional<size_t> passage = PositionPremierPassage(AItineraire);
  if (!passage) return false;
  AInfo = AItineraire[*passage + 1].InfoProtection_;
  return true;
}

// Raises for a missing crossing only; the caller must still expect a nil result.
IPtr<IRefJsonObject> InfoProtectionCanalObligatoire(const TItineraire& AItineraire) {
  IPtr<IRefJsonObject> info;
  if (!InfoProtectionCanal(AItineraire, info))
    throw Exception(ChargerChaineRessource(UtilitaireInfoProtection_RS_InfosProtectionIncompletes));
  return info;
}

bool IdRelaisApresCanal(const TItineraire& AItineraire, TGUID& AIdRelais) {
  const std::optional<size_t> passage = PositionPremierPassage(AItineraire);
  // The bound excludes a crossing made of the last two steps: position 1 in three steps gives 3 >=
  // 3, hence no relay, where PremierPassageCanal would answer with its own identifier.
  if (!passage || *passage + 2 >= AItineraire.size()) return false;
  const TypeInfoEtapeItineraire& etape = AItineraire[*passage + 2];
  if (!EtapeEstImage(etape)) return false;
  AIdRelais = etape.IDInterlocuteur;
  return true;
}

IPtr<IRefJsonObject> InfoProtectionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId) {
  return InfoProtectionAppelant(ItineraireDepuis(AInterlocuteur, AId));
}

IPtr<IInformationApplication> InfoApplicationVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId,
                                                  uint32_t& AOptions) {
  // Reset first, so that the options are defined when no descriptor is found.
  AOptions = 0;
  const IPtr<IRefJsonObject> info = InfoProtectionVers(AInterlocuteur, AId);
  if (!info) return nullptr;
  return TUtilitaireInfoProtection::LireInfoApp(info.Get(), AOptions);
}

void PosteEtVersionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId, String& ANomPoste,
                        TypeVersion& AVersion) {
  // Both outputs are reset before the search, so an earlier caller's values cannot survive the
  // return without descriptor.
  ANomPoste.clear();
  AVersion = TypeVersion();
  const IPtr<IRefJsonObject> info = InfoProtectionAvantCanal(ItineraireDepuis(AInterlocuteur, AId));
  if (!info) return;
  // The result is not tested: the version is read whether or not the descriptor names a
  // workstation.
  TUtilitaireInfoProtection::TryGetNomPoste(info.Get(), ANomPoste);
  uint32_t options = 0;
  AVersion = TUtilitaireInfoProtection::LireInfoApp(info.Get(), options)->GetVersion();
}

bool InfosConnexionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId,
                        TypeInfosConnexionAppelant& AInfos) {
  AInfos = TypeInfosConnexionAppelant();
  const TItineraire itineraire = ItineraireDepuis(AInterlocuteur, AId);
  // The result is ignored on purpose of the contract: without crossing the member stays nil, and
  // the reading goes on.
  InfoProtectionCanal(itineraire, AInfos.InfoProtectionCanal);
  // Starts at 1 because each step is judged by the one before it. In A, end, end, R, the image R
  // is found at j = 3. Later crossings count too, unlike in IdRelaisApresCanal.
  for (size_t j = 1; j < itineraire.size(); ++j) {
    if (itineraire[j - 1].EstInterlocuteur || !EtapeEstImage(itineraire[j])) continue;
    AInfos.IdInterlocuteurApresCanal = itineraire[j].IDInterlocuteur.EnTexte();
    break;
  }
  AInfos.InfoProtection = InfoProtectionAvantCanal(itineraire);
  IRefJsonObject* info = AInfos.InfoProtection.Get();
  // The readings stop at the first one missing. If the system information is absent, the
  // identifiers after it are not read, and InfoApplication stays nil with Options at 0.
  if (info == nullptr || !TUtilitaireInfoProtection::TryGetNomPoste(info, AInfos.NomPoste) ||
      !TUtilitaireInfoProtection::TryGetInformationsOS(info, AInfos.InformationsOS) ||
      !TUtilitaireInfoProtection::TryGetIDBlackListage(info, AInfos.IdBlacklistage) ||
      !TUtilitaireInfoProtection::TryGetProcessId(info, AInfos.ProcessId))
    return false;
  AInfos.InfoApplication = TUtilitaireInfoProtection::LireInfoApp(info, AInfos.Options);
  return true;
}

bool EmettreCleCanal(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant,
                     std::vector<uint8_t>& ACle) {
  TInterlocuteur& interlocuteur = InterlocuteurRouteur(AInterlocuteur);
  TGUID canal{};
  // Resolved before the key is drawn, so a failure costs nothing and leaves ACle unchanged.
  if (!InterlocuteurDuCanalVers(interlocuteur, AAppelant, canal)) return false;
  std::vector<uint8_t> cle = OctetsAleatoires(kTailleCleCanal);
  interlocuteur.RouterDonneesCanal(interlocuteur.GetIdentifiant(), AAppelant, canal, cle);
  // Handed over after the routing: if RouterDonneesCanal raises, the caller does not receive a key
  // that may not have been delivered.
  ACle = std::move(cle);
  return true;
}

std::vector<uint8_t> EmettreCleCanalObligatoire(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant) {
  std::vector<uint8_t> cle;
  if (!EmettreCleCanal(AInterlocuteur, AAppelant, cle)) LeverCanalNonIdentifie();
  return cle;
}

// The caller is read from the interlocutor at this moment, so the call belongs inside the
// execution of that caller's request.
std::vector<uint8_t> EmettreCleCanalAppelant(const IPtr<IInterlocuteur>& AInterlocuteur) {
  return EmettreCleCanalObligatoire(AInterlocuteur, InterlocuteurRouteur(AInterlocuteur).GetIdAppelant());
}

void EffacerCleCanalAppelant(const IPtr<IInterlocuteur>& AInterlocuteur) {
  TInterlocuteur& interlocuteur = InterlocuteurRouteur(AInterlocuteur);
  const TGUID appelant = interlocuteur.GetIdAppelant();
  TGUID canal{};
  if (!InterlocuteurDuCanalVers(interlocuteur, appelant, canal)) LeverCanalNonIdentifie();
  // Takes the same route as a new key, but with empty data in place of the 10 key bytes; that is
  // what asks for the cipher's removal.
  interlocuteur.RouterDonneesCanal(interlocuteur.GetIdentifiant(), appelant, canal, {});
}

// True says that the signal was routed without an exception; on false nothing was sent.
bool FermerCanalVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant) {
  TInterlocuteur& interlocuteur = InterlocuteurRouteur(AInterlocuteur);
  TGUID canal{};
  if (!InterlocuteurDuCanalVers(interlocuteur, AAppelant, canal)) return false;
  interlocuteur.RouterSignalCanal(interlocuteur.GetIdentifiant(), AAppelant, canal);
  return true;
}

}  // namespace ql
