// The configuration service of the HTTP clients (TLS versions, proxies and
// their known candidates, test URLs). Readers give the current values;
// writers pass the value on to the configuration, and when it changed the
// sessions follow and the subscribers are told.
#pragma once

#include <vector>

#include "comm/http/I_AbonneChangementConfigClientsHttp.h"
#include "comm/http/Type_GenreConfigProxyClientsHttp.h"
#include "comm/http/Type_PropositionModifConfigClientsHttp.h"
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/boucle/I_Attente.h"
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
  // Forgets the stored credentials of the proxies (no reconfiguration).
  virtual void SupprimerInfoAuthDeProxies(const std::vector<String>& AProxies) = 0;
  // The program's own proxies become the machine's default configuration,
  // and the kind the system's.
  virtual void CopierConfigQuorlaneVersConfigSysteme() = 0;
  // The system's settings changed: every session follows again.
  virtual void NotifierChangementConfigSystemeWin32() = 0;
  // The tests: each waits through AAttente, asks for the credentials the
  // proxies wanted (stopping at the first refusal) and, when some were
  // given, tests again. A configuration of the program's own proxy kind
  // with AProxy for both protocols; of a configuration script at AUrl; the
  // current configuration.
  virtual void TesterProxy(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AProxy,
                           const IPtr<IAttente>& AAttente) = 0;
  virtual void TesterUrlConfigProxies(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AUrl,
                                      const IPtr<IAttente>& AAttente) = 0;
  virtual void TesterConfig(TypeTabResultatsTestsConfigClientsHttp& AResultats, const IPtr<IAttente>& AAttente) = 0;
  // Other configurations that work, the same way.
  virtual void RechercherAutresConfigs(TypeTabPropositionsModifConfigClientsHttp& APropositions,
                                       const IPtr<IAttente>& AAttente) = 0;
  virtual void AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) = 0;
  // When no request is in progress and the configuration changed since the
  // last look, the sessions follow it and the subscribers are told.
  virtual void VerifierChangementConfig(bool AVerifierConfigSysteme) = 0;
  virtual void AbonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) = 0;
  virtual void DesabonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) = 0;
};

}  // namespace ql
