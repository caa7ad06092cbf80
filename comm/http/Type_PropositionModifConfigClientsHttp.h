// A configuration of the HTTP clients that the connection tests found to
// work and propose to apply.
#pragma once

#include <vector>

#include "comm/http/Type_GenreConfigProxyClientsHttp.h"
#include "framework/base/Chaine.h"

namespace ql {

struct TypePropositionModifConfigClientsHttp {
  TypeGenreConfigProxyClientsHttp GenreConfigProxy = gcpConfigSysteme;
  String ProxyHttpQuorlane;                   // proxy for http
  String ProxyHttpsQuorlane;                  // proxy for https
  std::vector<String> TabExceptionsProxiesQuorlane;  // hosts reached without proxy
  String UrlConfigProxies;                    // the auto-configuration script's URL

  bool operator==(const TypePropositionModifConfigClientsHttp&) const = default;
};

// Copies are whole values: copying a proposal or an array duplicates it.
using TypeTabPropositionsModifConfigClientsHttp = std::vector<TypePropositionModifConfigClientsHttp>;

}  // namespace ql
