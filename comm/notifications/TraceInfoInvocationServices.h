// The trace of declared proxies that the monitoring service shows: groups
// of proxies, written as XML.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"

namespace ql {

class TStream;

struct TypeTraceProxies {
  String Nom;  // the group's name, an XML element name
  std::vector<IPtr<IProxyServiceInvocable>> TableauProxies;

  static TypeTraceProxies Create(String ANom, std::vector<IPtr<IProxyServiceInvocable>> ATableauProxies);
};

// Writes to AFlux the root "ToutProxies" holding, for each group, an element
// named by its Nom with one "Proxy" element per proxy holding its trace
// form. A group name that is no XML name is refused before anything of it
// is written.
void EcrireTraceProxies(const std::vector<TypeTraceProxies>& ATraces, TStream& AFlux);

}  // namespace ql
