// The sender of HTML mails in the background, which journals what it sends.
#pragma once

#include <memory>

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireEnvoiCourriersHtmlAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1FB4CE46-B835-4569-9687-DC03D86C1E51}");

  // Takes a batch whose mails are finalised and sends it on its own time;
  // the sender owns the batch from here on.
  virtual void EnvoyerCourriers(std::unique_ptr<TEnvoiCourriersHtml> ALot) = 0;
};

}  // namespace ql
