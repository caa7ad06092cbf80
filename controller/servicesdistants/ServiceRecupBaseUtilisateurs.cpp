/*
 * Hands out the user base held by the base manager in two forms: the base serialised to bytes, and
 * the raw content of its open file. The first form also subscribes a target to the base's later
 * modification commands, so its steps have a fixed order; the second only reads. With no base the
 * first raises, while the second answers with empty bytes when there is no manager or no open
 * file.
 */
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"

#include <utility>

#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/systeme/QLPath.h"

namespace ql {

TServiceRecupBaseUtilisateurs::TServiceRecupBaseUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                                                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                             IPtr<IGestionNetBaseUtilisateurs> AGestionBase,
                                                             IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionBase(std::move(AGestionBase)),
      FFabrique(std::move(AFabrique)) {}

void TServiceRecupBaseUtilisateurs::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceRecupBaseUtilisateurs(FFabrique),
                                                                         kTousTypesClients, false));
}

TOctetsPartages TServiceRecupBaseUtilisateurs::RecupererBaseUtilisateurs(
    const TGUID& AIdCibleCommandesModification, const IPtr<ICallbackFinFabricationFlux>& ACallbackFinFabricationFlux) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNetBase* const netBase = FGestionBase ? FGestionBase->GetNetBase() : nullptr;
  if (netBase == nullptr)
    throw Exception(ChargerChaineRessource(ServiceASGestionUtilisateurs_RS_BaseUtilisateursAbsente));
  TOctetsPartages octets = FGestionBase->EcrireDansOctets();
  // Registered only once the bytes exist: a write that raises leaves no target behind.
  netBase->AjouterCibleCommandes(AIdCibleCommandesModification);
  if (ACallbackFinFabricationFlux) ACallbackFinFabricationFlux->SurFinTraitementServeur();
  return octets;
}

std::vector<uint8_t> TServiceRecupBaseUtilisateurs::RecupererFichierProfils(String& ANomFichier) {
  QL_VERIFIER_SEQUENCE(FSequence);
  ANomFichier.clear();
  if (!FGestionBase) return {};
  ANomFichier = TPath::NomDe(FGestionBase->GetCheminFichier());
  TStream* const source = FGestionBase->GetFluxFichier();
  // The name is already set, so a caller can receive a name with no bytes.
  if (source == nullptr) return {};
  // Built before the rewind, so that the position put back is the one the file had on entry.
  TRetourPositionFlux retour(*source);
  source->SetPosition(0);
  TMemoryStream copie;
  std::vector<uint8_t> tampon(static_cast<size_t>(kTailleTamponFichierProfils));
  for (;;) {
    const int64_t lus = source->Read(tampon.data(), kTailleTamponFichierProfils);
    if (lus <= 0) break;
    // Only the bytes just read are appended, as the rest of the buffer may hold an earlier block.
    // With full reads, a 2.5 MiB file takes 1 MiB, 1 MiB and 0.5 MiB, then a read of 0 ends the
    // loop.
    copie.WriteBuffer(tampon.data(), lus);
  }
  return copie.ExtraireBytes();
}

}  // namespace ql
