// Contracts declared with the user base and implemented outside the
// controller, known here by their identifiers only: their operations belong
// to their implementations. The fifth, the personalisation's change notifier
// (INotifieurChangementPU), lives with the personalisation
// (data/sessions/I_PersonnalisationUtilisateur.h).
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

// What kind of base a remote interlocutor serves (three operations).
struct IInfosGenreBaseInterlocuteurDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{76F3C8D6-9224-46F6-919E-C49C669B2B9E}");
};

// Synchronises the users of a hosted base (one operation).
struct IGestionSynchroUtilisateursBaseHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B627095C-A8F3-41C5-AF11-1D011AEC7314}");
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
