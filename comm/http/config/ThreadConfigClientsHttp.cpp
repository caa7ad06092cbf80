/*
 * Holds the one shared configuration behind a mutex and runs the thread that keeps it in step with
 * a document on disk. Callers work on copies: a change goes through Changer, which compares the
 * copy's revision with the current one, applies the change under the lock and signals the thread.
 * On that signal the thread runs Passe, which steps the queued treatments and writes the document
 * if the revision has moved since the last write. File changes made elsewhere come back through
 * SurModificationExterne, and the machine's default proxy is looked at from time to time. Slow
 * work (file access, journal, waking the main thread) stays outside the lock where possible.
 */
#include "comm/http/config/ThreadConfigClientsHttp.h"

#include "framework/internet/Type_UrlDecomposee.h"

#include <algorithm>
#include <chrono>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/EchappementJournal.h"

namespace ql {

namespace {

// The longest sleep of the thread, and the period of its look at the
// machine's default proxy configuration (ms).
constexpr uint32_t kDelaiAttenteMs = 10000;
// Tested only when a wait runs its full time, so this is a minimum: with sleeps of 10000 ms and no
// wake-up, the look comes at the fifth sleep's end; signals and folder changes in between put it
// off.
constexpr uint64_t kPeriodeConfigSystemeMs = 50000;

// The steady clock only moves forward, so setting the machine's time neither hurries nor delays
// the periodic look.
uint64_t TicksMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Applies to the names of proxies and exceptions only; URLs need their slashes and do not come
// through here. Callers run it before Changer, so a refused name leaves both the configuration and
// the caller's copy as they were. PurgerNomsInvalides holds entries read from the document to the
// same rule.
void VerifierNom(StringView ANom) {
  if (ANom.find(u'/') != StringView::npos) throw Exception(ChargerChaineRessource(ThreadConfigClientsHttp_RS_SlashInterdit));
}

}  // namespace

// The settings store's handler of a change on disk.
class TTraitementModifExterneConfigClientsHttp
    : public TImplemente<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
  QL_CLASSE(TTraitementModifExterneConfigClientsHttp, TObjetInterfacable)

 public:
  explicit TTraitementModifExterneConfigClientsHttp(TThreadConfigClientsHttp& AThread)
      : TImplemente(true), FThread(AThread) {}
  // Both arguments are left aside: the thread rereads through its own FPersistance.
  void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>&, bool) override {
    FThread.SurModificationExterne();
  }

 private:
  // Not owned. Execute creates the handler and unhooks it from the store before it ends, so the
  // reference is not called once the thread is done.
  TThreadConfigClientsHttp& FThread;
};

// The default exceptions and test URLs go in before any document is read. Execute takes the
// revision reached after its first read as already written, so these defaults alone do not cause a
// write.
TThreadConfigClientsHttp::TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent)
    : TQLThread(nullptr, true), FDossierCommun(std::move(ADossierCommun)), FHorloge(TicksMs), FDelaiAttenteMs(kDelaiAttenteMs) {
  platform::TPriseMutex prise(FVerrou);
  FConfig.FUserAgent = String(AUserAgent);
  for (const char16_t* e : kExceptionsProxiesParDefaut) static_cast<void>(FConfig.AjouterExceptionProxiesConnue(e));
  for (const char16_t* u : kUrlsTestParDefaut) static_cast<void>(FConfig.AjouterUrlTest(u));
}

// The wait has to happen here: Execute uses this class's members, which are destroyed as soon as
// this body returns. The stop is asked first, so that a sleeping thread wakes at once.
TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  DemanderArret();
  ArreterEtAttendre();
}

// Folder and file name are joined as they stand, with no separator put between them. An empty
// folder gives an empty name, and Execute then creates no store.
String TThreadConfigClientsHttp::NomFichier() const {
  return FDossierCommun.empty() ? String() : FDossierCommun + kNomFichierConfigClientsHttp;
}

// A termination takes the same path as DemanderArret, so the queued treatments are still run to
// their end.
void TThreadConfigClientsHttp::TerminatedSet() { DemanderArret(); }

// The loop waits on one event or the other, depending on whether the folder is watched; the sender
// does not know which, so both are signalled.
void TThreadConfigClientsHttp::SignalerEvenement() {
  FEvenement.Signaler();
  FEvenementSurveillance.Signaler();
}

void TThreadConfigClientsHttp::AjouterTraitement(const IPtr<ITraitementConfigClientsHttp>& ATraitement) {
  {
    platform::TPriseMutex prise(FVerrou);
    FTraitementsEnCours.push_back(ATraitement);
  }
  // Signalled after the lock is released, so the woken thread does not run straight into it.
  SignalerEvenement();
}

void TThreadConfigClientsHttp::DemanderArret() {
  {
    platform::TPriseMutex prise(FVerrou);
    // Must be set before the signal: only Passe reads this flag, and a wait that merely times out
    // does not run Passe, so a signal sent too early could leave the thread asleep for good.
    FArretDemande = true;
  }
  SignalerEvenement();
}

// The process's journal is reached from the main thread only: the line
// goes there.
void TThreadConfigClientsHttp::JournaliserErreurLecture(StringView AMessage) {
  String message(AMessage);
  static_cast<void>(EchapperSurUneLigne(AMessage, message));  // as it is when nothing to escape
  // The line is built here and captured by value: the posted function holds nothing of this
  // object, which may be gone when the main thread runs it.
  TBouclePrincipale::Poster([ligne = Format(u"%0:s : %1:s", NomFichier(), message)] {
    IPtr<IAdminJournalEvenement> journal;
    // With no journal registered the line is dropped.
    if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IAdminJournalEvenement>(journal))
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur, ligne);
  });
}

// The document's configuration, read into a copy: a file that does not
// read whole leaves the configuration in force, and is told once.
String TThreadConfigClientsHttp::LireDocument() {
  // Reading into a copy means an exception halfway through LireXml cannot leave FConfig half
  // filled. The caller holds the lock. The answer is the line to journal, empty when there is none
  // or when it was told already.
  TypeConfigClientsHttp lue = FConfig;
  String erreur;
  bool troncature = false;
  bool lueEntiere = true;
  try {
    lue.LireXml(FPersistance->GetNodeRoot(), &troncature);
  } catch (const Exception& e) {
    erreur = e.Message();
    lueEntiere = false;
  }
  // A damaged document is an error only if its "Version1" node is missing too; with that node
  // present, what was read is applied.
  if (erreur.empty() && FPersistance->GetCorrompu() &&
      !TXMLUtils::ExisteNoeud(FPersistance->GetNodeRoot(), u"Version1"))
    erreur = ChargerChaineRessource(PersistanceParametresApplicatif_RS_ErreurLectureXml);
  // Comes last, so a cut list is reported only when nothing worse was found.
  if (erreur.empty() && troncature) erreur = ChargerChaineRessource(ThreadConfigClientsHttp_RS_ListeTronquee);
  if (!erreur.empty()) {
    String aJournaliser;
    // Each distinct message is told once until a clean read. With the reads "A", "A", clean, "A",
    // the journal gets "A" twice: at the first read and at the last.
    if (std::find(FErreursJournalisees.begin(), FErreursJournalisees.end(), erreur) == FErreursJournalisees.end()) {
      FErreursJournalisees.push_back(erreur);
      aJournaliser = erreur;
    }
    // A list cut at its bound is applied all the same.
    if (lueEntiere && troncature) FConfig = std::move(lue);
    return aJournaliser;
  }
  // A clean read forgets the messages told, so an error that comes back later is journaled again.
  FErreursJournalisees.clear();
  FConfig = std::move(lue);
  return String();
}

// Outside the lock: a journal never holds up the configuration.
void TThreadConfigClientsHttp::Journaliser(const String& AErreur) {
  if (AErreur.empty()) return;
  try {
    JournaliserErreurLecture(AErreur);
  } catch (...) {
    // The journal is a help only.
  }
}

// Called under the lock, and after FRevisionDerniereEcriture has been set: the removals then move
// the revision past it, and the next Passe writes the cleaned lists. Set afterwards, it would hide
// them and the document would keep the bad entries.
void TThreadConfigClientsHttp::PurgerNomsInvalides() {
  const int32_t avant = FConfig.FRevision;
  // Walks a copy, because each removal changes the list itself.
  for (const String& proxy : TypeTabChaines(FConfig.FTabProxiesConnus))
    if (proxy.find(u'/') != String::npos) static_cast<void>(FConfig.SupprimerProxyConnu(proxy));
  for (const String& exception : TypeTabChaines(FConfig.FTabExceptionsProxiesConnues))
    if (exception.find(u'/') != String::npos) static_cast<void>(FConfig.SupprimerExceptionProxiesConnue(exception));
  if (FConfig.FRevision != avant) SignalerEvenement();
}

void TThreadConfigClientsHttp::SurModificationExterne() {
  // The file is read before the lock is taken, so callers are not held up by the disk.
  FPersistance->LireFichier();
  String erreur;
  {
    platform::TPriseMutex prise(FVerrou);
    erreur = LireDocument();
    RafraichirConfigSysteme();
    // What has just been read counts as written; otherwise the next Passe would write the document
    // straight back.
    FRevisionDerniereEcriture = FConfig.FRevision;
    PurgerNomsInvalides();
  }
  Journaliser(erreur);
  // Done after the lock is released, so the main thread can read the new configuration at once.
  ReveillerThreadPrincipal();
}

void TThreadConfigClientsHttp::Execute() {
  // Without a common folder there is no store: FPersistance stays null, nothing is read, watched
  // or written, and the loop waits on FEvenement alone.
  if (!FDossierCommun.empty()) {
    FPersistance = Creer<TPersistanceParametresApplicatif>(NomFichier(), nullptr, u"1", NDS_Societe,
                                                           lfMettreDeCoteEndommage,
                                                           kTailleMaxFichierConfigClientsHttp);
    FPersistance->SetTraitementModifExterne(Creer<TTraitementModifExterneConfigClientsHttp>(*this));
  }
  uint64_t prochainRegardSysteme;
  String erreur;
  {
    platform::TPriseMutex prise(FVerrou);
    if (FPersistance) erreur = LireDocument();
    RafraichirConfigSysteme();
    prochainRegardSysteme = FHorloge() + kPeriodeConfigSystemeMs;
    // The 0 is not compared with anything: Passe tests FPersistance first.
    FRevisionDerniereEcriture = FPersistance ? FConfig.FRevision : 0;
    PurgerNomsInvalides();
  }
  Journaliser(erreur);
  // Comes after the first read, so whoever waits for the end of the initialisation finds the
  // document's values in place.
  SignalerFinInitialisation();
  std::unique_ptr<platform::TNotificationChangementDossier> notification;
  if (FPersistance) {
    notification = std::make_unique<platform::TNotificationChangementDossier>(
        StringVersUtf8(FDossierCommun), platform::FILE_NOTIFY_CHANGE_LAST_WRITE | platform::FILE_NOTIFY_CHANGE_FILE_NAME);
    // Catches a change made between the first read and the start of the watch, for which no
    // notification would come.
    FPersistance->VerifierModifExterne();
  }
  for (;;) {
    bool evenement = false;
    if (notification) {
      // One wait covers both the wake-ups and the folder. Arret here means that
      // FEvenementSurveillance was signalled, not that the thread must end; Passe decides that.
      switch (notification->Attendre(FEvenementSurveillance, static_cast<int32_t>(FDelaiAttenteMs))) {
        case platform::TFinAttenteNotification::Arret:
          evenement = true;
          break;
        case platform::TFinAttenteNotification::Notification:
          // Rearmed before the check: a change that lands during the check then raises a new
          // notification instead of being missed.
          notification->Rearmer();
          FPersistance->VerifierModifExterne();
          // Back to waiting: a folder change counts neither as a wake-up nor as a full sleep.
          continue;
        case platform::TFinAttenteNotification::Delai:
          break;
      }
    } else {
      evenement = FEvenement.Attendre(FDelaiAttenteMs);
    }
    if (evenement) {
      if (Passe()) break;
    } else {
      platform::TPriseMutex prise(FVerrou);
      if (FHorloge() >= prochainRegardSysteme) {
        prochainRegardSysteme = FHorloge() + kPeriodeConfigSystemeMs;
        RafraichirConfigSysteme();
      }
    }
  }
  // The watch goes first, then the handler, which refers to this thread, and the store last.
  notification.reset();
  if (FPersistance) FPersistance->SetTraitementModifExterne(nullptr);
  FPersistance = nullptr;
}

bool TThreadConfigClientsHttp::Passe() {
  // The finished treatments are released after the lock.
  std::vector<IPtr<ITraitementConfigClientsHttp>> instantane;
  bool arreter;
  bool ecrire = false;
  {
    platform::TPriseMutex prise(FVerrou);
    // The copy allows erasing from the list during the walk and keeps a finished treatment alive
    // until the lock is released.
    instantane = FTraitementsEnCours;
    for (const IPtr<ITraitementConfigClientsHttp>& traitement : instantane) {
      // One step per treatment and per pass. A treatment that is not finished waits for the next
      // signal, such as the one sent when its worker ends.
      traitement->Traiter(FConfig);
      if (traitement->GetAcheve()) std::erase(FTraitementsEnCours, traitement);
    }
    // Comparing revisions groups the changes: if 7 was last written and three changes have led to
    // 10, there is one write and 10 is recorded.
    if (FPersistance && FRevisionDerniereEcriture != FConfig.FRevision) {
      // The document's nodes are filled under the lock, from a steady configuration; the slower
      // write to disk follows outside it.
      FConfig.EcrireXml(FPersistance->GetNodeRoot());
      FRevisionDerniereEcriture = FConfig.FRevision;
      ecrire = true;
    }
    // Judged after the steps, so a treatment that finishes in this pass no longer holds up the
    // stop. What it changed is still written below before the thread ends.
    arreter = FArretDemande && FTraitementsEnCours.empty();
  }
  if (ecrire) {
    // A refused write comes back as a change on disk, read then.
    static_cast<void>(FPersistance->EcrireFichier());
    ReveillerThreadPrincipal();
  }
  return arreter;
}

// A store that cannot be read leaves the system's fields as they were.
void TThreadConfigClientsHttp::RafraichirConfigSysteme() {
  // The caller holds the lock. SignalerEvenement can be called under it, since it only sets the
  // two events.
  TypeInfoProxyHttp info;
  try {
    info = GetConfigProxyParDefaut();
  } catch (const Exception&) {
    return;
  }
  // Without this test each look would assign the fields again and wake the thread for nothing.
  if (info == FInfoProxyParDefautSysteme) return;
  FInfoProxyParDefautSysteme = info;
  static_cast<void>(FConfig.AffecterInfoProxySysteme(info));  // the revision tells
  SignalerEvenement();
}

bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp& ACopie, bool AVerifierConfigSysteme) {
  platform::TPriseMutex prise(FVerrou);
  // Done before the comparison, so a change in the system's settings reaches the caller in this
  // same call.
  if (AVerifierConfigSysteme) RafraichirConfigSysteme();
  if (ACopie.FRevision == FConfig.FRevision) return false;
  ACopie = FConfig.Dupliquer();
  return true;
}

bool TThreadConfigClientsHttp::Changer(TypeConfigClientsHttp& ACopie,
                                       const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    // A change made on a stale copy is not applied: the caller sees the
    // configuration first.
    if (ACopie.FRevision != FConfig.FRevision) {
      ACopie = FConfig.Dupliquer();
      return true;
    }
    static_cast<void>(AModification(FConfig));  // the revision tells
    // The copy's revision was just found equal to the configuration's, so it serves as the value
    // before the change. With both at 12, a change leading to 13 answers true and refreshes the
    // copy; one that alters nothing leaves 12 and answers false. A copy at 11 would have been
    // refreshed above, with nothing applied.
    change = FConfig.FRevision != ACopie.FRevision;
    if (change) ACopie = FConfig.Dupliquer();
  }
  // Sent even when nothing moved: Passe compares the revisions and then writes nothing.
  SignalerEvenement();
  return change;
}

bool TThreadConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur, TypeConfigClientsHttp& ACopie) {
  // Capturing by reference is enough here and in the operations below: Changer runs the function
  // before it returns and does not keep it.
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetAnciennesVersionsTLS(AValeur); });
}
bool TThreadConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur,
                                                   TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetGenreConfigProxy(AValeur); });
}
bool TThreadConfigClientsHttp::SetProxyHttpQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetProxyHttpQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetProxyHttpsQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetProxyHttpsQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur,
                                                               TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetTabExceptionsProxiesQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetUrlConfigProxies(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetUrlConfigProxies(AValeur); });
}
bool TThreadConfigClientsHttp::AjouterProxyConnu(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  VerifierNom(AValeur);
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterProxyConnu(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau,
                                                  TypeConfigClientsHttp& ACopie) {
  // Only the new name is checked; the old one just designates an entry.
  VerifierNom(ANouveau);
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.RenommerProxyConnu(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs,
                                                         TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabProxiesConnus(AValeurs); });
}
bool TThreadConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  VerifierNom(AValeur);
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterExceptionProxiesConnue(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau,
                                                              TypeConfigClientsHttp& ACopie) {
  VerifierNom(ANouveau);
  return Changer(ACopie,
                 [&](TypeConfigClientsHttp& c) { return c.RenommerExceptionProxiesConnue(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs,
                                                                    TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabExceptionsProxiesConnues(AValeurs); });
}
bool TThreadConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterUrlConfigProxiesConnue(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau,
                                                              TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie,
                 [&](TypeConfigClientsHttp& c) { return c.RenommerUrlConfigProxiesConnue(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs,
                                                                   TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlConfigProxiesConnues(AValeurs); });
}
namespace {

// A test URL is split at every test: one that cannot be is refused with
// the splitting error (EExceptionWinhttp) before anything changes.
void VerifierUrlTestDecomposable(StringView AValeur) {
  while (!AValeur.empty() && AValeur.front() <= u' ') AValeur.remove_prefix(1);
  while (!AValeur.empty() && AValeur.back() <= u' ') AValeur.remove_suffix(1);
  // The split result is thrown away; only the exception matters. A blank value passes and is left
  // to the configuration's own operation.
  if (!AValeur.empty()) TypeUrlDecomposee().SetUrlComplete(AValeur);
}

}  // namespace

bool TThreadConfigClientsHttp::AjouterUrlTest(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  // The check trims its own view of the text; the value passed on below is the caller's, blanks
  // included.
  VerifierUrlTestDecomposable(AValeur);
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterUrlTest(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau,
                                               TypeConfigClientsHttp& ACopie) {
  VerifierUrlTestDecomposable(ANouveau);
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.RenommerUrlTest(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& AValeurs, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlTest(AValeurs); });
}

bool TThreadConfigClientsHttp::CopierConfigQuorlaneVersConfigSysteme(TypeConfigClientsHttp& ACopie) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    // The same rule for a stale copy as in Changer: refreshed, nothing applied, and the machine's
    // settings left alone.
    if (ACopie.FRevision != FConfig.FRevision) {
      ACopie = FConfig.Dupliquer();
      return true;
    }
    const int32_t avant = ACopie.FRevision;
    // Comes first because it can raise: FConfig is still untouched then. The refresh after it
    // reads back what the machine now holds, and only then does the kind switch to the system's.
    SetConfigProxyParDefaut(FConfig.ConstruireInfoProxyDeGenre(gcpConfigQuorlane));
    RafraichirConfigSysteme();
    static_cast<void>(FConfig.SetGenreConfigProxy(gcpConfigSysteme));  // the revision tells
    change = FConfig.FRevision != avant;
    if (change) ACopie = FConfig.Dupliquer();
  }
  SignalerEvenement();
  return change;
}

bool TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& ACopie) {
  {
    platform::TPriseMutex prise(FVerrou);
    // Moves the revision although no field changed, which makes every other copy stale, so that
    // its holder refreshes at its next check. With a store, it also leads Passe to write the
    // document.
    FConfig.IncRevision();
    ACopie = FConfig.Dupliquer();
  }
  SignalerEvenement();
  return true;
}

bool TThreadConfigClientsHttp::AppliquerPropositionModifConfig(
    const TypePropositionModifConfigClientsHttp& AProposition, TypeConfigClientsHttp& ACopie) {
  // The whole proposal is applied under a single lock, and not at all if the copy is stale.
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AppliquerPropositionModif(AProposition); });
}

bool TThreadConfigClientsHttp::Modifier(const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    // No copy and so no staleness test: the function works on the current values. The answer is
    // the function's own word, not a comparison of revisions, while the write to disk still
    // depends on the revision. Like a treatment's step, it must not call the locking operations.
    change = AModification(FConfig);
  }
  SignalerEvenement();
  return change;
}

TypeConfigClientsHttp TThreadConfigClientsHttp::GetConfig() const {
  platform::TPriseMutex prise(FVerrou);
  // The caller gets its own duplicate and can read it without the lock; its revision later tells
  // whether it is stale.
  return FConfig.Dupliquer();
}

int32_t TThreadConfigClientsHttp::Revision() const {
  platform::TPriseMutex prise(FVerrou);
  // May be out of date as soon as the lock is released; good for spotting a change, not for
  // guarding one.
  return FConfig.FRevision;
}

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes,
                                                   uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                                                   TypeInfoAuthHttp& AInfoAuth) {
  bool resultat;
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    // The lookup may itself change the configuration, so the revision is compared around it and
    // the thread is woken only if it moved.
    const int32_t avant = FConfig.FRevision;
    resultat = FConfig.TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, ASchemaRetenu, AInfoAuth);
    change = FConfig.FRevision != avant;
  }
  if (change) SignalerEvenement();
  return resultat;
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  {
    platform::TPriseMutex prise(FVerrou);
    FConfig.SetInfoAuthProxy(AProxy, AInfoAuth);
  }
  SignalerEvenement();
}

TypeTabChaines TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() const {
  platform::TPriseMutex prise(FVerrou);
  // The returned list is copied before the lock is released, so the caller does not share it with
  // the thread.
  return FConfig.FTabProxiesAvecInfoAuth;
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    change = FConfig.SupprimerInfoAuthDeProxies(AProxies);
  }
  // The thread is woken only when something was removed.
  if (change) SignalerEvenement();
}

}  // namespace ql
