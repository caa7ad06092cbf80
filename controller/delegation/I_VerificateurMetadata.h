// The fetcher of the identity providers' metadata documents of the SAML
// delegations: downloads a document from its address in the background and
// remembers the outcome for a while, so that repeated questions do not start
// new downloads.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IVerificateurMetadata : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{62991A00-B507-4EEF-B33C-B0DD3C5CCB9A}");

  // False while the document of AUrl is being fetched. True once the outcome
  // is known: AReussi, and on success AFichierLocal, the downloaded copy.
  // May be called from any thread. A refused address raises Exception
  // naming it.
  [[nodiscard]] virtual bool VerifierUrl(StringView AUrl, bool& AReussi, String& AFichierLocal) = 0;
};

}  // namespace ql
