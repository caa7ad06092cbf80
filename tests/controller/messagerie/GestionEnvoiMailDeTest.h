// Test helper: a mail sender that sends nothing and keeps each batch it is
// given, in order, for the test to read. `Possible` is what GetPermetEnvoi
// answers; with `ErreurEnvoi` set, Envoyer raises it and keeps nothing.
#pragma once

#include <memory>
#include <vector>

#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql::test {

class TGestionEnvoiMailDeTest : public TImplemente<TObjetInterfacable, IGestionEnvoiMail> {
 public:
  TGestionEnvoiMailDeTest() : TImplemente(true) {}

  bool GetPermetEnvoi() override { return Possible; }
  String Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) override {
    if (!ErreurEnvoi.empty()) throw Exception(ErreurEnvoi);
    Lots.push_back(std::move(ALot));
    return TQLFactoryGUID::CreateGUID();
  }

  // Every mail of every batch, in order.
  std::vector<const TCourrierHtml*> Courriers() const {
    std::vector<const TCourrierHtml*> courriers;
    for (const auto& lot : Lots)
      for (const auto& courrier : lot->GetCourriers()) courriers.push_back(courrier.get());
    return courriers;
  }

  bool Possible = true;
  String ErreurEnvoi;
  std::vector<std::unique_ptr<TEnvoiCourriersHtml>> Lots;
};

}  // namespace ql::test
