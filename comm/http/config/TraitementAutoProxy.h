// The proxy of one request found by a proxy auto-configuration script, as
// a treatment of the configuration thread: its worker asks the script layer
// (platform/reseau/ScriptProxy.h), which fetches the script directly, its
// size and time bounded (found first by DNS detection when no script URL is
// given), and evaluates its FindProxyForURL for the request's URL.
// The "PROXY" entries of the answer before a "DIRECT" one make the proxy
// list; once finished, every proxy of it joins the known proxies and the
// first is the request's proxy (none for "DIRECT" or no usable entry).
#pragma once

#include <cstdint>

#include "comm/http/ClientHttp.h"
#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/config/TraitementWpad.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyUrl_S,
                  u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique %s")
QL_RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyWpad, u"Appel au service AutoProxy en mode automatique")
QL_RESOURCESTRING(TraitementAutoProxy_RS_UrlEvaluee_S, u"Adresse évaluée : %s")
QL_RESOURCESTRING(TraitementAutoProxy_RS_ProxiesObtenus_S, u"Serveurs proxy obtenus : %s")

// The largest script fetched (bytes): a larger one is not downloaded
// (ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT).
inline constexpr std::size_t kTailleMaxScriptProxy = 1 << 20;
// The entries of a script's answer looked at.
inline constexpr std::size_t kNombreMaxEntreesScriptProxy = 32;
// The longest proxy address taken from a script's answer (a host name of
// 253 characters, brackets, a colon and a port fit).
inline constexpr std::size_t kLongueurMaxProxyScriptProxy = 262;

// The addresses of the "PROXY host:port" entries (blanks and case of the
// keyword ignored) before the first "DIRECT" one, among the first
// kNombreMaxEntreesScriptProxy entries separated by ";", joined by ";";
// an address longer than kLongueurMaxProxyScriptProxy is skipped.
String ProxiesReponseScript(StringView AReponse);
// The first of them; empty when "DIRECT" comes first or none is usable.
String PremierProxyReponseScript(StringView AReponse);

// The URL without its credentials, for traces.
String UrlSansIdentifiants(StringView AUrl);

struct ITraitementAutoProxy : virtual ITraitementConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{6531AF96-4641-4B9F-BA30-1C1E578FBC43}");

  // Meaningful once finished.
  virtual String GetUrl() = 0;
  virtual bool GetSucces() = 0;
  virtual String GetProxy() = 0;
  virtual String GetTraces() = 0;
};

class TThreadAutoProxy : public TThreadTraitementConfigClientsHttp {
 public:
  // ASessionScripts gives the user agent and the trust anchors of the
  // script's fetch. Started at once unless ADemarrer is false.
  TThreadAutoProxy(TThreadConfigClientsHttp& AThreadConfig, TSessionClientsHttp& ASessionScripts, String AUrlConfig,
                   String AUrl, TypeSourceWpad ASourceWpad, bool ADemarrer = true);
  ~TThreadAutoProxy() override;

  // Once Fini.
  bool Succes() const { return FSucces; }
  const String& Proxies() const { return FProxies; }
  const String& Traces() const { return FTraces; }
  int32_t CodeErreur() const { return FCodeErreur; }

 protected:
  void Travailler() override;

 private:
  void Tracer(StringView ALigne) { FTraces += String(ALigne) + u"\r\n"; }
  void Echec(int32_t ACode, StringView ACause);

  TSessionClientsHttp& FSessionScripts;
  const String FUrlConfig;
  const String FUrl;
  const TypeSourceWpad FSourceWpad;
  bool FSucces = false;
  String FProxies;
  String FTraces;
  int32_t FCodeErreur = 0;
};

class TTraitementAutoProxy : public TImplemente<TTraitementConfigClientsHttp, ITraitementAutoProxy> {
  QL_CLASSE(TTraitementAutoProxy, TTraitementConfigClientsHttp)

 public:
  // For the URL of a request to that server (AUrlConfig empty: the script
  // is found by DNS discovery through ASourceWpad).
  TTraitementAutoProxy(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                       TSessionClientsHttp& ASessionScripts, String AUrlConfig, StringView ANomServeur,
                       uint16_t APortTcp, bool AHttps, TypeSourceWpad ASourceWpad = {});
  // For the URL AUrl itself; with AReserve (which outlives the treatment),
  // the worker starts once it has a place there.
  TTraitementAutoProxy(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                       TSessionClientsHttp& ASessionScripts, String AUrlConfig, String AUrl,
                       TypeSourceWpad ASourceWpad, TReserveTravauxConfigClientsHttp* AReserve);
  // Whether its worker has started.
  bool Demarre() const { return FDemarre; }

  String GetUrl() override { return FUrl; }
  bool GetSucces() override { return FSucces; }
  String GetProxy() override { return FProxy; }
  String GetTraces() override { return FTraces; }
  // 0, or the failure's code once finished (ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT
  // for a script not parsed or failing, ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT
  // for one not fetched or too large,
  // ERROR_WINHTTP_AUTODETECTION_FAILED when discovery found none, the
  // transfer's code otherwise).
  int32_t CodeErreur() const { return FCodeErreur; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  const String FUrl;
  TReserveTravauxConfigClientsHttp* const FReserve = nullptr;
  bool FDemarre = true;
  TThreadPossede<TThreadAutoProxy> FThread;
  bool FSucces = false;
  String FProxy;
  String FTraces;
  int32_t FCodeErreur = 0;
};

}  // namespace ql
