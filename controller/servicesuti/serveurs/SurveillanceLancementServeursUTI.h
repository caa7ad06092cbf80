// Remembers which interlocutor (server process) launched which data server
// or secondary server, and marks the server stopped when that interlocutor's
// connection disappears. The registry lives in memory only: a server left
// launched by a previous run of the controller stays so until a stop is
// asked. The user base owns the watcher (registered in its objects by
// class); the controller's user-base instantiator creates it.
//
// Two dictionaries: the server each interlocutor launched, and the
// interlocutor holding each server, keyed "<1 data server, 0 secondary>-<GUID
// text>". An interlocutor holds one server at most: launching a second one
// raises the dictionary's duplicate error and leaves both dictionaries as
// they were. An entry leaves them only when its interlocutor disappears.
//
// Main thread only: interlocutor events that arrive on another thread are
// posted to the main loop before they reach the watcher.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/boucle/JetonVie.h"
#include "framework/containers/Generics.HashMap.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(SurveillanceLancementServeursUTI_RS_PublicationEnCoursUtilisation,
                  u"Cette publication est en cours d'utilisation")

class TBaseXi;
class TBaseXiUTI;
struct IAbonneInterlocuteur;
struct IInterlocuteur;
struct IJournalException;

// The context under which a failure while handling a disconnection is
// journalled.
inline constexpr char16_t kContexteMettreAJourEtatSurDeconnexion[] = u"MettreAJourEtatSurDeconnexion";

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
  class TAbonne;
  struct TypeInfosServeurUTI {
    String Guid;
    bool EstServeurDonnees = false;
  };

  TSurveillanceLancementServeursUTI(TBaseXiUTI& ABase, IPtr<IJournalException> AJournalException);
  static String CleServeur(bool AServeurDonnees, const String& AGuidServeur);
  // Step 3 of a disconnection: the server, when launched, is stopped on the
  // controller's authority.
  void ArreterServeur(const TypeInfosServeurUTI& AInfos);

  TBaseXiUTI& FBaseXiUTI;
  IPtr<IJournalException> FJournalException;
  // The interlocutor subscribed to (nil: none) and its subscriber.
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IAbonneInterlocuteur> FAbonne;
  THashMap<TGUID, TypeInfosServeurUTI> FInfosParIdInterlocuteur;
  THashMap<String, TGUID> FInfosParGuidServeur;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // Last: the events posted to the main loop do nothing once it is revoked.
  TJetonVie FJeton;
};

}  // namespace ql
