// How the controller's components send mail: whether mail can be sent at
// all (the controller's mail settings are filled in), and the sending of a
// batch of finished HTML mails, which goes on in the background.
#pragma once

#include <memory>

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionEnvoiMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{14679E4A-14EF-4D85-94FF-95E2515F67E4}");

  // Whether a mail handed to Envoyer can leave: a composer asks first and
  // builds nothing when it cannot.
  [[nodiscard]] virtual bool GetPermetEnvoi() = 0;
  // Takes a batch whose mails are finalised (the sender owns it from here on)
  // and answers its sending identifier. Raises EAbort when the settings are
  // incomplete, Exception when their OAuth tokens must be refreshed first.
  virtual String Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) = 0;
};

}  // namespace ql
