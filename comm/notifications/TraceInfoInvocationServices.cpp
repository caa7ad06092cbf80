/*
 * Writes groups of proxies as one XML tree, in the order given: the root, then the groups, then
 * their proxies. Each section opened is closed at its own level, so a group without proxies still
 * has its element.
 */
#include "comm/notifications/TraceInfoInvocationServices.h"

#include <utility>

#include "framework/serialisation/formateurs/FormateurXml.h"

namespace ql {

// Both arguments are taken by value and moved on, so a caller passing temporaries copies no table.
TypeTraceProxies TypeTraceProxies::Create(String ANom, std::vector<IPtr<IProxyServiceInvocable>> ATableauProxies) {
  return {std::move(ANom), std::move(ATableauProxies)};
}

void EcrireTraceProxies(const std::vector<TypeTraceProxies>& ATraces, TStream& AFlux) {
  IPtr<TFormateurXml> formateur = Creer<TFormateurXml>(&AFlux, false);
  formateur->EcrireDebutSection(u"ToutProxies");
  for (const TypeTraceProxies& trace : ATraces) {
    formateur->EcrireDebutSection(trace.Nom);
    for (const IPtr<IProxyServiceInvocable>& proxy : trace.TableauProxies) {
      formateur->EcrireDebutSection(u"Proxy");
      formateur->EcrireObjet(IPtr<IInterface>(proxy), TFSPourTrace::Classe());
      formateur->EcrireFinSection();
    }
    formateur->EcrireFinSection();
  }
  formateur->EcrireFinSection();
}

}  // namespace ql
