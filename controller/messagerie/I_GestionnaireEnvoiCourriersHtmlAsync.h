// The sender of HTML mails in the background, which journals what it sends
// and keeps each batch's result under the identifier it answered.
#pragma once

#include <memory>

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireEnvoiCourriersHtmlAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1FB4CE46-B835-4569-9687-DC03D86C1E51}");

  // Checks the parameters (raises EParametresSmtp when incomplete, nothing
  // queued), then queues the batch with them and answers its identifier; the
  // sender owns the batch from here on.
  [[nodiscard]] virtual String Envoyer(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi,
                                       const TypeParametresEmail& AParametres) = 0;
  // True, once, when the result of AIdentifiant has arrived: AStatut its full
  // text, AEnEchec whether it failed, AErreurs its errors' messages joined by
  // CR LF; false while it is pending. An unknown identifier raises EListError.
  [[nodiscard]] virtual bool RecupererResultat(StringView AIdentifiant, String& AStatut, bool& AEnEchec,
                                               String& AErreurs) = 0;
};

}  // namespace ql
