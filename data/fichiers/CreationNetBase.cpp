/*
 * Builds a new base in memory and, when asked, its file. InitialiserNouvelleBase prepares the
 * secret, the format byte, the data version and the empty tables; with AComplete it also opens the
 * base for use. CreerNetBaseNeuve asks for the incomplete form, then has CreerFichierNetBase save
 * the base, read it back like an existing file and save it again. Whichever of the two fails
 * closes the base and passes the exception on.
 */
#include "data/fichiers/CreationNetBase.h"

#include <utility>

#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/FournisseurFluxLecture.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/format/NetFormatter.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Format.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

namespace {

// Step 2 of the initialisation, with the Xi base's events held.
void InitialiserContenuNouvelleBase(TNetBase& ABase, const TInitialiseurNetBase& AInitialiseur, bool AComplete) {
  TBaseXi& baseXi = *ABase.GetBase();
  // Holds the events until this function returns, so the filling of the tables is not announced
  // change by change.
  TEvenementsBaseInhibes inhibes(baseXi.GetPublisher());
  ABase.PreparerOuverture();
  // The caller's own content is optional; an empty initialiser is skipped. It runs before the new
  // identifier is given and the empty tables are prepared.
  if (AInitialiseur) AInitialiseur(ABase);
  ABase.NouvelIdentifiant(false);
  ABase.PreparerTablesVides();
  baseXi.ApresLectureTables();
  (void)ABase.Controler(TNetBase::kMomentControleApresLecture);
  ABase.ApresControle();
  baseXi.ApresCreationBase();
  ABase.DeclencherEvenement(evt_InitialisationParametresUtilisateurs);
  (void)ABase.InitialiserParametresUtilisateurs();
  // Left undone for a base that is about to get its file, which CreerFichierNetBase still has to
  // write and read back.
  if (AComplete) {
    baseXi.SetOuverte(true);
    ABase.InclureEtat(kEtatNetBaseChargee);
  }
}

}  // namespace

void InitialiserNouvelleBase(TNetBase& ABase, const TInitialiseurNetBase& AInitialiseur, bool AComplete,
                             bool ADrapeauEntete) {
  try {
    ABase.SetDrapeauEntete(1, ADrapeauEntete);
    // Without a list of formatter classes, neither the secret nor the format byte is set here.
    // With one, the secret is replaced if the base has a cipher, and the format byte if there is a
    // writer class.
    if (const IPtr<IListeNetFormatterClass> liste = ABase.GetPersonnalisation()->GetListeNetFormatterClass()) {
      if (const IPtr<IChiffreurBase>& chiffreur = ABase.GetChiffreurBase())
        chiffreur->SetGestionSecret(NouveauSecretNetBase(liste->GetSourceSecret(), TNetDatabaseFormatter::Canary()));
      if (const TClasseNetFormatter* classe = liste->GetClasseEcrivain()) ABase.SetOctetFormatEntete(classe->CodeProduit());
    }
    ABase.SetVersionDonnees(ABase.GetVersionCourante(), true);
    InitialiserContenuNouvelleBase(ABase, AInitialiseur, AComplete);
    // The steps below are those that end a load. On the way through a file, CreerFichierNetBase
    // goes through the end of its own read instead.
    if (!AComplete) return;
    InstallerVerificateurNetBase(ABase);
    ABase.DeclencherEvenement(evt_ChargementBaseChange);
    ABase.ApresLecture();
    for (TypeEvenementNetBase evenement : {evt_FinLectureDonnees, evt_FinLectureBase, evt_FinLectureParametresUtilisateurs})
      ABase.DeclencherEvenement(evenement);
  } catch (...) {
    ABase.FermerBase();
    throw;
  }
}

void CreerFichierNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                         std::vector<TypeModeOuvertureFichier> AModes, IProgression* AProgression) {
  // Stays set through both saves and the read between them, and is taken away on success and on
  // failure alike.
  ABase.InclureEtat(kEtatNetBaseCreationFichier);
  try {
    // Done before the file is opened, so that the base already bears its new name then.
    ABase.Renommer(ANom, false);
    OuvrirFichierNetBaseSelonModes(ABase, AFichier, std::move(AModes));
    if (AProgression != nullptr) AProgression->SetTexteInfo(Format(CreationNetBase_RS_CreationBase, ANom));
    // The first save gives the read below something to read: the file has just been opened and the
    // content exists in memory alone.
    EnregistrerNetBase(ABase, AFichier, 2, nullptr);
    AnnoncerLectureNetBase(ABase, AProgression);
    ABase.PreparerOuverture();
    (void)ABase.AvantOuverture();
    TFournisseurFluxLectureFichiersVerrouilles source;
    // Set around the read of the content alone, and already gone when ApresOuverture runs.
    ABase.InclureEtat(kEtatNetBaseLectureFichier);
    (void)LireContenuNetBase(ABase, AFichier, source, 0, AProgression);
    ABase.ExclureEtat(kEtatNetBaseLectureFichier);
    (void)ABase.ApresOuverture(ABase.GetVersionDonnees(), false, AProgression);
    ABase.ApresLecture();
    ABase.DeclencherEvenement(evt_FinLectureBase);
    ABase.DeclencherEvenement(evt_FinLectureParametresUtilisateurs);
    ABase.GetBase()->ApresCreationBase();
    // Saved a second time because the steps since the first save, from the read to
    // ApresCreationBase, may have changed the base.
    EnregistrerNetBase(ABase, AFichier, 2, nullptr);
  } catch (...) {
    // The failure may come before, during or after the read, so both states are taken away without
    // asking which were set, and before the base is closed.
    ABase.ExclureEtat(kEtatNetBaseLectureFichier);
    ABase.ExclureEtat(kEtatNetBaseCreationFichier);
    ABase.FermerBase();
    ABase.ApresEchecOuverture();
    throw;
  }
  ABase.ExclureEtat(kEtatNetBaseCreationFichier);
}

void CreerNetBaseNeuve(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                       std::vector<TypeModeOuvertureFichier> AModes, IProgression* AProgression,
                       const TInitialiseurNetBase& AInitialiseur, bool ADrapeauEntete) {
  // If this raises, the base is already closed and no file is touched, since the file is opened in
  // the next call.
  InitialiserNouvelleBase(ABase, AInitialiseur, false, ADrapeauEntete);
  CreerFichierNetBase(ABase, AFichier, ANom, std::move(AModes), AProgression);
}

}  // namespace ql
