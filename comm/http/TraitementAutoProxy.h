// The proxy of one request found by a proxy auto-configuration script: the
// script is fetched (directly, its size bounded) and its FindProxyForURL
// evaluated for the request's URL; the first "PROXY" entry of its answer
// is the proxy, none for "DIRECT" or no usable entry.
#pragma once

#include <cstdint>

#include "comm/http/ClientHttp.h"
#include "framework/base/Chaine.h"
#include "framework/boucle/I_Attente.h"

namespace ql {

// The largest script fetched (bytes): a larger one is refused unread.
inline constexpr std::size_t kTailleMaxScriptProxy = 1 << 20;
// The entries of a script's answer looked at.
inline constexpr std::size_t kNombreMaxEntreesScriptProxy = 32;

// The address of the first "PROXY host:port" entry (blanks and case of the
// keyword ignored) among the first kNombreMaxEntreesScriptProxy entries
// separated by ";"; empty when "DIRECT" comes first or none is usable.
String PremierProxyReponseScript(StringView AReponse);

class TTraitementAutoProxy {
 public:
  // ASession: the session that fetches the script (it must not itself ask
  // for a proxy by script).
  TTraitementAutoProxy(TSessionClientsHttp& ASession, IPtr<IAttente> AAttente, String AUrlScript, String ANomServeur,
                       uint16_t APortTcp, bool AHttps);

  // Never raises: a failure leaves no proxy, its code in CodeErreur and a
  // line in Trace.
  void Executer() noexcept;

  const String& Proxy() const { return FProxy; }
  const String& Trace() const { return FTrace; }
  // 0, or the failure's code (ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT for a
  // script too large, not parsed or failing, the transfer's code otherwise).
  int32_t CodeErreur() const { return FCodeErreur; }

 private:
  TSessionClientsHttp& FSession;
  const IPtr<IAttente> FAttente;
  const String FUrlScript;
  const String FNomServeur;
  const uint16_t FPortTcp;
  const bool FHttps;
  String FProxy;
  String FTrace;
  int32_t FCodeErreur = 0;
};

}  // namespace ql
