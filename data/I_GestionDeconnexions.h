// The watcher of disconnections: it follows the interlocutors behind the
// session images it is asked to watch and tells its subscribers when one
// disconnects.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/DeclarationServiceInvocable.h"
#include "framework/invocation/I_Interlocuteur.h"
#include "framework/invocation/InvocateurMultiple.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneDeconnexions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E4B07C52-1A8D-4F36-9E20-5C3D8A7B61F9}");

  // Once per image identifier of a client interlocutor that disconnected.
  virtual void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                                    const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // The server's interlocutor disconnected.
  virtual void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur,
                                                     const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneDeconnexions,
                     (SurSuppressionIdentifiantImageClient, "AIdInterlocuteur, AInterlocuteur"),
                     (SurSuppressionIdentifiantImageServeur, "AIdInterlocuteur, AInterlocuteur"))

struct IGestionDeconnexions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9A1E5D73-C04B-4B82-8F6A-2D7E3B9C5014}");

  // Remembers AIdImage under AInterlocuteur and follows its disconnection.
  virtual void Surveiller(const TGUID& AIdImage, const IPtr<IInterlocuteur>& AInterlocuteur, const String& ARaison) = 0;
  // Forgets AIdImage under the interlocutor whose own identifier is
  // AIdInterlocuteur; stops following that interlocutor after its last image.
  virtual void ArreterSurveillance(const TGUID& AIdImage, const TGUID& AIdInterlocuteur, const String& ARaison) = 0;
  // The invoker of IAbonneDeconnexions.
  virtual IPtr<IInvocateurMultipleInterface> GetInvocateurAbonnes() = 0;
};

}  // namespace ql
