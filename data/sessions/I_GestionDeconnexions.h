// The watcher of disconnections: it follows the interlocutors behind the
// session images it is asked to watch and tells its subscribers when one
// disconnects.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneDeconnexions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E4B07C52-1A8D-4F36-9E20-5C3D8A7B61F9}");

  // The client identifier AIdInterlocuteur, watched on AInterlocuteur, left
  // that interlocutor's image identifiers: the client went away.
  virtual void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                                    const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // An image identifier left an interlocutor watched as a server.
  virtual void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneDeconnexions,
                     (SurSuppressionIdentifiantImageClient, "AIdInterlocuteur, AInterlocuteur"),
                     (SurSuppressionIdentifiantImageServeur, "AIdInterlocuteur"))

struct IGestionDeconnexions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8F10641A-F5DF-46BA-BAC2-35453C1256CB}");

  // Watches the client identifier AIdClient (an image identifier of
  // AInterlocuteur); AContexte only goes to the journal. Watched twice, it
  // must be stopped twice.
  virtual void SurveillerClient(const TGUID& AIdClient, const IPtr<IInterlocuteur>& AInterlocuteur,
                                const String& AContexte) = 0;
  // Stops one watch of AIdClient on the interlocutor whose identifier is
  // AIdInterlocuteur.
  virtual void ArreterSurveillanceClient(const TGUID& AIdClient, const TGUID& AIdInterlocuteur,
                                         const String& AContexte) = 0;
  // Watches AInterlocuteur as a server: every image identifier leaving it is
  // told.
  virtual void SurveillerServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) = 0;
  virtual void ArreterSurveillanceServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) = 0;
  // The multicast invoker of IAbonneDeconnexions.
  virtual IPtr<IInvocateurMultipleInterface> GetAbonnes() = 0;
  // Stops every watch.
  virtual void Vider() = 0;
};

}  // namespace ql
