/*
 * Runs the verification of a whole base in two passes, references first and business checks
 * second, and hands the gathered errors to the caller and the reporter. The first pass can fill a
 * map of the articles with broken references, which the second uses to leave those articles out.
 * FModifiee links the publisher's events to the periodic run: the callbacks raise it, and a
 * periodic run checks nothing while it is down. Construire has to follow the constructor, since it
 * calls the derived class's registration methods and creates the service that triggers the
 * periodic runs.
 */
#include "data/verification/VerificateurBase.h"

#include "data/bases/BaseXi.h"
#include "data/bases/PublisherBaseXi.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/TraceSimple.h"

namespace ql {

namespace {

// The units' options stop at the first error with flag 2, the verifier's
// callers when user input waits and the verification may give way to it.
bool CederALaSaisieVerificateurBase(IOptionsVerification& AOptions) {
  // Input interrupts neither a correcting run nor a forced one, so corrections are not abandoned
  // halfway between two verifiers.
  return !AvecOptionVerification(AOptions, kOptionVerificationCorriger) &&
         !AvecOptionVerification(AOptions, kOptionVerificationForcee) &&
         TBouclePrincipale::SaisieUtilisateurEnAttente();
}

}  // namespace

// ---- TVerificateurGlobal ----

IPtr<IResultat> TVerificateurGlobal::Verifier(IOptionsVerification& AOptions) {
  // A call without any flag skips the global verifiers only; the table verifiers' two passes have
  // no such test.
  if (AOptions.GetOptions() == 0) return nullptr;
  const IPtr<TOptionsVerificationArticle> options = Creer<TOptionsVerificationArticle>(AOptions);
  String rapport;
  // Each turn is one check and, if it fails, one correction; the check of the next turn tells
  // whether the correction worked. The count ends the loop when a correction never cures the
  // error, and Corriger can end it sooner by clearing Continuer.
  while (options->Continuer && !VerificationAbandonnee(*options) && options->NbCorrections < kCorrectionsMaxParUnite) {
    IPtr<IResultat> erreur = Controler(*options);
    if (!erreur) break;
    TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(rapport, erreur);
    if (AvecOptionVerification(*options, kOptionVerificationArretPremiereErreur)) {
      SetVerificationAbandonnee(*options, true);
      break;
    }
    if (!AvecOptionVerification(*options, kOptionVerificationCorriger)) {
      options->Continuer = false;
      break;
    }
    ++options->NbCorrections;
    erreur = Corriger(*options);
    TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(rapport, erreur);
  }
  return rapport.empty() ? nullptr : Creer<TErreur>(rapport);
}

// ---- TServiceQuorlaneVerificateurBase ----

TServiceQuorlaneVerificateurBase::TServiceQuorlaneVerificateurBase(TVerificateurBase* AVerificateur)
    : FVerificateur(AVerificateur), FOptions(CreerOptionsVerification(kOptionVerificationPeriodique, {})) {}

bool TServiceQuorlaneVerificateurBase::Executer() {
  // The result can be dropped here because Verifier hands the errors to the reporter itself.
  // Verifier also limits the pace, so calling it at each round is cheap.
  if (FVerificateur != nullptr) (void)FVerificateur->Verifier(FOptions);
  return true;
}

// ---- TVerificateurBase ----

TVerificateurBase::TVerificateurBase(TBaseXi* ABaseXi, bool AVerificationPostLecture,
                                     IPtr<IRapporteurErreursVerification> ARapporteur, IPtr<IHorlogeTicks> AHorloge)
    : FVerificationPostLecture(AVerificationPostLecture),
      FIdentifiant(CreerGUID().EnTexte()),
      FRapporteur(std::move(ARapporteur)),
      FBaseXi(ABaseXi),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  SetNotificationChangementActif([this](const IPtr<IVerifiable>&) { ChangementActivite(); });
}

TVerificateurBase::~TVerificateurBase() {
  // Going inactive leads to ChangementActivite, which takes the callbacks bound to this object off
  // the publisher while the members still exist.
  if (GetActif()) SetActif(false);
  if (FRapporteur) FRapporteur->OublierVerificateur(FIdentifiant);
  if (FService) {
    // The service is reference-counted and may outlive this object in another holder's hands, so
    // its back pointer is cut before it is removed.
    FService->Detacher();
    TServicesApplication::Enlever(FService);
  }
}

void TVerificateurBase::Construire() {
  AjouterVerificateursTables();
  AjouterVerificateursGlobaux();
  FService = Creer<TServiceQuorlaneVerificateurBase>(this);
  TServicesApplication::Ajouter(FService, dsiBouclePrincApp, psiIndifferent, true);
  // Comes last so that FService exists if the change reaches ChangementActivite, which passes the
  // state on to the service.
  SetActif(false);
}

void TVerificateurBase::AjouterVerificateurTable(std::unique_ptr<TVerificateurTable> AVerificateur) {
  // One clock for both: the unit durations the table verifier adds up and the total taken in
  // VerifierMetiers can then be compared.
  AVerificateur->SetHorloge(FHorloge);
  String classe = AVerificateur->GetClassXi();
  // A second verifier registered for the same class name replaces the first, which is destroyed;
  // no error is raised.
  FVerificateursTables[std::move(classe)] = std::move(AVerificateur);
}

void TVerificateurBase::AjouterVerificateurGlobal(std::unique_ptr<TVerificateurGlobal> AVerificateur) {
  FVerificateursGlobaux.push_back(std::move(AVerificateur));
}

TVerificateurTable* TVerificateurBase::GetVerificateurTable(const String& AClassXi) const {
  const auto trouve = FVerificateursTables.find(AClassXi);
  return trouve == FVerificateursTables.end() ? nullptr : trouve->second.get();
}

void TVerificateurBase::TraiterErreurs(const IPtr<IOptionsVerification>&, const IPtr<IResultat>&) {}

void TVerificateurBase::ChangementActivite() {
  const bool actif = GetActif();
  TPublisherBaseXi& publisher = FBaseXi->GetPublisher();
  const auto evenements = TypeCallbackNotification::De<TVerificateurBase, &TVerificateurBase::SurEvenementBase>(this);
  const auto operations = TypeCallbackNotificationXi::De<&TVerificateurBase::SurOperationTable>(this);
  if (actif) {
    // Changes made while inactive went unseen, so the base counts as modified and the next
    // periodic run that is due checks it.
    FModifiee = true;
    publisher.AbonnerATout(evenements);
    publisher.Abonner(operations, nullptr);
  } else {
    static_cast<TPublisher&>(publisher).Desabonner(evenements, {});
    publisher.Desabonner(operations, nullptr);
  }
  if (FService) FService->SetActif(actif);
}

// The two callbacks only raise the flag. The check waits for the service, so a burst of changes
// costs one verification and none runs inside a notification.
void TVerificateurBase::SurEvenementBase(TPublisher*, std::span<const String>, void*) { FModifiee = true; }

void TVerificateurBase::SurOperationTable(const TypeOperationXi&) { FModifiee = true; }

// Follows the base's table order rather than the map's order by name. Tables without a verifier
// are skipped, and a verifier whose class matches no table of the base is not run.
std::vector<TVerificateurTable*> TVerificateurBase::VerificateursDansOrdreTables() const {
  std::vector<TVerificateurTable*> verificateurs;
  for (int32_t i = 0; i < FBaseXi->GetNbTables(); ++i)
    if (TVerificateurTable* verificateur = GetVerificateurTable(FBaseXi->GetTableParIndex(i)->ClassName()))
      verificateurs.push_back(verificateur);
  return verificateurs;
}

IPtr<IResultat> TVerificateurBase::Verifier(const IPtr<IOptionsVerification>& AOptions) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const IPtr<IOptionsVerification> options = AOptions ? AOptions : CreerOptionsVerification(0, {});
  const bool periodique = AvecOptionVerification(*options, kOptionVerificationPeriodique);
  const bool arretPremiereErreur = AvecOptionVerification(*options, kOptionVerificationArretPremiereErreur);
  if (periodique) {
    const int64_t maintenant = FHorloge->GetTickCountMs();
    if (maintenant < FProchaineVerificationPeriodique) return nullptr;
    // The due time moves forward even when the base turns out unchanged. A run at 10000 sets it to
    // 12000: a round at 11999 returns at once, and a change made at 10500 is checked from 12000
    // on.
    FProchaineVerificationPeriodique = maintenant + kIntervalleVerificationPeriodiqueMs;
    if (!FModifiee) return nullptr;
  }
  // Forcing is what lets the end-of-load verification run, since Construire leaves the verifier
  // inactive.
  if (!GetActif() && !AvecOptionVerification(*options, kOptionVerificationForcee)) return nullptr;

  // With corrections there is no map: the business checks also see the
  // articles whose references were corrected.
  std::unique_ptr<TArticlesEnErreur> enErreur;
  if (!AvecOptionVerification(*options, kOptionVerificationCorriger)) enErreur = std::make_unique<TArticlesEnErreur>();
  bool interrompue = false;
  IPtr<IResultat> erreursReferences;
  for (TVerificateurTable* verificateur : VerificateursDansOrdreTables()) {
    const IPtr<IResultat> erreur = verificateur->VerifierReferencements(options.Get(), nullptr, enErreur.get());
    if (erreur) {
      AjouterErreur(erreur, erreursReferences, ChargerChaineRessource(VerificateurBase_RS_DetectionReferencements));
      // Stopping here also drops the business pass: the test after the loop skips it once a
      // reference error has ended the run.
      if (arretPremiereErreur) break;
    }
    if (CederALaSaisieVerificateurBase(*options)) {
      interrompue = true;
      break;
    }
  }

  IPtr<IResultat> resultat = erreursReferences;
  if (!(erreursReferences && arretPremiereErreur)) {
    const IPtr<IResultat> erreursMetiers = VerifierMetiers(*options, enErreur.get(), interrompue);
    if (!erreursReferences) {
      resultat = erreursMetiers;
    } else if (erreursMetiers) {
      // Both passes found errors: the business ones go under a title of their own inside the
      // reference errors, so the caller gets a single tree. When one pass alone found errors, its
      // result is returned as it stands.
      IPtr<IResultat> problemes;
      AjouterErreur(erreursMetiers, problemes, ChargerChaineRessource(VerificateurBase_RS_DetectionProblemes));
      erreursReferences->Ajouter(problemes);
    }
  }

  if (resultat) {
    TraiterErreurs(options, resultat);
    if (FRapporteur && !interrompue)
      FRapporteur->SignalerErreurs(ChargerChaineRessource(VerificateurBase_RS_ErreurBaseDeDonnees), resultat,
                                   FIdentifiant, true, periodique);
  }
  // An interrupted run returns what it found but is not reported, and FModifiee stays up so that a
  // later periodic run starts over.
  if (periodique && !interrompue) FModifiee = false;
  return resultat;
}

IPtr<IResultat> TVerificateurBase::VerifierMetiers(IOptionsVerification& AOptions,
                                                   const TArticlesEnErreur* AArticlesEnErreur, bool& AInterrompue) {
  const bool arretPremiereErreur = AvecOptionVerification(AOptions, kOptionVerificationArretPremiereErreur);
  const bool tracerDurees = OptionsLibrairies().database.coutVerificateurs;
  const int64_t debut = tracerDurees ? FHorloge->GetTickCountMs() : 0;
  const String titre = ChargerChaineRessource(VerificateurBase_RS_DetectionMetiers);
  IPtr<IResultat> erreurs;
  // One step of the pass: false when it must stop.
  auto ajouter = [&](const IPtr<IResultat>& AErreur) {
    // The error is added before either stop is tested, so what was found is kept even when the
    // pass ends here.
    if (AErreur) {
      AjouterErreur(AErreur, erreurs, titre);
      if (arretPremiereErreur) return false;
    }
    if (CederALaSaisieVerificateurBase(AOptions)) {
      AInterrompue = true;
      return false;
    }
    return true;
  };
  bool continuer = true;
  // The assignment inside the test keeps the answer beyond the loop: a global verifier that stops
  // the pass also keeps the table verifiers from running.
  for (const std::unique_ptr<TVerificateurGlobal>& global : FVerificateursGlobaux)
    if (!(continuer = ajouter(global->Verifier(AOptions)))) break;
  if (continuer) {
    for (TVerificateurTable* verificateur : VerificateursDansOrdreTables()) {
      // Stays null without a map, as in a correcting run, or when the class has no entry;
      // VerifierSpecifiques then leaves no article out.
      const std::vector<uint32_t>* numeros = nullptr;
      if (AArticlesEnErreur != nullptr) {
        const auto trouve = AArticlesEnErreur->find(verificateur->GetClassXi());
        if (trouve != AArticlesEnErreur->end()) numeros = &trouve->second;
      }
      if (!ajouter(verificateur->VerifierSpecifiques(&AOptions, nullptr, numeros))) break;
    }
  }
  // The total spans the whole pass, global verifiers and table units included, while the ranked
  // lines cover article units only; the lines can add up to less.
  if (tracerDurees) TracerDureesVerificateurs(FHorloge->GetTickCountMs() - debut);
  return erreurs;
}

void TVerificateurBase::TracerDureesVerificateurs(int64_t ADuree) {
  TracerDebug(VerificateurBase_RS_Top10, ADuree);
  const std::vector<TVerificateurTable*> verificateurs = VerificateursDansOrdreTables();
  // Each rank searches all the units again for the greatest cost, and cout carries the best so far
  // from one table to the next, so a table answers only when it beats it. With costs of 40, 0 and
  // 25, the ranks give 40, then 25, then nothing above 0, and the loop ends after two lines.
  for (int32_t rang = 1; rang <= 10; ++rang) {
    TVerificationArticle* plusCouteuse = nullptr;
    int64_t cout = 0;
    int32_t position = 0;
    for (TVerificateurTable* verificateur : verificateurs) {
      TVerificationArticle* trouvee = nullptr;
      int32_t positionTrouvee = 0;
      verificateur->ChercherCoutMaximum(trouvee, cout, positionTrouvee);
      if (trouvee != nullptr) {
        plusCouteuse = trouvee;
        position = positionTrouvee;
      }
    }
    if (plusCouteuse == nullptr) break;
    // The indentation stays out of the text: a translated text loses its
    // leading blanks.
    TracerDebug(u"  %s", Format(VerificateurBase_RS_LigneTop10, rang, cout, position + 1,
                                plusCouteuse->GetXiObj()->ClassName()));
    // Zeroing the cost takes this unit out of the following ranks. The trace thus uses the
    // measures up; VerifierSpecifiques starts them from zero at its next traced run.
    plusCouteuse->FTickCount = 0;
  }
}

IPtr<IResultat> TVerificateurBase::VerificationFinLecture() {
  if (!FVerificationPostLecture) return nullptr;
  uint8_t flags = kOptionVerificationFinLecture | kOptionVerificationForcee;
  // With Ctrl down the load's verification may change the base, for instance by deleting articles
  // where a TCorrecteurSuppression is declared.
  if (TBouclePrincipale::ToucheCtrlEnfoncee()) flags |= kOptionVerificationCorriger;
  const IPtr<IResultat> resultat = Verifier(CreerOptionsVerification(flags, {}));
  IPtr<IResultat> titre;
  AjouterErreur(resultat, titre, ChargerChaineRessource(VerificateurBase_RS_ErreursFinLecture));
  return titre;
}

}  // namespace ql
