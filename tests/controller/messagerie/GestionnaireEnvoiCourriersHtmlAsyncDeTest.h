// Test helper: a background mail sender that sends nothing and keeps each
// batch it is given, in order, for the test to read.
#pragma once

#include <memory>
#include <vector>

#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TGestionnaireEnvoiCourriersHtmlAsyncDeTest
    : public TImplemente<TObjetInterfacable, IGestionnaireEnvoiCourriersHtmlAsync> {
 public:
  TGestionnaireEnvoiCourriersHtmlAsyncDeTest() : TImplemente(true) {}
  void EnvoyerCourriers(std::unique_ptr<TEnvoiCourriersHtml> ALot) override { Lots.push_back(std::move(ALot)); }

  std::vector<std::unique_ptr<TEnvoiCourriersHtml>> Lots;
};

}  // namespace ql::test
