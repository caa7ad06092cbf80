// Who called, and through which channel: readings of the itinerary that
// leads from the current interlocutor to a caller, and the key and close
// orders sent along it to the channel the caller came through.
//
// Seen from the current interlocutor, an itinerary starts at the caller's
// own step; where the route crossed a process boundary come two channel-end
// steps (the sending end, then the receiving one), then the interlocutor on
// the receiving side, and so on toward the current one. The "first crossing"
// is the first channel-end step, when the next step is a channel end too.
//
//   TGUID canal;
//   if (PremierPassageCanal(propre, itineraire, canal)) ...  // who keys it
//   const std::vector<uint8_t> cle = EmettreCleCanalAppelant(interlocuteur);
//
// Main thread only, inside the execution of a request for the forms that
// use the current caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

// Bytes of a channel key, drawn from the system's cryptographic generator.
inline constexpr size_t kTailleCleCanal = 10;

// ---- Readings of an itinerary

// The interlocutor at which the route leaves for the caller's channel: AIdPropre
// when the first crossing is made of the last two steps, else the step
// after it, which must be an interlocutor. False (AIdInterlocuteur unchanged)
// with fewer than two steps, without first crossing or without that step.
bool PremierPassageCanal(const TGUID& AIdPropre, const std::vector<TypeInfoEtapeItineraire>& AItineraire,
                         TGUID& AIdInterlocuteur);
// The caller's descriptor: among the steps before the first channel end, the
// first image interlocutor that gives one; nil when none does.
IPtr<IRefJsonObject> InfoProtectionAppelant(const std::vector<TypeInfoEtapeItineraire>& AItineraire);
// The descriptor of the receiving channel end of the first crossing (nil when
// that end gave none); false without first crossing.
bool InfoProtectionCanal(const std::vector<TypeInfoEtapeItineraire>& AItineraire, IPtr<IRefJsonObject>& AInfo);
// The same; raises Exception "Les informations de protection sont
// incomplètes." without first crossing.
IPtr<IRefJsonObject> InfoProtectionCanalObligatoire(const std::vector<TypeInfoEtapeItineraire>& AItineraire);
// The relay beyond the first crossing: the identifier of the step after it
// when that step is an image interlocutor.
bool IdRelaisApresCanal(const std::vector<TypeInfoEtapeItineraire>& AItineraire, TGUID& AIdRelais);

// ---- Readings of the route from an interlocutor to AId

IPtr<IRefJsonObject> InfoProtectionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId);
// The caller's application as its descriptor gives it (LireInfoApp), with
// the options read from its command line; nil (options 0) without descriptor.
IPtr<IInformationApplication> InfoApplicationVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId,
                                                  uint32_t& AOptions);
// The caller's workstation and version, from the descriptor of the first
// image interlocutor just before a channel end (the caller's own step, as a
// rule); empty name and empty version without one.
void PosteEtVersionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId, String& ANomPoste,
                        TypeVersion& AVersion);

// What InfosConnexionVers reads of a caller.
struct TypeInfosConnexionAppelant {
  // Taken as PosteEtVersionVers takes its descriptor (nil when none).
  IPtr<IRefJsonObject> InfoProtection;
  String NomPoste;
  String InformationsOS;
  TGUID IdBlacklistage{};
  String ProcessId;
  // Read only when the four members above are all present.
  IPtr<IInformationApplication> InfoApplication;
  uint32_t Options = 0;
  // The receiving channel end of the first crossing (nil without one).
  IPtr<IRefJsonObject> InfoProtectionCanal;
  // The first image interlocutor right after a crossing (a relay), as text;
  // empty without one.
  String IdInterlocuteurApresCanal;
};

// True only when the caller's descriptor gives its workstation, system,
// blacklisting identifier and process identifier; the channel and relay
// parts are filled in any case.
bool InfosConnexionVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AId,
                        TypeInfosConnexionAppelant& AInfos);

// ---- Orders along the route to a caller

// A new channel key for the channel ACaller came through, sent to the
// interlocutor that leaves for it (which sets it on its channel end) and
// answered, so that the service hands it to the caller. False (no key sent)
// when that channel cannot be found.
bool EmettreCleCanal(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant,
                     std::vector<uint8_t>& ACle);
// The same for the current caller, or for AAppelant; both raise Exception
// "Le canal de communication à chiffrer n'a pas pu être identifié." when the
// channel cannot be found (a caller in the same process, for one).
std::vector<uint8_t> EmettreCleCanalAppelant(const IPtr<IInterlocuteur>& AInterlocuteur);
std::vector<uint8_t> EmettreCleCanalObligatoire(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant);
// Removes the cipher of the current caller's channel; raises as above.
void EffacerCleCanalAppelant(const IPtr<IInterlocuteur>& AInterlocuteur);
// Closes the channel AAppelant came through (at the interlocutor that leaves
// for it); false when it cannot be found.
[[nodiscard]] bool FermerCanalVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AAppelant);

}  // namespace ql
