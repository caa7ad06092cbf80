/*
 * Drives a base of tables through its life by calling the customisation's hooks around each step.
 * Construire collects the context, file, session and formatter list; LireBase then fills and opens
 * the base, Reinitialiser empties it and Fermer closes it. The interlocutor can be set or changed
 * separately, and each change is passed on to the base's services provider.
 */
#include "data/NetBase.h"

#include "data/ContexteSerialisationSessionUtilisateur.h"
#include "data/I_GestionSessionsUtilisateurs.h"
#include "data/LectureEcritureCommandesModifications.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/InvocateurMultipleCS.h"

namespace ql {

TNetBase::TNetBase(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                   IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
    : TImplemente(true),
      FGenre(AGenre),
      FBase(std::move(ABase)),
      FInterditPublication(AInterditPublication),
      FPersonnalisation(std::move(APersonnalisation)),
      FInformation(std::move(AInformation)) {}

TNetBase::~TNetBase() {
  // The base forgets its services provider, and goes, before the
  // interlocutor: the objects it owns unsubscribe from the interlocutor's
  // invokers.
  if (FBase) TSetupBaseXi::SetFournisseurServices(*FBase, nullptr, nullptr);
  FBase.reset();
}

// Without an interlocutor, AIdProxies is left as the caller passed it.
bool TNetBase::TryGetIdProxies(TGUID& AIdProxies) {
  if (!FInterlocuteur) return false;
  AIdProxies = FInterlocuteur->GetIdentifiant();
  return true;
}

// A null interlocutor is accepted and withdraws both the services and the notification manager;
// the base itself must exist.
void TNetBase::SetInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur) {
  FInterlocuteur = std::move(AInterlocuteur);
  TSetupBaseXi::SetFournisseurServices(*FBase, FInterlocuteur,
                                       FInterlocuteur ? FInterlocuteur->GetNotificationsCS() : nullptr);
}

TGestionnaireInvocateursMultiples* TNetBase::GestionnaireInvocateurs() const {
  return FInterlocuteur ? FInterlocuteur->GetNotificationsCS() : nullptr;
}

void TNetBase::Construire() {
  // The context comes first because the command reader and writer made at the end is built on it.
  FContexteSerialisation = FPersonnalisation->CreerContexteSerialisation(this);
  FFichier = FPersonnalisation->CreerFichierNetBase(this);
  FSessionDeTravail =
      FPersonnalisation->CreerSessionDeTravail(GestionnaireInvocateurs(), this, static_cast<IInfosNetBase*>(this), 0);
  FListeNetFormatterClass = FPersonnalisation->GetListeNetFormatterClass();
  FObjetFichier = FPersonnalisation->GetObjetFichier();
  if (FListeNetFormatterClass)
    FLectureEcritureCommandes = std::make_unique<TLectureEcritureCommandesModifications>(FContexteSerialisation);
}

void TNetBase::OuvrirFichier() { FModesOuverture = FPersonnalisation->GetModesOuverture(); }

void TNetBase::AppliquerPatchsCorrectifs() { FPersonnalisation->GetFournisseurPatchsCorrectifs(); }

// The object is held in a member, so it lives on after this step.
void TNetBase::PreparerBase() { FObjetInstalle = FPersonnalisation->GetObjetAInstaller(this); }

void TNetBase::LireBase() {
  // Marks the reading for the time the tables are filled. The state is cleared on failure too, and
  // the base then stays unopened.
  FEtats.Inclure(einbLectureEnCours);
  try {
    FBase->CreerArticlesInitiaux(nullptr, false);
    for (int32_t i = 0; i < FBase->GetNbTables(); ++i) FBase->GetTableParIndex(i)->ApresLecture();
  } catch (...) {
    FEtats.Exclure(einbLectureEnCours);
    throw;
  }
  FEtats.Exclure(einbLectureEnCours);
  // The base is opened and told before the customisation's hook, which therefore meets a loaded
  // base.
  FBase->SetOuverte(true);
  FBase->ApresLectureBase();
  if (!FInterditPublication) FPersonnalisation->ApresLectureNetBase(this);
}

void TNetBase::Reinitialiser() {
  FPersonnalisation->AvantReinitialisationNetBase(this);
  FBase->Vider();
  FBase->ApresVidage();
  // Forbidden publication still empties the base, but skips the closing and reactivation that
  // publish it anew.
  if (FInterditPublication) return;
  FPersonnalisation->FermetureNetBase(this);
  FPersonnalisation->ActiverNetBase(this);
}

void TNetBase::Fermer() {
  // The hooks run while the base is still open; it is marked closed last.
  FPersonnalisation->AvantFermetureNetBase(this);
  if (!FInterditPublication) FPersonnalisation->FermetureNetBase(this);
  FBase->SetOuverte(false);
}

TContexteSerialisationNetBase::TContexteSerialisationNetBase(const IPtr<IGestionSessionsUtilisateurs>& AGestionSessions,
                                                             TNetBase* ANetBase)
    : TContexteSerialisation(nullptr), FNetBase(ANetBase) {
  // Without a session manager the name stays unregistered instead of being bound to null.
  if (AGestionSessions) SetInterface(kNomGestionSessionsUtilisateursContexte, AGestionSessions);
}

}  // namespace ql
