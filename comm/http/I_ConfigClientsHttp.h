// The configuration service of the HTTP clients (TLS versions, proxies and
// their known candidates, test URLs). Readers give the current values;
// writers pass the value on to the configuration, and when it changed the
// sessions follow and the subscribers are told.
#pragma once

#include <vector>

#include "comm/http/I_AbonneChangementConfigClientsHttp.h"
#include "comm/http/Type_GenreConfigProxyClientsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IConfigClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7DC48AC8-F37E-4533-8D3D-9B9BC282A250}");

  virtual bool GetUtiliserVersionsTLSDuSysteme() = 0;
  virtual bool GetSansSupportTls1_3() = 0;
  virtual bool GetAnciennesVersionsTLS() = 0;
  virtual void SetAnciennesVersionsTLS(bool AValeur) = 0;
  virtual TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() = 0;
  virtual void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) = 0;
  virtual String GetProxyHttpSysteme() = 0;
  virtual String GetProxyHttpsSysteme() = 0;
  virtual std::vector<String> GetTabExceptionsProxiesSysteme() = 0;
  virtual String GetProxyHttpQuorlane() = 0;
  virtual void SetProxyHttpQuorlane(StringView AValeur) = 0;
  virtual String GetProxyHttpsQuorlane() = 0;
  virtual void SetProxyHttpsQuorlane(StringView AValeur) = 0;
  virtual std::vector<String> GetTabExceptionsProxiesQuorlane() = 0;
  virtual void SetTabExceptionsProxiesQuorlane(const std::vector<String>& AValeur) = 0;
  virtual String GetUrlConfigProxies() = 0;
  virtual void SetUrlConfigProxies(StringView AValeur) = 0;
  virtual std::vector<String> GetTabProxiesConnus() = 0;
  virtual std::vector<String> GetTabExceptionsProxiesConnues() = 0;
  virtual std::vector<String> GetTabUrlConfigProxiesConnues() = 0;
  virtual std::vector<String> GetTabUrlTestPlusBuiltIn() = 0;
  virtual void AjouterProxyConnu(StringView AValeur) = 0;
  virtual void RenommerProxyConnu(StringView AAncien, StringView ANouveau) = 0;
  virtual bool ProxyConnuModifiable(StringView AValeur) = 0;
  virtual void SupprimerTabProxiesConnus(const std::vector<String>& AValeurs) = 0;
  virtual void AjouterExceptionProxiesConnue(StringView AValeur) = 0;
  virtual void RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) = 0;
  virtual bool ExceptionProxiesConnueModifiable(StringView AValeur) = 0;
  virtual void SupprimerTabExceptionsProxiesConnues(const std::vector<String>& AValeurs) = 0;
  virtual void AjouterUrlConfigProxiesConnue(StringView AValeur) = 0;
  virtual void RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) = 0;
  virtual void SupprimerTabUrlConfigProxiesConnues(const std::vector<String>& AValeurs) = 0;
  virtual void AjouterUrlTest(StringView AValeur) = 0;
  virtual void RenommerUrlTest(StringView AAncien, StringView ANouveau) = 0;
  virtual bool UrlTestModifiable(StringView AValeur) = 0;
  virtual void SupprimerTabUrlTest(const std::vector<String>& AValeurs) = 0;
  virtual std::vector<String> GetTabProxiesAvecInfoAuth() = 0;
  // When no request is in progress and the configuration changed since the
  // last look, the sessions follow it and the subscribers are told.
  virtual void VerifierChangementConfig(bool AVerifierConfigSysteme) = 0;
  virtual void AbonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) = 0;
  virtual void DesabonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) = 0;
};

}  // namespace ql
