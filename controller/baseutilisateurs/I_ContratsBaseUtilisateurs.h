// Contracts declared with the user base and implemented outside the
// controller, known here by their identifiers only: their operations belong
// to their implementations, but for the one operation of the hosting-base
// synchronisation that the SOAP port GestionUtilisateurs calls. The fifth, the personalisation's change notifier
// (INotifieurChangementPU), lives with the personalisation
// (data/sessions/I_PersonnalisationUtilisateur.h).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// What kind of base a remote interlocutor serves (three operations).
struct IInfosGenreBaseInterlocuteurDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{76F3C8D6-9224-46F6-919E-C49C669B2B9E}");
};

// Synchronises the users of a hosted base with the hosting base, through
// the hosting base's REST interface.
struct IGestionSynchroUtilisateursBaseHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B627095C-A8F3-41C5-AF11-1D011AEC7314}");

  // The address of that interface and its access key.
  virtual void DefinirInfosApiRest(const String& AUrl, const TypeMotDePasseOffusque& AApiKey) = 0;
};

// Manages the support user (two operations).
struct IGestionUtilisateurAssistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C821CAB0-2812-40E6-8845-D2E78F7847F5}");
};

// Provides a product base (one operation).
struct IFournisseurBaseProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{96B87AD9-221F-4225-9D3C-F5E9A8BA5C47}");
};

}  // namespace ql
