// Watching a file that another process may rewrite, so that the program
// reloads it.
//
// A worker thread waits for the change notifications of the file's folder
// and compares the file's last write time with the one it saw last. The
// watcher, an application service, runs on the main thread: it hands each
// modification, or the thread's failure, to its handler there. After a
// failure the watcher starts a new thread one minute later.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/boucle/QLThread.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/fichiers/SurveillanceFichiers.h"

namespace ql {

// What the program does with what the watcher sees; called on the main
// thread.
struct ITraitementSurModificationFichier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F9C0B44C-F326-4FCD-92A9-3C487FFD629D}");

  // The file was modified.
  virtual void SurModification(const String& ANomFichier) = 0;
  // The watcher thread ended with AException; it belongs to the watcher: do
  // not keep it.
  virtual void SurErreur(const String& ANomFichier, const Exception& AException) = 0;
};

struct IServiceQuorlaneSurveillantModificationFichier : virtual IServiceQuorlane {
  static constexpr TGUID IID = QL_GUID("{FD275EEC-342D-4AD1-BDD2-385D62B09594}");

  // Forgets the handler: from then on the watcher does nothing.
  virtual void DetacherTraitement() = 0;
};

// The thread that waits for the change notifications of the file's folder.
class TThreadNotificationsFichier : public TQLThread {
 public:
  // Raises the system failure "CreateEvent" when the stop event cannot be
  // made.
  TThreadNotificationsFichier(const String& ANomFichier, uint32_t AFlagNotifications);
  ~TThreadNotificationsFichier() override;

  // Set by the thread when the file's last write time changed; cleared by
  // the main thread once it has told the handler.
  bool FichierModifie() const { return FFichierModifie.load(); }
  void SetFichierModifie(bool AValeur) { FFichierModifie.store(AValeur); }

  // Sets the stop event and waits for the end of the thread.
  void Arreter();

 protected:
  // Raises the system failure "FindFirstChangeNotification" when the folder
  // cannot be watched, "FindNextChangeNotification" when it stops being
  // watchable (deleted), "WaitForMultipleObjects" when the wait fails.
  void Execute() override;
  void TerminatedSet() override;

 private:
  void NoterDateDerniereEcriture();

  const String FNomFichier;
  std::unique_ptr<platform::TEvenementSurveillance> FEventFinThreadPrincipal;
  std::atomic<bool> FFichierModifie{false};
  TDateTime FLastWriteTime = 0;  // the thread's own
  const uint32_t FFlagNotifications;
};

class TSurveillantModificationFichier
    : public TImplemente<TServiceQuorlaneNonReentrant, IServiceQuorlaneSurveillantModificationFichier> {
  QL_CLASSE(TSurveillantModificationFichier, TServiceQuorlaneNonReentrant)

 public:
  // How long a failed watch waits before it starts again.
  static constexpr int64_t kDelaiRedemarrageMs = 60000;

  // Watches ANomFichier (a full path) for the changes of AFlagNotifications
  // (platform::DrapeauNotificationChangement) and starts the thread at once.
  // The owner registers the watcher with TServicesApplication. AHorloge sets
  // the restart deadlines (the system's tick count when nil).
  TSurveillantModificationFichier(const String& ANomFichier, IPtr<ITraitementSurModificationFichier> ATraitement,
                                  uint32_t AFlagNotifications, IPtr<IHorlogeTicks> AHorloge = nullptr);

  // One step, on the main thread: reports the failure of the thread (then
  // frees it) or a modification it saw; without thread, starts a new one once
  // the restart delay has passed. Always true: nothing is ever pending.
  bool Executer() override;
  void DetacherTraitement() override;

  // Whether a watcher thread is running.
  bool EstEnSurveillance() const;

 protected:
  // Stops the thread.
  ~TSurveillantModificationFichier() override;

 private:
  void SignalerErreur(const std::exception_ptr& AException);
  void SurveillerSansThread();

  std::unique_ptr<TThreadNotificationsFichier> FThread;
  IPtr<ITraitementSurModificationFichier> FTraitement;
  const String FNomFichier;
  int64_t FEcheanceRedemarrage = 0;  // tick count; 0 when none is set
  const uint32_t FFlagNotifications;
  IPtr<IHorlogeTicks> FHorloge;
};

}  // namespace ql
