/*
 * Writes a base whole through its file object, and turns what goes wrong into a single exception
 * or result. EcrireNetBase sets the base's states, runs the steps of the write and closes them
 * through one lambda on success and on failure alike; the stream and save variants only choose the
 * target and what surrounds it. The copy takes another path: it works on a clone with a file
 * object other than the base's own, calls that object directly and reports by result instead of
 * raising. The states set here must be cleared again, since they live on the base and outlast the
 * call.
 */
#include "data/fichiers/EcritureNetBase.h"

#include "data/fichiers/FichierNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/DisqueVolumeInformations.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

namespace {

// Steps 2 to 4 of a full write; the file object's errors gathered into
// AErreur (the session is then left as it is).
void EcrireNetBaseEtapes(TNetBase& ABase, TFichierNetBase& AFichier, IFormatter* ACible, uint8_t AOptions,
                         uint8_t AModeEcriture, TDateTime ADateLimite, IProgression* AProgression,
                         IPtr<IResultat>& AErreur) {
  if (AProgression != nullptr) {
    AProgression->SetValeur(0);
    // The unit beyond the table count is the one advanced below, once the file object has
    // returned.
    AProgression->SetValeurMax(ABase.GetNombreTables() + 1);
  }
  ABase.DeclencherEvenement(evt_AvantEcritureBase);
  const String titre = ChargerChaineRessource(EcritureNetBase_RS_ErreurEcritureBase);
  // An error of the check is gathered but does not stop the write: the file object still writes,
  // and the caller raises afterwards because AErreur is set.
  if ((AOptions & kOptionEcritureSansControle) == 0)
    AjouterErreur(ABase.Controler(TNetBase::kMomentControleAvantEcriture), AErreur, titre);
  // The file object's options have the same bits.
  static_assert(TFichierNetBase::kEcritureEnBloc == kOptionEcritureEnBloc &&
                TFichierNetBase::kEcritureObserverAncienContenu == kOptionEcritureObserverAncienContenu &&
                TFichierNetBase::kEcritureObserverNouveauContenu == kOptionEcritureObserverNouveauContenu);
  const uint8_t optionsFichier =
      AOptions & (kOptionEcritureEnBloc | kOptionEcritureObserverAncienContenu | kOptionEcritureObserverNouveauContenu);
  // The last argument allows a second try for the own file, which the file object can reopen. A
  // formatter given by the caller gets a single try.
  AjouterErreur(AFichier.EcrireBase(ACible, AModeEcriture, ADateLimite, optionsFichier, ACible == nullptr), AErreur,
                titre);
  if (AProgression != nullptr) AProgression->Avancer(1);
  // Anything gathered, from the check or from the write, leaves the work session unsaved.
  if (AErreur) return;
  if ((AOptions & kOptionEcritureSessionInchangee) == 0 && ABase.GetSessionDeTravail())
    ABase.GetSessionDeTravail()->MarquerEnregistre();
}

}  // namespace

void EcrireNetBase(TNetBase& ABase, TFichierNetBase& AFichier, IFormatter* ACible, uint8_t AOptions,
                   uint8_t AModeEcriture, TDateTime ADateLimite, IProgression* AProgression) {
  const bool copie = (AOptions & kOptionEcritureCopie) != 0;
  const bool fichierPropre = ACible == nullptr;
  // Set before AvantEcriture, so that the preparation already sees that the write is a copy.
  if (copie) ABase.InclureEtat(kEtatNetBaseEcritureCopie);
  ABase.AvantEcriture(!fichierPropre);
  ABase.InclureEtat(kEtatNetBaseEcritureEnCours);
  if (fichierPropre) {
    ABase.ExclureEtat(kEtatNetBaseJournalDepuisEcriture);
    ABase.InclureEtat(kEtatNetBaseEcritureFichierPropre);
    ABase.SetVersionDerniereEcriture(ABase.GetVersionDonnees());
  }
  // Common end of both outcomes. The event is raised after the writing states are cleared but
  // before the copy state is, so a handler can still tell a copy from a normal write.
  const auto terminer = [&](bool AReussi) {
    if (fichierPropre) ABase.ExclureEtat(kEtatNetBaseEcritureFichierPropre);
    ABase.ExclureEtat(kEtatNetBaseEcritureEnCours);
    ABase.DeclencherEvenement(AReussi ? evt_ReussiteEcritureBase : evt_EchecEcritureBase);
    if (copie) ABase.ExclureEtat(kEtatNetBaseEcritureCopie);
  };
  const String titre = ChargerChaineRessource(EcritureNetBase_RS_ErreurEcritureBase);
  // Filled by the steps for errors that are reported without a raise; those reach the end of the
  // function and are raised there.
  IPtr<IResultat> erreur;
  try {
    EcrireNetBaseEtapes(ABase, AFichier, ACible, AOptions, AModeEcriture, ADateLimite, AProgression, erreur);
  } catch (EExceptionNet& e) {
    IPtr<IResultat> rassemble;
    AjouterErreur(e.GetResultat() ? e.GetResultat() : Creer<TErreur>(e.Message()), rassemble, titre);
    // The states are cleared and the failure event raised before the exception leaves, so the
    // caller finds the base out of its writing state.
    terminer(false);
    throw EExceptionEcritureFichier(rassemble);
  } catch (const std::exception& e) {
    IPtr<IResultat> rassemble;
    AjouterErreur(Creer<TErreur>(MessageException(e)), rassemble, titre);
    terminer(false);
    throw EExceptionEcritureFichier(rassemble);
  }
  // A write that returned normally still counts as failed when errors were gathered, which gives
  // the failure event and then the raise.
  terminer(!erreur);
  if (erreur) throw EExceptionEcritureFichier(erreur);
}

void EcrireNetBaseDansFlux(TNetBase& ABase, TFichierNetBase& AFichier, TStream& AFlux, uint8_t AOptions,
                           uint8_t AModeEcriture, TDateTime ADateLimite, IProgression* AProgression) {
  const IPtr<IContexteSerialisation> contexte = ABase.GetContexteSerialisation();
  TFormateurBinaireLocal formateur(AFlux, contexte);
  EcrireNetBase(ABase, AFichier, &formateur, AOptions, AModeEcriture, ADateLimite, AProgression);
}

void EnregistrerNetBase(TNetBase& ABase, TFichierNetBase& AFichier, uint8_t AModeEcriture,
                        IProgression* AProgression) {
  ABase.DeclencherEvenement(evt_DebutEnregistrer);
  if (AProgression != nullptr) AProgression->SetTexteInfo(ChargerChaineRessource(EcritureNetBase_RS_EnregistrementEnCours));
  // A null target selects the own file, and options 0 mean that the check runs, the session is
  // marked saved and the observer is shown no content.
  EcrireNetBase(ABase, AFichier, nullptr, 0, AModeEcriture, 0, AProgression);
  ABase.DeclencherEvenement(evt_FinEnregistrer);
}

namespace {

// Creates and writes the copy's file through ACopie; an error result when it
// could not, the incomplete file then deleted.
[[nodiscard]] IPtr<IResultat> EcrireCopieNetBase(TNetBase& ABase, TFichierNetBase& ACopie, uint8_t AModeEcriture,
                                                 TDateTime ADateLimite) {
  if (IPtr<IResultat> erreur = ACopie.CreerFichier(GOF_LectureEcriture)) {
    (void)ACopie.SupprimerFichier();
    // The caller gets the creation's error whatever became of the deletion, whose result is
    // dropped.
    return erreur;
  }
  bool complete = false;
  ABase.InclureEtat(kEtatNetBaseEcritureCopie);
  try {
    // The copy goes to a file of its own, so the base is prepared with the same argument as for a
    // write to its own file.
    ABase.AvantEcriture(false);
    (void)ABase.Controler(TNetBase::kMomentControleAvantEcriture);
    IPtr<IResultat> erreur = ACopie.EcrireBase(nullptr, AModeEcriture, ADateLimite, 0, false);
    // A result that is not an error, such as a mere notice, leaves the copy complete; the notice
    // itself is then dropped and null is returned.
    complete = !erreur || !erreur->EstErreur();
    // Closed before the deletion, so that the file is not removed while this object still holds it
    // open.
    ACopie.FermerFichier();
    if (!complete) (void)ACopie.SupprimerFichier();
    ABase.ExclureEtat(kEtatNetBaseEcritureCopie);
    return complete ? nullptr : erreur;
  } catch (...) {
    ACopie.FermerFichier();
    (void)ACopie.SupprimerFichier();
    ABase.ExclureEtat(kEtatNetBaseEcritureCopie);
    // EnregistrerCopieNetBase catches this and turns it into an error result.
    throw;
  }
}

}  // namespace

IPtr<IResultat> EnregistrerCopieNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                        uint8_t AModeEcriture, TDateTime ADateLimite) {
  try {
    // The full path is compared, so a relative ANom that leads to the base's own file is
    // recognised too.
    const String cible = TFile::ExpandName(ANom);
    if (MemeTexte(cible, AFichier.GetNomFichier()) || MemeTexte(cible, ABase.GetNomFichier()))
      return Creer<TErreur>(Format(EcritureNetBase_RS_CopieSurBaseOrigine, ANom));
    if (String message; !TDisqueInfos::LeDisqueEstPret(TPath::DossierDe(cible), &message))
      return Creer<TErreur>(message);
    // The copy is written by a clone of the base through the clone's own
    // file object; a customisation that gives clones the base's own file
    // object gets a twin of it instead, so that the base's file keeps its name.
    const IPtr<TNetBase> clone = ABase.Cloner();
    // Null when the clone has no file object or one of another type; that case also takes the
    // twin.
    auto* fichierClone = dynamic_cast<TFichierNetBase*>(clone->GetFichier().Get());
    IPtr<TFichierNetBase> jumeau;
    if (fichierClone == nullptr || fichierClone == &AFichier) {
      jumeau = AFichier.CreerJumeau();
      fichierClone = jumeau.Get();
      (void)fichierClone->SetNomFichier(cible, true);
    } else {
      (void)clone->Renommer(cible, false);
    }
    // clone and jumeau are locals that hold both objects until the copy is finished.
    return EcrireCopieNetBase(*clone, *fichierClone, AModeEcriture, ADateLimite);
  } catch (const std::exception& e) {
    return Creer<TErreur>(MessageException(e));
  }
}

}  // namespace ql
