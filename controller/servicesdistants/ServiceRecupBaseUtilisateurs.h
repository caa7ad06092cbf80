// The controller's service that hands its whole user base to the product's
// server processes and to the administration console, and registers the
// caller as a target of the base's modification commands.
//
//   CreerService<TServiceRecupBaseUtilisateurs>(liste, fournisseurSession, gestionBase, fabrique);
//
// Both operations first pass the server-process gate
// (AccesProcessusServeur.h): they hand out every account's secrets, so a
// plain user's session, whatever its client, gets "Droits insuffisants".
// Offered to every client kind, synchronous only. Main thread only, as the
// user base.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/I_ServiceRecupBaseUtilisateurs.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// The size of the buffer the user-base file is copied through.
inline constexpr int64_t kTailleTamponFichierProfils = 1024 * 1024;

class TServiceRecupBaseUtilisateurs : public TImplemente<TServiceInvocableAvecSession, IServiceRecupBaseUtilisateurs> {
  QL_CLASSE(TServiceRecupBaseUtilisateurs, TServiceInvocableAvecSession)

 public:
  // AGestionBase holds the user base and its file; AFabrique makes the
  // invokers the callback goes back to its caller through.
  TServiceRecupBaseUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                                IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                IPtr<IGestionNetBaseUtilisateurs> AGestionBase,
                                IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique);

  // The base written whole (EcrireDansOctets: the bytes of EcrireDansFlux,
  // the base's answer kept between calls while unchanged); then the
  // target registered with the base's database (sorted, once, never the
  // empty GUID); then the callback told. A failing callback leaves the
  // target registered and fails the call.
  TOctetsPartages RecupererBaseUtilisateurs(
      const TGUID& AIdCibleCommandesModification,
      const IPtr<ICallbackFinFabricationFlux>& ACallbackFinFabricationFlux) override;
  // The open file copied whole from its start; its position is put back.
  std::vector<uint8_t> RecupererFichierProfils(String& ANomFichier) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IGestionNetBaseUtilisateurs> FGestionBase;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
