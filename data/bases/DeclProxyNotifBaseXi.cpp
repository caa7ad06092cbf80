/*
 * Turns a base's possibly null invoker manager into a reference, so that declaring proxies on a
 * base without one raises an exception naming that base.
 */
#include "data/bases/DeclProxyNotifBaseXi.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

TGestionnaireInvocateursMultiplesCS& GestionnaireInvocateursDeBaseXi(TBaseXi& ABaseXi) {
  TGestionnaireInvocateursMultiplesCS* gestionnaire = ABaseXi.GetGestionnaireInvocateursMultiples();
  if (gestionnaire == nullptr) throw Exception(Format(DeclProxyNotifBaseXi_RS_SansGestionnaireInvocateurs, ABaseXi.GetNom()));
  return *gestionnaire;
}

}  // namespace ql
