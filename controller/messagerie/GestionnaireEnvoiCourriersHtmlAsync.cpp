/*
 * Carries batches of HTML mails from the main thread to a sending thread and brings their results
 * back. Envoyer gives a batch its identifier, a place in the thread's queue and a pending entry in
 * the table; Execute sends it and stores the result, which the idle service collects and passes to
 * the manager, where RecupererResultat hands it out once. The two lists under the mutex are the
 * exchange between the threads; the table is outside that lock and must stay on the main thread.
 */
#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

// ---- Thread ----

TThreadEnvoiCourriersHtml::TThreadEnvoiCourriersHtml() : TQLThread(nullptr, false) {}

// The thread has to end here, while the mutex, the lists and the event used by Execute still
// exist; by the time the base destructor runs they are destroyed.
TThreadEnvoiCourriersHtml::~TThreadEnvoiCourriersHtml() { ArreterEtAttendre(); }

void TThreadEnvoiCourriersHtml::AjouterATraiter(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi,
                                                const TypeParametresEmail& AParametres) {
  if (!AEnvoi) return;
  {
    platform::TPriseMutex prise(FSectionCritique);
    FListeEnvoisCourriersHtml.push_back({std::move(AEnvoi), AParametres});
  }
  FEvenementThreadPrincipal.Signaler();
}

std::vector<TypeResultatEnvoiCourrier> TThreadEnvoiCourriersHtml::RecupererResultats() {
  platform::TPriseMutex prise(FSectionCritique);
  std::vector<TypeResultatEnvoiCourrier> resultats = std::move(FListeResultats);
  // A moved-from vector is valid but its content is unspecified, so it is cleared before the
  // thread adds to it again.
  FListeResultats.clear();
  return resultats;
}

void TThreadEnvoiCourriersHtml::DemanderArret() {
  // The flag is set before the signal, so that a thread woken by it already sees the request.
  FArretDemande.store(true, std::memory_order_release);
  FEvenementThreadPrincipal.Signaler();
}

void TThreadEnvoiCourriersHtml::AjouterResultat(IPtr<IResultat> AResultat, String AIdentifiant) {
  {
    platform::TPriseMutex prise(FSectionCritique);
    FListeResultats.push_back({std::move(AResultat), std::move(AIdentifiant)});
  }
  ReveillerThreadPrincipal();
}

void TThreadEnvoiCourriersHtml::Execute() {
  for (;;) {
    FEvenementThreadPrincipal.AttendreSansFin();
    // The event is reset before the flag and the queue are read. A batch or a stop arriving after
    // this point signals again and gets another pass; a reset placed after the reading could erase
    // that signal and leave the thread waiting.
    FEvenementThreadPrincipal.Reinitialiser();
    const bool arretPasse = ArretDemande();
    std::vector<TEnvoiEnAttente> envois;
    {
      platform::TPriseMutex prise(FSectionCritique);
      envois = std::move(FListeEnvoisCourriersHtml);
      FListeEnvoisCourriersHtml.clear();
    }
    for (TEnvoiEnAttente& envoi : envois) {
      // The stop is tested before each batch, so the one being sent finishes and the rest are only
      // counted. With batches of 5, 2 and 4 mails and a stop during the first, 6 mails are
      // counted; the next pass, woken by the stop, reports them and ends.
      if (ArretDemande()) {
        FNombreCourriersPerdus += envoi.Envoi->NombreCourriersHtml();
      } else {
        IPtr<IResultat> resultat;
        try {
          resultat = envoi.Envoi->EnvoyerTout(envoi.Parametres, false, nullptr, false, nullptr);
        } catch (const Exception& e) {
          resultat = Creer<TErreur>(e.Message());
        }
        if (resultat) AjouterResultat(resultat, envoi.Envoi->IdentifiantEnvoi);
      }
      // Frees the mails and the parameters of this batch before the next one starts, rather than
      // keeping them until the whole list goes.
      envoi.Envoi.reset();
      envoi.Parametres = TypeParametresEmail();
    }
    if (arretPasse && FNombreCourriersPerdus > 0)
      AjouterResultat(
          Creer<TErreur>(Format(GestionnaireEnvoiCourriersHtmlAsync_RS_CourriersPerdus_D, FNombreCourriersPerdus)),
          String());
    if (arretPasse) return;
  }
}

// ---- Server ----

TServeurEnvoiCourriersHtml::TServeurEnvoiCourriersHtml(bool AInscrire) : TImplemente(true) {
  if (AInscrire) TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, true);
}

// Results still waiting here reach this class's own empty TraiterResultat, as virtual calls no
// longer go to a derived class during this destructor. An owner that wants them must deactivate
// the service earlier.
TServeurEnvoiCourriersHtml::~TServeurEnvoiCourriersHtml() { SetActif(false); }

void TServeurEnvoiCourriersHtml::SetActif(bool AActif) {
  if (AActif == GetActif()) return;
  if (AActif) {
    FThread.reset(new TThreadEnvoiCourriersHtml());
    FThread->Start();
    return;
  }
  FThread->DemanderArret();
  FThread->ArreterEtAttendre();
  // Comes after the wait, when no further result can be added, and before the reset, because
  // TraiterResultats does nothing without a thread.
  TraiterResultats();
  FThread.reset();
}

bool TServeurEnvoiCourriersHtml::Executer() {
  TraiterResultats();
  return true;
}

void TServeurEnvoiCourriersHtml::TraiterResultats() {
  if (!FThread) return;
  // The results are taken out of the shared list in one go, so the mutex is not held while they
  // are processed and the thread can go on adding.
  for (const TypeResultatEnvoiCourrier& resultat : FThread->RecupererResultats()) TraiterResultat(resultat);
}

// Refuses a nested entry. Sortir must follow only an Entrer that returned true: an extra call
// would bring the counter to -1, and every later Entrer would be refused.
bool TServeurEnvoiCourriersHtml::Entrer() {
  if (FCompteurReentrance != 0) return false;
  FCompteurReentrance = 1;
  return true;
}

void TServeurEnvoiCourriersHtml::Sortir() { --FCompteurReentrance; }

void TServeurEnvoiCourriersHtml::TraiterResultat(const TypeResultatEnvoiCourrier&) {}

void TServiceEnvoiCourriersHtmlAsync::AjouterATraiter(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi,
                                                      const TypeParametresEmail& AParametres) {
  // Thread() is nil until the service is active. After a stop, this starts a new thread with its
  // own stop flag.
  SetActif(true);
  Thread()->AjouterATraiter(std::move(AEnvoi), AParametres);
}

void TServiceEnvoiCourriersHtmlAsync::TraiterResultat(const TypeResultatEnvoiCourrier& AResultat) {
  if (FGestionnaire) FGestionnaire->TraiterResultat(AResultat);
}

// ---- Manager ----

TGestionnaireEnvoiCourriersHtmlAsync::TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournal,
                                                                           THorlogeUtc AHorloge,
                                                                           size_t ANombreMaxEnvois)
    : TImplemente(true),
      FService(Creer<TServiceEnvoiCourriersHtmlAsync>(this)),
      FJournal(std::move(AJournal)),
      FHorloge(std::move(AHorloge)),
      FNombreMaxEnvois(ANombreMaxEnvois) {
  if (FJournal) FJournal->SetActif(true);
  TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, true);
}

TGestionnaireEnvoiCourriersHtmlAsync::~TGestionnaireEnvoiCourriersHtmlAsync() {
  // The service leaves the idle list first, then stops while the manager is still attached, so
  // that the last results are journalled. Detaching comes last: done earlier, it would drop them.
  TServicesApplication::Enlever(FService);
  FService->SetActif(false);
  FService->Detacher();
}

String TGestionnaireEnvoiCourriersHtmlAsync::Envoyer(std::unique_ptr<TEnvoiCourriersHtml> AEnvoi,
                                                     const TypeParametresEmail& AParametres) {
  AParametres.Verifier();
  if (!AEnvoi) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  // Purging before the count lets expired results make room. With a limit of 4096, a batch is
  // accepted at 4095 entries and refused at 4096.
  Purger(LireHorloge(FHorloge));
  if (FTable.size() >= FNombreMaxEnvois)
    throw Exception(Format(GestionnaireEnvoiCourriersHtmlAsync_RS_TropDEnvois_D, static_cast<int32_t>(FTable.size())));
  const String identifiant = TQLFactoryGUID::CreateGUID();
  AEnvoi->IdentifiantEnvoi = identifiant;
  FService->AjouterATraiter(std::move(AEnvoi), AParametres);
  FTable[identifiant] = TypeResultatEnvoiMail_();
  return identifiant;
}

void TGestionnaireEnvoiCourriersHtmlAsync::Purger(int64_t AMaintenantMs) {
  // Pending entries have no date and are kept. The limit is 259,200,000 ms: a result dated 1,000
  // goes from 259,201,000 on.
  std::erase_if(FTable, [AMaintenantMs](const auto& AEntree) {
    return AEntree.second.DateMs && AMaintenantMs - *AEntree.second.DateMs >= kDureeConservationResultatEnvoiMs;
  });
}

namespace {

// The messages of a result's errors: its sub-results that are errors, else,
// for an error without any, its own text.
std::vector<String> MessagesErreurs(const IPtr<IResultat>& AResultat) {
  std::vector<String> erreurs;
  for (const IPtr<IResultat>& sousResultat : AResultat->GetSousResultats())
    if (sousResultat->EstErreur()) erreurs.push_back(sousResultat->GetTexte());
  if (erreurs.empty() && AResultat->EstErreur()) erreurs.push_back(AResultat->GetTexte());
  return erreurs;
}

}  // namespace

void TGestionnaireEnvoiCourriersHtmlAsync::TraiterResultat(const TypeResultatEnvoiCourrier& AResultat) {
  FTable[AResultat.IdentifiantEnvoi] = {LireHorloge(FHorloge), AResultat.Resultat};
  if (!FJournal || !AResultat.Resultat) return;
  const bool echec = AResultat.Resultat->EstErreur();
  FJournal->EcrireFormat(GestionnaireEnvoiCourriersHtmlAsync_RS_Statut_SS,
                         ChargerChaineRessource(echec ? GestionnaireEnvoiCourriersHtmlAsync_RS_StatutEchec
                                                      : GestionnaireEnvoiCourriersHtmlAsync_RS_StatutOK),
                         TexteResultatAvecDetails(AResultat.Resultat, 0));
  if (!echec) return;
  FJournal->Indenter();
  for (const String& erreur : MessagesErreurs(AResultat.Resultat))
    FJournal->EcrireFormat(GestionnaireEnvoiCourriersHtmlAsync_RS_Erreur_S, erreur);
  FJournal->Desindenter();
}

bool TGestionnaireEnvoiCourriersHtmlAsync::RecupererResultat(StringView AIdentifiant, String& AStatut,
                                                             bool& AEnEchec, String& AErreurs) {
  AStatut.clear();
  AErreurs.clear();
  const auto entree = FTable.find(String(AIdentifiant));
  if (entree == FTable.end()) throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  // No result yet means the batch is pending: both texts are empty, AEnEchec is left untouched and
  // the entry stays for a later call.
  if (!entree->second.Resultat) return false;
  const IPtr<IResultat> resultat = entree->second.Resultat;
  AStatut = TexteResultatAvecDetails(resultat, 0);
  AEnEchec = resultat->EstErreur();
  for (const String& erreur : MessagesErreurs(resultat)) {
    if (!AErreurs.empty()) AErreurs += u"\r\n";
    AErreurs += erreur;
  }
  // A result is given once; asking again with the same identifier raises as for an unknown one.
  FTable.erase(entree);
  return true;
}

}  // namespace ql
