// The handler of the exceptions that escape the main loop's work: each one
// is classified, journalled and, when the administrator allowed it, sent to
// the maker as an error report. Repeats of one error are counted and sent at
// most once an hour, or at the 1001st repeat.
//
// Main thread only (the loop calls the handler there): the counters take no
// lock. Nothing raised while handling an exception leaves the handler.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/journaux/ServiceRapportErreur.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(GestionRapportErreur_RS_ErreurRepetee, u"Cette erreur est apparue %d fois depuis le %s")
QL_RESOURCESTRING(GestionRapportErreur_RS_ExceptionInconnue, u"Exception inconnue")

// What the handler takes from outside, replaceable in tests.
struct TDependancesRapportErreur {
  // The current local time (the system's when empty).
  std::function<TDateTime()> Maintenant;
  // Writes one line on the process's console (standard output when empty).
  std::function<void(StringView)> EcrireConsole;
  // Creates the error-report service of one report (TServiceRapportErreur
  // when empty).
  std::function<IPtr<IServiceRapportErreur>(TypeCreationServiceRapportErreur)> CreerServiceRapport;
  // The customer identifier of each report, read when the report is made
  // (empty when nil).
  std::function<String()> IdentifiantClient;
};

// How an exception is handled.
inline constexpr int32_t kRapportErreurEnvoye = 0;       // journalled and reported
inline constexpr int32_t kRapportErreurJournalise = 1;   // journalled only
inline constexpr int32_t kRapportErreurIgnore = 2;       // nothing

class TGestionRapportErreur : public TImplemente<TObjetInterfacable, IGestionRapportErreur> {
  QL_CLASSE(TGestionRapportErreur, TObjetInterfacable)

 public:
  // Becomes the main loop's exception handler: the handlers alive form a
  // stack, the last made handles, and each one leaves it when destroyed, in
  // whatever order. The loop's handler in place before the first is put
  // back once the last is gone.
  TGestionRapportErreur(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IInformationApplication> AInformation,
                        TDependancesRapportErreur ADependances = {});

  // The classes whose exceptions (descendants included) are ignored, or
  // journalled and never reported.
  void AjouterClasseIgnoree(TClasse AClasse) { FClassesIgnorees.push_back(AClasse); }
  void AjouterClasseJournaliseeSeulement(TClasse AClasse) { FClassesJournaliseesSeulement.push_back(AClasse); }
  // kRapportErreurIgnore, kRapportErreurJournalise or kRapportErreurEnvoye;
  // the journalled-only list is searched first.
  int32_t Classer(const std::exception& AException) const;

  // IGestionRapportErreur. Without a journal: classes 0 are reported at once.
  void GererException(TObject* AEmetteur, const std::exception& AException) override;
  void AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) override;
  void RetirerFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) override;

  // Sends one report of AException, at ADate, with the origin text. The
  // base sends every one; the service counts repeats.
  virtual void EnvoyerRapport(const std::exception& AException, TDateTime ADate, StringView AOrigine);

  // "Cette erreur est apparue <n> fois depuis le dd/mm/yyyy à hh:nn:ss".
  static String PhraseRepetitions(int32_t ANombre, TDateTime APremiere);

 protected:
  ~TGestionRapportErreur() override;

  // Creates the error-report service and sends the report: AClasse and
  // AMessage first seen at APremiere, ANombre times, the last at ADate.
  // Raises what the service raises.
  void ComposerRapport(StringView AClasse, StringView AMessage, TDateTime APremiere, TDateTime ADate,
                       int32_t ANombre, StringView AOrigine);
  TDateTime Maintenant() const;
  void EcrireConsole(StringView ATexte) const;

 private:
  void GererExceptionBoucle(std::exception_ptr AException) noexcept;

  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IInformationApplication> FInformation;
  std::vector<IPtr<IFournisseurInformationsRapportErreur>> FFournisseurs;
  std::vector<TClasse> FClassesIgnorees;
  std::vector<TClasse> FClassesJournaliseesSeulement;
  // The handlers alive, the last made last, and the loop's handler in
  // place before the first (main thread only, as the loop's handler).
  struct TPileGestionnaires {
    std::vector<TGestionRapportErreur*> Vivants;
    TGestionnaireExceptionBoucle Precedent;
  };
  static TPileGestionnaires& Pile();
  // The loop's handler while one handler lives: hands the exception to the
  // last made.
  static void GererExceptionBoucleCourante(std::exception_ptr AException);

  TDependancesRapportErreur FDependances;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The controller's handler: journals every exception it does not ignore
// (exception journal, operations journal under "TRACE", the console when the
// process has one) and reports the others when the policy says so.
class TGestionRapportErreurService : public TGestionRapportErreur {
  QL_CLASSE(TGestionRapportErreurService, TGestionRapportErreur)

 public:
  // The origin given to the exception journal.
  static constexpr char16_t kOrigineGestionException[] = u"OnGestionExceptionApplication";
  static constexpr char16_t kCategorieTrace[] = u"TRACE";
  static constexpr char16_t kPrefixeConsole[] = u"EXCEPTION : ";
  // Repeats of one error are sent when they reach this count, or this delay
  // since the last report.
  static constexpr int32_t kRepetitionsMax = 1000;
  static constexpr int32_t kMinutesEntreRapports = 60;

  // The journals and the policy may be nil (nothing journalled there, no
  // report sent).
  TGestionRapportErreurService(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IInformationApplication> AInformation,
                               IPtr<IJournalException> AJournalException, IPtr<IAdminJournalEvenement> AJournal,
                               IPtr<IStockagePolitiqueRapportErreur> APolitique,
                               TDependancesRapportErreur ADependances = {});

  void GererException(TObject* AEmetteur, const std::exception& AException) override;
  void EnvoyerRapport(const std::exception& AException, TDateTime ADate, StringView AOrigine) override;

  // "<class> - <message> - <address>".
  static String TexteTrace(const std::exception& AException);

 private:
  IPtr<IJournalException> FJournalException;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IStockagePolitiqueRapportErreur> FPolitique;
  String FDerniereClasse;
  String FDernierMessage;
  int32_t FNombreRepetitions = 0;
  TDateTime FDateDernierRapport = 0;
  TDateTime FDatePremiereRepetition = 0;
};

}  // namespace ql
