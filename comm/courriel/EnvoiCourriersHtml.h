// A batch of HTML mails handed whole to a sender: the name it is sent under
// (the application's) and its mails, in order. The composer fills the mails
// and finalises them; the sender then owns the batch.
#pragma once

#include <memory>
#include <vector>

#include "comm/courriel/CourrierHtml.h"
#include "framework/base/Chaine.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

class TEnvoiCourriersHtml {
 public:
  explicit TEnvoiCourriersHtml(String ANom) : FNom(std::move(ANom)) {}

  // A batch named after the application (its product name) holding one
  // empty mail, the one the caller composes (GetPremierCourrier).
  static std::unique_ptr<TEnvoiCourriersHtml> CreateStd(IInformationApplication& AInformation);

  const String& GetNom() const { return FNom; }
  // A new empty mail at the end of the batch.
  TCourrierHtml& AjouterCourrier();
  // The first mail; one is added when the batch has none.
  TCourrierHtml& GetPremierCourrier();
  const std::vector<std::unique_ptr<TCourrierHtml>>& GetCourriers() const { return FCourriers; }

 private:
  String FNom;
  std::vector<std::unique_ptr<TCourrierHtml>> FCourriers;
};

}  // namespace ql
