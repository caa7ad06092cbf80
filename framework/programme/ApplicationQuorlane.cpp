/*
 * Takes a program through three phases around one extension dictionary: services are registered at
 * the start, found there by their interface while it runs, and removed in reverse order at the
 * end. Execute gives each phase its own guard and hands an Exception to that phase's SurErreur
 * operation, so a failed start still reaches Finaliser. The console flavour stacks its wait object
 * on the base registrations and removes it first. It reports a failure as a printed line plus a
 * status kept in a process-wide atomic, because Execute itself returns nothing.
 */
#include "framework/programme/ApplicationQuorlane.h"

#include <atomic>
#include <exception>
#include <iostream>
#include <utility>

#include "framework/application/DossiersApplication.h"
#include "framework/application/I_ContexteExecution.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/options/OptionsWrapper.h"
#include "framework/texte/GestionIcu.h"

namespace ql {

namespace {

// Stays 0 (success) until a failure is reported. Being atomic, it can be read and set from
// different threads without a lock.
std::atomic<int32_t> gCodeSortieProcessus{0};

void EcrireLigneFlux(std::ostream& AFlux, StringView ALigne) {
  AFlux << StringVersUtf8(ALigne) << '\n';
  // Without the flush, a line sent to a pipe or a file could sit in the stream's buffer and be
  // lost if the process ended abruptly.
  AFlux.flush();
}

}  // namespace

int32_t CodeSortieProcessus() { return gCodeSortieProcessus.load(); }

void SetCodeSortieProcessus(int32_t ACode) { gCodeSortieProcessus.store(ACode); }

void EcrireLigneSortieStandard(StringView ALigne) { EcrireLigneFlux(std::cout, ALigne); }

void EcrireLigneSortieErreur(StringView ALigne) { EcrireLigneFlux(std::cerr, ALigne); }

// ---- TApplicationQuorlane ----

TApplicationQuorlane::TApplicationQuorlane(IPtr<IInformationApplication> AInformationApplication,
                                           IPtr<IContexteExecution> AContexteExecution, bool AOrdreStrictSuppressions,
                                           TDictionnaireExtensions* ADictionnaire)
    : FDictionnaireExtensions(ADictionnaire != nullptr
                                  ? ADictionnaire
                                  : &TSingletonDictionnaireExtensions::GetDictionnaireExtensions(AOrdreStrictSuppressions)),
      FDictionnaireProcessus(ADictionnaire == nullptr) {
  if (AInformationApplication) {
    AjouterExtension(IInformationApplication::IID, AInformationApplication);
    if (AContexteExecution) AjouterExtension(IContexteExecution::IID, AContexteExecution);
  }
  // Registered here and not in Initialiser, so the overrides can already be reached between
  // construction and Execute, and Initialiser finds them when it creates the special folders.
  AjouterExtension(ISurchargeRepertoiresWindows::IID, Creer<TSurchargeRepertoireWindows>());
}

// The removals mirror the constructor and are made whether or not an information or a context was
// given.
TApplicationQuorlane::~TApplicationQuorlane() {
  SupprimerExtension(ISurchargeRepertoiresWindows::IID);
  SupprimerExtension(IContexteExecution::IID);
  SupprimerExtension(IInformationApplication::IID);
  // Has to come last: the removals above still go through the dictionary, which this call
  // finalises.
  if (FDictionnaireProcessus) TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

void TApplicationQuorlane::Execute() {
  // An object that is not an Exception leaves Execute, but only once
  // Finaliser ran; the first one is kept.
  std::exception_ptr autre;
  // Tells a completed Initialiser from one whose failure was already reported; only the first lets
  // Executer run.
  bool initialise = false;
  try {
    Initialiser();
    initialise = true;
  } catch (const Exception& e) {
    // Called from inside a handler, so the catch (...) below does not cover it: an override that
    // raises would leave Execute before Finaliser.
    SurErreurInitialisation(e.ClassName(), e.Message());
  } catch (...) {
    autre = std::current_exception();
  }
  if (initialise) {
    try {
      Executer();
    } catch (const Exception& e) {
      SurErreurExecution(e.ClassName(), e.Message());
    } catch (...) {
      // No test is needed before storing: this point is reached only after a successful
      // Initialiser, so nothing has been kept yet.
      autre = std::current_exception();
    }
  }
  // Also runs after an Initialiser that stopped halfway, so overrides of Finaliser must cope with
  // services that were not registered.
  try {
    Finaliser();
  } catch (const Exception& e) {
    SurErreurFinalisation(e.ClassName(), e.Message());
  } catch (...) {
    if (!autre) autre = std::current_exception();
  }
  if (autre) std::rethrow_exception(autre);
}

void TApplicationQuorlane::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationQuorlane::AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationQuorlane::SupprimerExtension(const TGUID& AGuid) { FDictionnaireExtensions->SupprimerExtension(AGuid); }

void TApplicationQuorlane::AjouterVerificationDemarrage(TVerificationDemarrage AVerification) {
  // A check must not add another one: Initialiser is then iterating over this vector, and
  // push_back may reallocate it.
  FVerificationsDemarrage.push_back(std::move(AVerification));
}

bool TApplicationQuorlane::TryGetInformationApplication(IPtr<IInformationApplication>& AInformation) {
  // Passing true makes an absent extension come back as nil, which becomes the false result,
  // instead of raising.
  AInformation = GetExtension<IInformationApplication>(true);
  return AInformation != nullptr;
}

bool TApplicationQuorlane::TryGetContexteExecution(IPtr<IContexteExecution>& AContexte) {
  AContexte = GetExtension<IContexteExecution>(true);
  return AContexte != nullptr;
}

bool TApplicationQuorlane::TryGetDossierSpecial(IPtr<IDossierSpecial>& ADossier) {
  ADossier = GetExtension<IDossierSpecial>(true);
  return ADossier != nullptr;
}

IPtr<ISurchargeRepertoiresWindows> TApplicationQuorlane::GetSurchargeRepertoiresWindows(bool AAutoriserNil) {
  return GetExtension<ISurchargeRepertoiresWindows>(AAutoriserNil);
}

IPtr<IGestionGlobaleEvenements> TApplicationQuorlane::GetGestionGlobaleEvenements(bool AAutoriserNil) {
  return GetExtension<IGestionGlobaleEvenements>(AAutoriserNil);
}

void TApplicationQuorlane::Initialiser() {
  // The developer options files found in the application's internal folder
  // override the option records before anything reads them.
  ChargerOptionsEnregistrees();
  // The main thread keeps the program's name: the system names the process
  // after it (ps, pidof, pgrep, killall, top).
  // No application identity to set and no console to allocate here: the
  // program inherits its terminal, if any.
  IPtr<IInformationApplication> information;
  if (TryGetInformationApplication(information)) {
    IPtr<IContexteExecution> contexte;
    // The result is ignored because the context is optional; without one, the special folders are
    // created with a null context.
    TryGetContexteExecution(contexte);
    const IPtr<ISurchargeRepertoiresWindows> surcharges = GetSurchargeRepertoiresWindows(true);
    IPtr<IDossierSpecial> dossier;
    // Special folders registered before Execute are kept, but Finaliser removes them like those
    // created here.
    if (!TryGetDossierSpecial(dossier)) {
      AjouterExtension(IDossierSpecial::IID, Creer<TDossierSpecial>(information, contexte.Get(), surcharges.Get()));
    }
  }
  AjouterExtension(IGestionIcu::IID, Creer<TGestionIcu>());
  AjouterExtension(IGestionGlobaleEvenements::IID, Creer<TGestionGlobaleEvenements>());
  AjouterExtension(IListePersistanceParametresApplicatif::IID, Creer<TListePersistanceParametresApplicatif>());
  // Run last, so a check can use the services registered above. When one raises, those after it
  // are skipped.
  for (const TVerificationDemarrage& verification : FVerificationsDemarrage) verification();
}

void TApplicationQuorlane::Finaliser() {
  SupprimerExtension(IListePersistanceParametresApplicatif::IID);
  // Nil is accepted because a failed start may not have got as far as the global events; there is
  // then nobody to notify.
  if (const IPtr<IGestionGlobaleEvenements> evenements = GetGestionGlobaleEvenements(true)) {
    // Sent while the ICU manager and the special folders are still registered, so subscribers can
    // use them; the list of persistences is already gone. The last pair of parentheses is the call
    // that notifies.
    evenements->GetGestionnaireInvocateurs().GetInvocateur<TNotifFermetureApplication>()->Invocateur()();
  }
  SupprimerExtension(IGestionGlobaleEvenements::IID);
  SupprimerExtension(IGestionIcu::IID);
  SupprimerExtension(IDossierSpecial::IID);
}

// ---- TApplicationQuorlaneConsole ----

void TApplicationQuorlaneConsole::Initialiser() {
  TApplicationQuorlane::Initialiser();
  // Added after the base steps, so the start-up checks run before this wait object is registered,
  // and a check that raises leaves it out.
  AjouterExtension(IAttente::IID, Creer<TAttenteApplicationConsole>());
}

void TApplicationQuorlaneConsole::Finaliser() {
  // Gone before the closing notification is sent, so subscribers cannot count on finding this wait
  // object.
  SupprimerExtension(IAttente::IID);
  TApplicationQuorlane::Finaliser();
}

void TApplicationQuorlaneConsole::SurErreurInitialisation(const String& AClasse, const String& AMessage) {
  // For a class EAbort and a message "x", the line reads "Échec à l'initialisation - [EAbort] x".
  EcrireLigneSortieStandard(Format(ApplicationQuorlane_RS_EchecInitialisation, AClasse, AMessage));
  SetCodeSortieProcessus(kCodeSortieEchecInitialisation);
}

void TApplicationQuorlaneConsole::SurErreurExecution(const String& AClasse, const String& AMessage) {
  EcrireLigneSortieStandard(Format(ApplicationQuorlane_RS_EchecExecution, AClasse, AMessage));
  SetCodeSortieProcessus(kCodeSortieEchecExecution);
}

void TApplicationQuorlaneConsole::SurErreurFinalisation(const String& AClasse, const String& AMessage) {
  EcrireLigneSortieStandard(Format(ApplicationQuorlane_RS_EchecFinalisation, AClasse, AMessage));
  // After a failed initialisation (1), a failure here leaves 3 as the exit status; both lines have
  // been printed.
  SetCodeSortieProcessus(kCodeSortieEchecFinalisation);
}

}  // namespace ql
