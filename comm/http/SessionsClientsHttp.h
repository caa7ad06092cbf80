// The HTTP client sessions of the program, registered under
// ISessionsClientsHttp (and IConfigClientsHttp): the user agent of every
// request and the three sessions, each created on first use with its TLS
// choice and owned until the object goes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/http/config/RechercheParamProxyNavigateurs.h"
#include "comm/http/config/TraitementWpad.h"
#include "comm/http/Type_ConfigClientsHttp.h"
#include "comm/http/Type_DemandeAuthProxy.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/InformationsSysteme.h"

namespace ql {

// What the user agent is made of.
struct TypeElementsUserAgent {
  String NomApplication;
  String NomVariante;  // empty when the application has no variant
  TypeVersion Version;
  TypePlateforme Plateforme = win64;
  TypePaysDistribution Pays = FRANCE;
  TypeInfoOS InfoOS;
  String NomMachineComplet;  // empty: left out
};

// "%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)" with
// the name, "_" and the variant, the version's numbers joined by ".", the
// build ("32bit", "64bit", "64bit" by platform), the country's two-letter
// code, the system's version, " " and its service pack, its product type,
// its processor architecture, "; " and its complementary information, "; "
// and the host name; each "_", " " or "; " only with what follows it.
String ConstruireUserAgent(const TypeElementsUserAgent& AElements);
// The two-letter code of a country ("FR" ... "US").
String CodePaysUserAgent(TypePaysDistribution APays);

class TSessionsClientsHttp;
class TThreadConfigClientsHttp;
struct ITraitementTestConfigClientsHttp;
struct ITraitementRechercheAutresConfigClientsHttp;

// The rounds of a test or search that asks for proxy credentials again.
inline constexpr int32_t kNombreMaxToursTestConfigClientsHttp = 8;

// A session of the program's sessions object: its requests are counted
// there, their proxy and proxy credentials come from there.
class TSessionClientsHttpAvecGestionProxy : public TSessionClientsHttp {
 public:
  TSessionClientsHttpAvecGestionProxy(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                                      TSessionsClientsHttp& ASessions);

  void DebutRequete() override;
  void FinRequete() override;
  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise, const IPtr<IReveilThread>& AReveil,
                   String& AProxy) override;
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override;

 private:
  TSessionsClientsHttp& FSessions;  // the owner
};

// Used by the thread that owns it; another thread takes its own object
// through NouvellesSessions.
class TSessionsClientsHttp : public TImplemente<TObjetInterfacable, ISessionsClientsHttp> {
  QL_CLASSE(TSessionsClientsHttp, TObjetInterfacable)

 public:
  // The user agent from the application's information and the system's
  // (InfosOS), the host name left out; a configuration thread of its own,
  // started and initialised before this returns.
  TSessionsClientsHttp(IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                       bool AModeServeur);
  // Over an existing configuration.
  explicit TSessionsClientsHttp(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig);
  ~TSessionsClientsHttp() override;

  bool ModeServeur() const { return FModeServeur; }
  const String& UserAgent() const { return FUserAgent; }
  const std::shared_ptr<TThreadConfigClientsHttp>& ThreadConfig() const { return FThreadConfig; }

  // Asks the user for a proxy's credentials; none here.
  [[nodiscard]] virtual bool DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth);

  // Queues on the configuration thread the browser proxy search and the
  // two WPAD discoveries (DHCP, then DNS), without waiting for them; they
  // are given back for whoever wants to wait.
  std::vector<IPtr<ITraitementConfigClientsHttp>> DemarrerDecouvertesProxies();
  std::vector<IPtr<ITraitementConfigClientsHttp>> DemarrerDecouvertesProxies(
      const TypeSourcesProxyNavigateurs& ANavigateurs, const TypeSourceWpad& AWpad);
  // Where the discovery of a request's script looks (the kind gcpWpad).
  void DefinirSourceWpad(TypeSourceWpad ASource) { FSourceWpad = std::move(ASource); }

  // ---- IConfigClientsHttp ----
  bool GetUtiliserVersionsTLSDuSysteme() override { return FConfig.FUtiliserVersionsTLSDuSysteme; }
  bool GetSansSupportTls1_3() override { return FConfig.FSansSupportTls1_3; }
  bool GetAnciennesVersionsTLS() override { return FConfig.FAnciennesVersionsTLS; }
  void SetAnciennesVersionsTLS(bool AValeur) override;
  TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() override { return FConfig.FGenreConfigProxy; }
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) override;
  String GetProxyHttpSysteme() override { return FConfig.FProxyHttpSysteme; }
  String GetProxyHttpsSysteme() override { return FConfig.FProxyHttpsSysteme; }
  std::vector<String> GetTabExceptionsProxiesSysteme() override { return FConfig.FTabExceptionsProxiesSysteme; }
  String GetProxyHttpQuorlane() override { return FConfig.FProxyHttpQuorlane; }
  void SetProxyHttpQuorlane(StringView AValeur) override;
  String GetProxyHttpsQuorlane() override { return FConfig.FProxyHttpsQuorlane; }
  void SetProxyHttpsQuorlane(StringView AValeur) override;
  std::vector<String> GetTabExceptionsProxiesQuorlane() override { return FConfig.FTabExceptionsProxiesQuorlane; }
  void SetTabExceptionsProxiesQuorlane(const std::vector<String>& AValeur) override;
  String GetUrlConfigProxies() override { return FConfig.FUrlConfigProxies; }
  void SetUrlConfigProxies(StringView AValeur) override;
  std::vector<String> GetTabProxiesConnus() override { return FConfig.FTabProxiesConnus; }
  std::vector<String> GetTabExceptionsProxiesConnues() override { return FConfig.FTabExceptionsProxiesConnues; }
  std::vector<String> GetTabUrlConfigProxiesConnues() override { return FConfig.FTabUrlConfigProxiesConnues; }
  std::vector<String> GetTabUrlTestPlusBuiltIn() override { return FConfig.GetTabUrlTestPlusBuiltIn(); }
  void AjouterProxyConnu(StringView AValeur) override;
  void RenommerProxyConnu(StringView AAncien, StringView ANouveau) override;
  bool ProxyConnuModifiable(StringView AValeur) override { return FConfig.ProxyConnuModifiable(AValeur); }
  void SupprimerTabProxiesConnus(const std::vector<String>& AValeurs) override;
  void AjouterExceptionProxiesConnue(StringView AValeur) override;
  void RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) override;
  bool ExceptionProxiesConnueModifiable(StringView AValeur) override {
    return FConfig.ExceptionProxiesConnueModifiable(AValeur);
  }
  void SupprimerTabExceptionsProxiesConnues(const std::vector<String>& AValeurs) override;
  void AjouterUrlConfigProxiesConnue(StringView AValeur) override;
  void RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) override;
  void SupprimerTabUrlConfigProxiesConnues(const std::vector<String>& AValeurs) override;
  void AjouterUrlTest(StringView AValeur) override;
  void RenommerUrlTest(StringView AAncien, StringView ANouveau) override;
  bool UrlTestModifiable(StringView AValeur) override { return FConfig.UrlTestModifiable(AValeur); }
  void SupprimerTabUrlTest(const std::vector<String>& AValeurs) override;
  std::vector<String> GetTabProxiesAvecInfoAuth() override;
  void SupprimerInfoAuthDeProxies(const std::vector<String>& AProxies) override;
  void CopierConfigQuorlaneVersConfigSysteme() override;
  void NotifierChangementConfigSystemeWin32() override;
  void TesterProxy(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AProxy,
                   const IPtr<IAttente>& AAttente) override;
  void TesterUrlConfigProxies(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AUrl,
                              const IPtr<IAttente>& AAttente) override;
  void TesterConfig(TypeTabResultatsTestsConfigClientsHttp& AResultats, const IPtr<IAttente>& AAttente) override;
  void RechercherAutresConfigs(TypeTabPropositionsModifConfigClientsHttp& APropositions,
                               const IPtr<IAttente>& AAttente) override;
  void AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) override;
  void VerifierChangementConfig(bool AVerifierConfigSysteme) override;
  void AbonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) override;
  void DesabonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) override;

  // ---- ISessionsClientsHttp ----
  TSessionClientsHttp& SessionSansAnciennesVersionsTLS() override;
  TSessionClientsHttp& SessionAvecAnciennesVersionsTLS() override;
  TSessionClientsHttp& SessionParDefaut() override;
  IPtr<ISessionsClientsHttp> NouvellesSessions() override;

  // The copy of the configuration the sessions follow.
  const TypeConfigClientsHttp& Config() const { return FConfig; }

 protected:
  // The treatments of the tests and searches, created with AAttente as
  // their wake-up.
  virtual IPtr<ITraitementTestConfigClientsHttp> CreerTraitementTest(const IPtr<IAttente>& AAttente,
                                                                     const TypeConfigClientsHttp& AConfig);
  virtual IPtr<ITraitementRechercheAutresConfigClientsHttp> CreerTraitementRecherche(
      const IPtr<IAttente>& AAttente, const TypeConfigClientsHttp& AConfig);

 private:
  friend class TSessionClientsHttpAvecGestionProxy;

  // After a change through the configuration thread: when the copy
  // changed, the sessions follow and the subscribers are told.
  void Appliquer(const std::function<bool()>& AChangement);
  // A configuration of the copy's user agent and TLS choices with the
  // given proxy kind.
  TypeConfigClientsHttp ConfigDeTest(TypeGenreConfigProxyClientsHttp AGenre) const;
  TypeTabResultatsTestsConfigClientsHttp ExecuterTest(const TypeConfigClientsHttp& AConfig,
                                                      const IPtr<IAttente>& AAttente);
  // Asks the user for each request's credentials in order, storing each
  // given with its scheme, until the first refusal; true when some were
  // stored.
  bool DemanderInfoAuthProxies(const TypeTabDemandesAuthProxy& ADemandes);
  void RafraichirConfig();
  // The session that fetches the configuration scripts, directly.
  TSessionClientsHttp& SessionScripts();
  void Reconfigurer();
  std::unique_ptr<TSessionClientsHttp> CreerSession(bool AAnciennesVersionsTLS);
  void DebutRequete();
  void FinRequete();
  [[nodiscard]] bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                 const IPtr<IReveilThread>& AReveil, String& AProxy);
  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                         TypeInfoAuthHttp& AInfoAuth);

  const IPtr<IInformationApplication> FInformation;
  const IPtr<IDossierSpecial> FDossierSpecial;
  const bool FModeServeur = false;
  String FUserAgent;
  std::shared_ptr<TThreadConfigClientsHttp> FThreadConfig;
  TypeConfigClientsHttp FConfig;
  // Requests in progress on the sessions (counted from any thread of a
  // session's transfers, read on the owner's).
  std::atomic<int32_t> FRequetesEnCours{0};
  IPtr<TTypeInvocateurMultiple<IAbonneChangementConfigClientsHttp>> FAbonnes;
  std::unique_ptr<TSessionClientsHttp> FSessionSansAnciennesVersions;
  std::unique_ptr<TSessionClientsHttp> FSessionAvecAnciennesVersions;
  std::unique_ptr<TSessionClientsHttp> FSessionParDefaut;
  // Fetches the configuration scripts, directly (SessionScripts).
  std::unique_ptr<TSessionClientsHttp> FSessionScripts;
  TypeSourceWpad FSourceWpad;
};

}  // namespace ql
