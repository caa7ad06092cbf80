/*
 * Handles exceptions that reach the main loop and turns them into journal entries and error
 * reports. The loop calls one static function, which passes the exception to the newest living
 * handler; its GererException classifies it and, when it is to be sent, calls EnvoyerRapport,
 * which relies on ComposerRapport. GererException and EnvoyerRapport are virtual, so the service
 * version adds journals, a policy check and the counting of repeats while sharing the report
 * building. The stack of living handlers is common to the process.
 */
#include "controller/journaux/GestionRapportErreur.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Plateforme.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/serialisation/resultats/AdresseException.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/systeme/InformationsSysteme.h"
#include "framework/systeme/QLPartition.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/Processus.h"

namespace ql {

TGestionRapportErreur::TGestionRapportErreur(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                             IPtr<IInformationApplication> AInformation,
                                             TDependancesRapportErreur ADependances)
    : TImplemente(true),
      FSessionsHttp(std::move(ASessionsHttp)),
      FInformation(std::move(AInformation)),
      FDependances(std::move(ADependances)) {
  TPileGestionnaires& pile = Pile();
  // Only the first handler installs the loop function and keeps what it replaced. Doing it again
  // for a second one would save our own function as the previous handler and lose the real one.
  if (pile.Vivants.empty()) pile.Precedent = SetGestionnaireExceptionBoucle(&GererExceptionBoucleCourante);
  pile.Vivants.push_back(this);
}

TGestionRapportErreur::~TGestionRapportErreur() {
  TPileGestionnaires& pile = Pile();
  // Removal is by value, so the order of destruction is free: with A then B alive, destroying A
  // leaves B in charge, and destroying B then restores the loop's former handler.
  std::erase(pile.Vivants, this);
  if (pile.Vivants.empty()) SetGestionnaireExceptionBoucle(std::exchange(pile.Precedent, {}));
}

TGestionRapportErreur::TPileGestionnaires& TGestionRapportErreur::Pile() {
  static TPileGestionnaires pile;
  return pile;
}

void TGestionRapportErreur::GererExceptionBoucleCourante(std::exception_ptr AException) {
  const TPileGestionnaires& pile = Pile();
  if (!pile.Vivants.empty()) {
    pile.Vivants.back()->GererExceptionBoucle(AException);
  } else {
    // Not installed without a handler alive; kept for a copy the loop made.
    std::rethrow_exception(AException);
  }
}

// Rethrowing recovers the type behind the exception_ptr. The outer catch matters because the
// method is noexcept: an error escaping it, even from loading the resource text, would end the
// process.
void TGestionRapportErreur::GererExceptionBoucle(std::exception_ptr AException) noexcept {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    try {
      std::rethrow_exception(AException);
    } catch (const std::exception& e) {
      GererException(nullptr, e);
    } catch (...) {
      // Neither ours nor the standard library's: handled under a name of its own.
      GererException(nullptr, Exception(ChargerChaineRessource(GestionRapportErreur_RS_ExceptionInconnue)));
    }
  } catch (...) {
  }
}

// A standard exception that is no TObject has no class to look up and is sent. A class that
// matches both lists is journalled, not ignored.
int32_t TGestionRapportErreur::Classer(const std::exception& AException) const {
  const auto* objet = dynamic_cast<const TObject*>(&AException);
  if (!objet) return kRapportErreurEnvoye;
  const TClasse classe = objet->ClassType();
  const auto heritee = [classe](TClasse AClasse) { return classe->InheritsFrom(AClasse); };
  if (std::any_of(FClassesJournaliseesSeulement.begin(), FClassesJournaliseesSeulement.end(), heritee))
    return kRapportErreurJournalise;
  if (std::any_of(FClassesIgnorees.begin(), FClassesIgnorees.end(), heritee)) return kRapportErreurIgnore;
  return kRapportErreurEnvoye;
}

// The base has no journal, so journalled-only and ignored classes both end here with nothing done.
void TGestionRapportErreur::GererException(TObject*, const std::exception& AException) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    if (Classer(AException) == kRapportErreurEnvoye) EnvoyerRapport(AException, Maintenant(), u"");
  } catch (...) {
  }
}

void TGestionRapportErreur::AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AFournisseur) FFournisseurs.push_back(AFournisseur);
}

void TGestionRapportErreur::RetirerFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Takes out one entry at most: a provider added twice is still called once per report after one
  // removal, and an unknown one changes nothing.
  const auto trouve = std::find(FFournisseurs.begin(), FFournisseurs.end(), AFournisseur);
  if (trouve != FFournisseurs.end()) FFournisseurs.erase(trouve);
}

void TGestionRapportErreur::EnvoyerRapport(const std::exception& AException, TDateTime ADate, StringView AOrigine) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    ComposerRapport(NomClasseException(AException), MessageException(AException), ADate, ADate, 1, AOrigine);
  } catch (...) {
  }
}

String TGestionRapportErreur::PhraseRepetitions(int32_t ANombre, TDateTime APremiere) {
  return Format(GestionRapportErreur_RS_ErreurRepetee, ANombre, FormatDateTime(u"dd/mm/yyyy à hh:nn:ss", APremiere));
}

void TGestionRapportErreur::ComposerRapport(StringView AClasse, StringView AMessage, TDateTime APremiere,
                                            TDateTime ADate, int32_t ANombre, StringView AOrigine) {
  TypeCreationServiceRapportErreur creation;
  creation.SessionsHttp = FSessionsHttp;
  if (FInformation) {
    creation.IdProduit = FInformation->IdProduit();
    creation.CodeGenreApplication = FInformation->CodeGenreApplication();
    creation.CodePays = CodePaysDistribution(FInformation->Pays());
    creation.Version = FInformation->GetVersion().EnChaine();
    creation.Plateforme = LibellePlateforme(FInformation->Plateforme());
  }
  creation.AdresseException = TexteAdresseException();
  IPtr<IServiceRapportErreur> service = FDependances.CreerServiceRapport
                                            ? FDependances.CreerServiceRapport(std::move(creation))
                                            : IPtr<IServiceRapportErreur>(Creer<TServiceRapportErreur>(std::move(creation)));

  TInformationsRapportErreur informations;
  // The loop walks a copy, so a provider may add or remove providers during its call without
  // invalidating the iteration.
  for (const auto& fournisseur : std::vector(FFournisseurs)) fournisseur->AjouterInformations(informations);

  TypeEnvoiRapportErreur envoi;
  envoi.Date = ADate;
  if (FDependances.IdentifiantClient) envoi.IdClient = FDependances.IdentifiantClient();
  envoi.NomPoste = GetNomDNSPoste();
  envoi.VersionOS = DescriptionOS();
  envoi.NomClasse = String(AClasse);
  envoi.Message = String(AMessage);
  if (const auto affichage = informations.find(kInformationAffichageCourant); affichage != informations.end())
    envoi.AffichageCourant = affichage->second;
  envoi.SeparateurDecimal = FormatSettingsGlobales().DecimalSeparator;
  // One occurrence gives the origin alone. Five with the origin "X" give "X (Cette erreur est
  // apparue 5 fois depuis le ...)"; with no origin the sentence stands without brackets.
  if (ANombre < 2) {
    envoi.Commentaire = String(AOrigine);
  } else {
    envoi.Commentaire = PhraseRepetitions(ANombre, APremiere);
    if (!AOrigine.empty()) envoi.Commentaire = Format(u"%s (%s)", String(AOrigine), envoi.Commentaire);
  }
  envoi.AdministrateurLocal = EstAdministrateurLocal();
  envoi.DisqueReseau = TQLPartition::EstDisqueDistant(Utf8VersString(platform::CheminExecutable()));
  service->Envoyer(envoi);
}

TDateTime TGestionRapportErreur::Maintenant() const {
  return FDependances.Maintenant ? FDependances.Maintenant() : HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

void TGestionRapportErreur::EcrireConsole(StringView ATexte) const {
  if (FDependances.EcrireConsole) {
    FDependances.EcrireConsole(ATexte);
  } else {
    std::cout << StringVersUtf8(ATexte) << std::endl;
  }
}

TGestionRapportErreurService::TGestionRapportErreurService(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                           IPtr<IInformationApplication> AInformation,
                                                           IPtr<IJournalException> AJournalException,
                                                           IPtr<IAdminJournalEvenement> AJournal,
                                                           IPtr<IStockagePolitiqueRapportErreur> APolitique,
                                                           TDependancesRapportErreur ADependances)
    : TGestionRapportErreur(std::move(ASessionsHttp), std::move(AInformation), std::move(ADependances)),
      FJournalException(std::move(AJournalException)),
      FJournal(std::move(AJournal)),
      FPolitique(std::move(APolitique)) {}

String TGestionRapportErreurService::TexteTrace(const std::exception& AException) {
  return NomClasseException(AException) + u" - " + MessageException(AException) + u" - " + TexteAdresseException();
}

// An ignored class stops before anything is written. For the others the journals and the console
// come first, and the policy is asked last, at each exception to be sent, so its current answer
// decides; without a policy nothing is sent.
void TGestionRapportErreurService::GererException(TObject*, const std::exception& AException) {
  try {
    const int32_t classement = Classer(AException);
    if (classement == kRapportErreurIgnore) return;
    // Each step is tried on its own: a journal that fails keeps neither the
    // other journals nor the report from their turn.
    try {
      if (FJournalException) FJournalException->JournaliserException(AException, kOrigineGestionException);
    } catch (...) {
    }
    const String texte = TexteTrace(AException);
    try {
      if (FJournal) FJournal->AjouterEvenement({String(kCategorieTrace)}, kStatutJournalErreur, texte);
    } catch (...) {
    }
    try {
      if (!RestrictionsApiWindows().ServicesSansConsole) EcrireConsole(kPrefixeConsole + texte);
    } catch (...) {
    }
    if (classement == kRapportErreurEnvoye && FPolitique && FPolitique->LirePolitique())
      EnvoyerRapport(AException, Maintenant(), u"");
  } catch (...) {
  }
}

// Groups consecutive errors by class and message. A new pair is sent at once and opens a window;
// repeats are counted silently until the count or the delay closes it. Within the hour, repeats 1
// to 1000 raise the counter, and the 1001st sends a report of 1001 and starts again from 0.
void TGestionRapportErreurService::EnvoyerRapport(const std::exception& AException, TDateTime ADate,
                                                  StringView AOrigine) {
  try {
    const String classe = NomClasseException(AException);
    const String message = MessageException(AException);
    if (classe != FDerniereClasse || message != FDernierMessage) {
      // The old pair is taken out as it is overwritten: if A was repeated 3 times and B arrives, a
      // report for A with the count 3 goes first, then B's own.
      const String classeRepetee = std::exchange(FDerniereClasse, classe);
      const String messageRepete = std::exchange(FDernierMessage, message);
      const int32_t repetitions = std::exchange(FNombreRepetitions, 0);
      FDateDernierRapport = ADate;
      // The state is moved on before sending, so that a service that fails
      // does not make every later repeat count as a new error.
      if (repetitions > 0) {
        try {
          ComposerRapport(classeRepetee, messageRepete, FDatePremiereRepetition, ADate, repetitions, AOrigine);
        } catch (...) {
        }
      }
      ComposerRapport(classe, message, ADate, ADate, 1, AOrigine);
      return;
    }
    // The sentence counts from the first repeat, not from the report already sent; the date is set
    // again each time the counter starts from 0.
    if (FNombreRepetitions == 0) FDatePremiereRepetition = ADate;
    // A TDateTime counts days, so 60 minutes become 60 / 1440, about 0.0417.
    const bool delaiEcoule = ADate - FDateDernierRapport >= kMinutesEntreRapports / (24.0 * 60.0);
    if (FNombreRepetitions < kRepetitionsMax && !delaiEcoule) {
      ++FNombreRepetitions;
      return;
    }
    // The current occurrence has not been counted yet, hence the + 1. A first repeat coming after
    // more than an hour gives 0 + 1 = 1, and ComposerRapport then writes no repetition sentence.
    const int32_t nombre = std::exchange(FNombreRepetitions, 0) + 1;
    // Moved on before sending, so a failed send also waits for the next window instead of being
    // retried at the next repeat.
    FDateDernierRapport = ADate;
    ComposerRapport(classe, message, FDatePremiereRepetition, ADate, nombre, AOrigine);
  } catch (...) {
  }
}

}  // namespace ql
