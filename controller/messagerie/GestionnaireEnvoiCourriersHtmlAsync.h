// The controller's background sender of HTML mails.
//
// TThreadEnvoiCourriersHtml sends the batches one after the other on its own
// thread, each with the parameters it was queued with (so that a batch never
// leaves through the server of settings given after it), and keeps their
// results. TServeurEnvoiCourriersHtml is the idle-time service that starts
// and stops the thread and hands each result, on the main thread, to
// TraiterResultat. TGestionnaireEnvoiCourriersHtmlAsync, which callers use,
// owns that service and a table of the results by identifier; it writes each
// result to the mail journal ("Statut OK (…)" / "Statut ECHEC (…)", the
// errors indented), never a mail's body.
//
// Stopping the service stops the thread after the batches then waiting: those
// not sent give one failure result, with an empty identifier, counting their
// mails. The table and the queue are bounded: a batch beyond
// kNombreMaxEnvoisCourriersHtml entries is refused at Envoyer. The manager's
// table belongs to the main thread.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/traces/HeureLocale.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_Statut_SS, u"Statut %s (%s)")
QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_Erreur_S, u"Erreur : %s")
QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_StatutOK, u"OK")
QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_StatutEchec, u"ECHEC")
QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_CourriersPerdus_D,
                  u"%d e-mails n'ont pas pu être envoyés car la tâche d'envoi en arrière plan s'est arrêtée")
QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_TropDEnvois_D,
                  u"Trop d'envois d'e-mails en attente (%d) : l'envoi est refusé.")

// Entries of the manager's table (pending batches and results not fetched).
inline constexpr size_t kNombreMaxEnvoisCourriersHtml = 4096;
// A fetched-or-not result older than this many whole days is purged.
inline constexpr int64_t kDureeConservationResultatEnvoiMs = 3LL * 24 * 60 * 60 * 1000;

struct TypeResultatEnvoiCourrier {
  IPtr<IResultat> Resultat;
  String IdentifiantEnvoi;
};

class TThreadEnvoiCourriersHtml : public TQLThread {
 public:
  TThreadEnvoiCourriersHtml();
  ~TThreadEnvoiCourriersHtml() override;

  // Queues the batch with its own parameters; the thread owns it from here.
  void AjouterATraiter(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi, const TypeParametresEmail& AParametres);
  // The results waiting, which are removed.
  std::vector<TypeResultatEnvoiCourrier> RecupererResultats();
  // The thread ends after the batches waiting now (not sent: counted lost).
  void DemanderArret();
  bool ArretDemande() const { return FArretDemande.load(std::memory_order_acquire); }

 protected:
  void Execute() override;
  void TerminatedSet() override { DemanderArret(); }

 private:
  struct TEnvoiEnAttente {
    std::unique_ptr<TEnvoiCourriersHtml> Envoi;
    TypeParametresEmail Parametres;
  };
  void AjouterResultat(IPtr<IResultat> AResultat, String AIdentifiant);

  platform::TMutex FSectionCritique;
  std::vector<TEnvoiEnAttente> FListeEnvoisCourriersHtml QL_GARDE_PAR(FSectionCritique);
  std::vector<TypeResultatEnvoiCourrier> FListeResultats QL_GARDE_PAR(FSectionCritique);
  std::atomic<bool> FArretDemande{false};
  TEvenementThread FEvenementThreadPrincipal{true};
  int32_t FNombreCourriersPerdus = 0;  // the thread's own
};

// The idle-time service over the thread: active while the thread exists.
class TServeurEnvoiCourriersHtml : public TImplemente<TObjetInterfacable, IServiceQuorlane> {
  QL_CLASSE(TServeurEnvoiCourriersHtml, TObjetInterfacable)

 public:
  // AInscrire: registers itself for idle time, activated.
  explicit TServeurEnvoiCourriersHtml(bool AInscrire);
  ~TServeurEnvoiCourriersHtml() override;

  bool GetActif() override { return FThread != nullptr; }
  // true starts the thread; false stops it, waits for it and processes its
  // last results.
  void SetActif(bool AActif) override;
  // Hands every waiting result to TraiterResultat, in order.
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

  // Whether a stop of the running thread was asked.
  bool ArretDemande() const { return FThread && FThread->ArretDemande(); }

 protected:
  virtual void TraiterResultat(const TypeResultatEnvoiCourrier& AResultat);
  TThreadEnvoiCourriersHtml* Thread() { return FThread.get(); }

 private:
  void TraiterResultats();

  TThreadPossede<TThreadEnvoiCourriersHtml> FThread;
  int32_t FCompteurReentrance = 0;
};

class TGestionnaireEnvoiCourriersHtmlAsync;

// The server of the manager: batches to the thread, results to the manager.
class TServiceEnvoiCourriersHtmlAsync : public TServeurEnvoiCourriersHtml {
  QL_CLASSE(TServiceEnvoiCourriersHtmlAsync, TServeurEnvoiCourriersHtml)

 public:
  explicit TServiceEnvoiCourriersHtmlAsync(TGestionnaireEnvoiCourriersHtmlAsync* AGestionnaire)
      : TServeurEnvoiCourriersHtml(false), FGestionnaire(AGestionnaire) {}

  // Activates the service (starting the thread if needed), then queues.
  void AjouterATraiter(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi, const TypeParametresEmail& AParametres);
  void Detacher() { FGestionnaire = nullptr; }

 protected:
  void TraiterResultat(const TypeResultatEnvoiCourrier& AResultat) override;

 private:
  TGestionnaireEnvoiCourriersHtmlAsync* FGestionnaire;  // not counted: the manager owns this
};

class TGestionnaireEnvoiCourriersHtmlAsync
    : public TImplemente<TObjetInterfacable, IGestionnaireEnvoiCourriersHtmlAsync> {
  QL_CLASSE(TGestionnaireEnvoiCourriersHtmlAsync, TObjetInterfacable)

 public:
  // AJournal may be nil; AHorloge nil reads the system's clock.
  explicit TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournal, THorlogeUtc AHorloge = nullptr,
                                                size_t ANombreMaxEnvois = kNombreMaxEnvoisCourriersHtml);
  ~TGestionnaireEnvoiCourriersHtmlAsync() override;

  [[nodiscard]] String Envoyer(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi,
                               const TypeParametresEmail& AParametres) override;
  [[nodiscard]] bool RecupererResultat(StringView AIdentifiant, String& AStatut, bool& AEnEchec,
                                       String& AErreurs) override;

  // On the main thread, from the service: keeps and journals a result.
  void TraiterResultat(const TypeResultatEnvoiCourrier& AResultat);
  // The service (tests stop it to see what a shutdown gives).
  TServiceEnvoiCourriersHtmlAsync& Service() { return *FService; }
  // Whether the table knows AIdentifiant (pending or not fetched).
  bool Connait(StringView AIdentifiant) const { return FTable.count(String(AIdentifiant)) != 0; }

 private:
  struct TypeResultatEnvoiMail_ {
    std::optional<int64_t> DateMs;  // none while pending
    IPtr<IResultat> Resultat;
  };
  void Purger(int64_t AMaintenantMs);

  IPtr<TServiceEnvoiCourriersHtmlAsync> FService;
  std::map<String, TypeResultatEnvoiMail_> FTable;
  IPtr<ICustomJournal> FJournal;
  THorlogeUtc FHorloge;
  size_t FNombreMaxEnvois;
};

}  // namespace ql
