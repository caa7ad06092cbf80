// The keeper of the HTTP client configuration shared by the program's
// sessions objects, and the thread that runs the configuration treatments
// (proxy discovery, tests, searches). For now the configuration lives in
// memory only, starting with the user agent it is given. Every change goes
// through the operations below, which answer whether the caller's copy
// changed (and refresh it then). Safe from any thread.
#pragma once

#include <functional>
#include <vector>

#include "comm/http/Type_ConfigClientsHttp.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

// A treatment run by the configuration thread: stepped until it is finished.
struct ITraitementConfigClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{28E1B94F-5931-4E1F-8AE1-21CB2BA15FDC}");

  // One step, given the authoritative configuration; called on the
  // configuration thread under its lock, so it never calls back into the
  // thread's locking operations.
  virtual void Traiter(TypeConfigClientsHttp& AConfig) = 0;
  virtual bool GetAcheve() = 0;
};

class TThreadConfigClientsHttp : public TQLThread {
 public:
  // Created suspended; Start, then AttendreFinInitialisation.
  TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent);
  // Asks the stop and waits for the end (the treatments still queued run
  // to their end first).
  ~TThreadConfigClientsHttp() override;

  // Queues a treatment and wakes the thread.
  void AjouterTraitement(const IPtr<ITraitementConfigClientsHttp>& ATraitement);
  // The thread ends at its next wake-up once no treatment is queued.
  void DemanderArret();
  // Wakes the thread (a treatment's worker has ended).
  void SignalerEvenement();

  // Whether ACopie is older than the configuration; it is refreshed then.
  [[nodiscard]] bool VerifierChangementConfig(TypeConfigClientsHttp& ACopie, bool AVerifierConfigSysteme);

  // The changes, each applied to the configuration and answering whether
  // ACopie changed. A copy older than the configuration is only refreshed
  // (true, nothing applied).
  [[nodiscard]] bool SetAnciennesVersionsTLS(bool AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SetProxyHttpQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SetProxyHttpsQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SetUrlConfigProxies(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool AjouterProxyConnu(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool RenommerProxyConnu(StringView AAncien, StringView ANouveau, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool AjouterExceptionProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau,
                                                    TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs,
                                                          TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool AjouterUrlConfigProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau,
                                                    TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs,
                                                         TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool AjouterUrlTest(StringView AValeur, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool RenommerUrlTest(StringView AAncien, StringView ANouveau, TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool SupprimerTabUrlTest(const TypeTabChaines& AValeurs, TypeConfigClientsHttp& ACopie);
  // The program's own proxies become the machine's default configuration,
  // which the system's fields then follow, and the kind the system's.
  // Raises EExceptionWinhttp when the default cannot be written (nothing
  // changed then).
  [[nodiscard]] bool CopierConfigQuorlaneVersConfigSysteme(TypeConfigClientsHttp& ACopie);
  // The system's settings changed: a new revision, always true.
  [[nodiscard]] bool NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& ACopie);
  [[nodiscard]] bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition,
                                                     TypeConfigClientsHttp& ACopie);

  // Runs AModification on the configuration under the lock; true when it
  // changed something.
  [[nodiscard]] bool Modifier(const std::function<bool(TypeConfigClientsHttp&)>& AModification);
  // A copy of the current configuration.
  TypeConfigClientsHttp GetConfig() const;
  int32_t Revision() const;

  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const;
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  TypeTabChaines GetTabProxiesAvecInfoAuth() const;
  void SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies);

  const String& DossierCommun() const { return FDossierCommun; }

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  // A change made on ACopie's behalf: a stale copy is refreshed only;
  // otherwise AModification is applied and ACopie refreshed when the
  // revision moved.
  bool Changer(TypeConfigClientsHttp& ACopie, const std::function<bool(TypeConfigClientsHttp&)>& AModification);
  void RafraichirConfigSysteme() QL_EXIGE(FVerrou);

  const String FDossierCommun;
  TEvenementThread FEvenement{false};
  mutable platform::TMutex FVerrou;
  TypeConfigClientsHttp FConfig QL_GARDE_PAR(FVerrou);
  std::vector<IPtr<ITraitementConfigClientsHttp>> FTraitementsEnCours QL_GARDE_PAR(FVerrou);
  TypeInfoProxyHttp FInfoProxyParDefautSysteme QL_GARDE_PAR(FVerrou);
  bool FInfoProxyParDefautLue QL_GARDE_PAR(FVerrou) = false;
  bool FArretDemande QL_GARDE_PAR(FVerrou) = false;
};

}  // namespace ql
