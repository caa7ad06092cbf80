// Remembers which interlocutor (server process) launched which data server
// or secondary server, and marks the server stopped when that interlocutor's
// connection disappears. The registry lives in memory only: a server left
// launched by a previous run of the controller stays so until a stop is
// asked. The user base owns the watcher (registered in its objects by
// class); the controller's user-base instantiator creates it.
//
// Main thread only: interlocutor events that arrive on another thread are
// posted to the main loop before they reach the watcher.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXi;
class TBaseXiUTI;
struct IJournalException;

class TSurveillanceLancementServeursUTI {
 public:
  // Creates the watcher of ABase, registers it in the base's objects (owned)
  // and subscribes it to the interlocutor events of the base's interlocutor
  // context. AJournalException records what fails while a disconnection is
  // handled.
  static TSurveillanceLancementServeursUTI* Creer(TBaseXiUTI& ABase, IPtr<IJournalException> AJournalException);
  // The watcher of ABase; nil when it has none.
  static TSurveillanceLancementServeursUTI* De(const TBaseXi& ABase);

  virtual ~TSurveillanceLancementServeursUTI();
  TSurveillanceLancementServeursUTI(const TSurveillanceLancementServeursUTI&) = delete;
  TSurveillanceLancementServeursUTI& operator=(const TSurveillanceLancementServeursUTI&) = delete;

  // Records that AIdInterlocuteurLogin launched the server AGuidServeur.
  // Raises "Cette publication est en cours d'utilisation" when another
  // interlocutor holds it; nothing when the same one does.
  void NotifierLancementServeur(bool AServeurDonnees, const String& AGuidServeur, const TGUID& AIdInterlocuteurLogin);
  // The interlocutor AIdentifiant is gone: the server it launched is
  // stopped. Failures are journalled and swallowed.
  void MettreAJourEtatSurDeconnexion(const TGUID& AIdentifiant);

 private:
  TSurveillanceLancementServeursUTI(TBaseXiUTI& ABase, IPtr<IJournalException> AJournalException);

  TBaseXiUTI& FBaseXiUTI;
  IPtr<IJournalException> FJournalException;
};

}  // namespace ql
