// The keeper of the HTTP client configuration shared by the program's
// sessions objects, and the thread that runs the configuration treatments
// (proxy discovery, tests, searches). The configuration is kept in the
// settings file "ConfigClientsHttp.xcfg" of the folder given (none for an
// empty folder), written after each change and read again when another
// process rewrites it; the machine's default proxy configuration is
// followed. Every change goes through the operations below, which refuse a
// change made on a stale copy and answer whether the caller's copy changed
// (refreshing it then). Safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "comm/http/Type_ConfigClientsHttp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/fichiers/SurveillanceFichiers.h"

namespace ql {

QL_RESOURCESTRING(ThreadConfigClientsHttp_RS_SlashInterdit, u"Un nom de serveur ne doit pas contenir le caractère \"/\"")

QL_RESOURCESTRING(ThreadConfigClientsHttp_RS_ListeTronquee,
                  u"Une liste du fichier dépasse le nombre d'entrées ou la longueur de nom admis : la suite est ignorée")

inline constexpr char16_t kNomFichierConfigClientsHttp[] = u"ConfigClientsHttp.xcfg";
// The largest settings file read; a larger one is refused unread.
inline constexpr int64_t kTailleMaxFichierConfigClientsHttp = 1024 * 1024;
// The defaults of a configuration no file has set yet.
inline constexpr const char16_t* kExceptionsProxiesParDefaut[] = {u"127.0.0.1", u"localhost", u"<local>"};
inline constexpr const char16_t* kUrlsTestParDefaut[] = {u"https://www.wikipedia.org/", u"https://www.debian.org/"};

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
  // Created suspended; Start, then AttendreFinInitialisation. ADossierCommun
  // ends with its separator; empty, nothing is read or written.
  TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent);

  // The tick clock (ms) of the look at the machine's default proxy
  // configuration; set before Start.
  void SetHorloge(std::function<uint64_t()> AHorloge) { FHorloge = std::move(AHorloge); }
  // The longest sleep between two looks at the clock (10000 ms); set
  // before Start.
  void SetDelaiAttente(uint32_t ADelaiMs) { FDelaiAttenteMs = ADelaiMs; }
  // The file's path (empty without folder).
  String NomFichier() const;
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

  // The record's choice of credentials for a proxy (TypeConfigClientsHttp).
  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                         uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  TypeTabChaines GetTabProxiesAvecInfoAuth() const;
  void SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies);

  const String& DossierCommun() const { return FDossierCommun; }

 protected:
  void Execute() override;
  void TerminatedSet() override;
  // A settings file that could not be read, told once until a read
  // succeeds (the operations journal).
  virtual void JournaliserErreurLecture(StringView AMessage);

 private:
  friend class TTraitementModifExterneConfigClientsHttp;
  // The file changed on disk: read again, into a copy applied only whole.
  void SurModificationExterne();
  // The error to journal (empty when none, or told already).
  String LireDocument() QL_EXIGE(FVerrou);
  void Journaliser(const String& AErreur);
  void PurgerNomsInvalides() QL_EXIGE(FVerrou);
  void BoucleSansFichier();
  void BoucleAvecFichier();
  // One pass over the treatments; true when the thread is to stop.
  bool Passe();

  // A change made on ACopie's behalf: a stale copy is refreshed only;
  // otherwise AModification is applied and ACopie refreshed when the
  // revision moved.
  bool Changer(TypeConfigClientsHttp& ACopie, const std::function<bool(TypeConfigClientsHttp&)>& AModification);
  void RafraichirConfigSysteme() QL_EXIGE(FVerrou);

  const String FDossierCommun;
  TEvenementThread FEvenement{false};
  // The same wake-up, for the wait beside the folder's notification.
  platform::TEvenementSurveillance FEvenementSurveillance;
  mutable platform::TMutex FVerrou;
  TypeConfigClientsHttp FConfig QL_GARDE_PAR(FVerrou);
  std::vector<IPtr<ITraitementConfigClientsHttp>> FTraitementsEnCours QL_GARDE_PAR(FVerrou);
  TypeInfoProxyHttp FInfoProxyParDefautSysteme QL_GARDE_PAR(FVerrou);
  bool FInfoProxyParDefautLue QL_GARDE_PAR(FVerrou) = false;
  bool FArretDemande QL_GARDE_PAR(FVerrou) = false;
  int32_t FRevisionDerniereEcriture QL_GARDE_PAR(FVerrou) = 0;
  // The lines of failed reads told already, until a read succeeds.
  std::vector<String> FErreursJournalisees QL_GARDE_PAR(FVerrou);
  // Used on the thread only.
  IPtr<IPersistanceParametresApplicatifPartages> FPersistance;
  std::function<uint64_t()> FHorloge;
  uint32_t FDelaiAttenteMs;
};

}  // namespace ql
