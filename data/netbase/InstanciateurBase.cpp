/*
 * Gives the engine its default hooks and keeps track of the one published base. Publishing links
 * the base's interlocutor to the publication interlocutor; after a read, a base of kind 0 also
 * gets a remote interlocutor sharing its serialization context, and closing undoes both. The
 * published base is kept as a plain pointer, so it must be unpublished or closed before it is
 * destroyed.
 */
#include "data/netbase/InstanciateurBase.h"

#include <utility>

#include "data/netbase/NetBase.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"

namespace ql {

TCustomInstanciateurBase::TCustomInstanciateurBase(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IObservateurInstanciateurBase> AObservateur)
    : TImplemente(true), FInformation(std::move(AInformation)), FObservateur(std::move(AObservateur)) {}

void TCustomInstanciateurBase::PublierBase(TNetBase* ANetBase, bool ARelier) {
  if (ANetBase == FBasePubliee) return;
  if (FBasePubliee && ANetBase) throw Exception(ChargerChaineRessource(InstanciateurBase_RS_PublicationDeuxBases));
  // From here at most one of FBasePubliee and ANetBase is set, so a call either unlinks or links.
  // To go from base A to base B takes two calls, nil and then B; B directly raises above.
  if (ARelier) {
    const IPtr<IInterlocuteur> publication = GetInterlocuteurPublication();
    // Unpublishing accepts a missing publication interlocutor and still clears the context,
    // whereas publishing with links raises without one.
    if (FBasePubliee && FBasePubliee->GetInterlocuteur()) {
      const IPtr<IInterlocuteur>& ancien = FBasePubliee->GetInterlocuteur();
      ancien->SetContexteSerialisation(nullptr);
      if (publication) DelierInterlocuteurs(publication, ancien);
    }
    if (ANetBase) {
      const IPtr<IInterlocuteur>& nouveau = ANetBase->GetInterlocuteur();
      if (nouveau) nouveau->SetContexteSerialisation(ANetBase->GetContexteSerialisation());
      if (!publication) throw Exception(ChargerChaineRessource(Interlocuteurs_RS_InterlocuteurNonTrouve));
      RelierInterlocuteurs(publication, nouveau);
    }
  }
  if (FBasePubliee) FBasePubliee->SetPubliee(false);
  if (ANetBase) ANetBase->SetPubliee(true);
  FBasePubliee = ANetBase;
}

void TCustomInstanciateurBase::RelayerObservateur1(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) {
  if (FObservateur) FObservateur->Observer1(ANetBase, AValeur, ATexte);
}

void TCustomInstanciateurBase::RelayerObservateur2(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) {
  if (FObservateur) FObservateur->Observer2(ANetBase, AValeur, ATexte);
}

IPtr<IContexteSerialisation> TCustomInstanciateurBase::CreerContexteSerialisation(TNetBase* ANetBase) {
  return Creer<TContexteSerialisationNetBase>(nullptr, ANetBase);
}

std::vector<TypeModeOuvertureFichier> TCustomInstanciateurBase::GetModesOuverture() { return {GOF_LectureEcriture}; }

IPtr<ISessionDeTravail> TCustomInstanciateurBase::CreerSessionDeTravail(
    TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs, TNetBase* ANetBase, IInterface* ANotification,
    int32_t AValeur) {
  return Creer<TNetSessionDeTravail>(ANetBase->GetBase(), AGestionnaireInvocateurs, ANotification, AValeur);
}

void TCustomInstanciateurBase::ActiverNetBase(TNetBase* ANetBase) {
  if (ANetBase->GetInterlocuteur()) ANetBase->GetInterlocuteur()->Activer(true);
}

IPtr<IInterlocuteur> TCustomInstanciateurBase::InterlocuteurDistantDe(TNetBase& ANetBase) {
  const IPtr<IInterlocuteur>& base = ANetBase.GetInterlocuteur();
  // A base without interlocutor searches with roles 0.
  return GetInterlocuteurConnecteParRoles(GetInterlocuteurPublication(), base ? base->GetRoles() : 0);
}

void TCustomInstanciateurBase::ApresLectureNetBase(TNetBase* ANetBase) {
  if (ANetBase->GetGenre() != 0) return;
  const IPtr<IInterlocuteur>& base = ANetBase->GetInterlocuteur();
  IPtr<IInterlocuteur> distant = InterlocuteurDistantDe(*ANetBase);
  // The search may return the base's own interlocutor. Recorded as remote, it would be subscribed
  // to itself and lose its context at closing.
  if (distant.Get() == base.Get()) return;
  distant->SetContexteSerialisation(ANetBase->GetContexteSerialisation());
  base->AbonnerProxies(distant);
  // Moved from last, because the two calls above still use distant.
  ANetBase->SetInterlocuteurDistant(std::move(distant));
}

// Neither subscribes nor records the interlocutor, so this call alone leaves FermetureNetBase no
// remote interlocutor to undo.
void TCustomInstanciateurBase::RelierContexteSeulement(TNetBase* ANetBase) {
  if (ANetBase->GetGenre() != 0) return;
  const IPtr<IInterlocuteur> distant = InterlocuteurDistantDe(*ANetBase);
  if (distant.Get() != ANetBase->GetInterlocuteur().Get()) {
    distant->SetContexteSerialisation(ANetBase->GetContexteSerialisation());
  }
}

void TCustomInstanciateurBase::FermetureNetBase(TNetBase* ANetBase) {
  // Done while the base still has its interlocutor active, since unlinking works on it; the
  // deactivation comes last.
  if (ANetBase == FBasePubliee) PublierBase(nullptr, true);
  const IPtr<IInterlocuteur>& base = ANetBase->GetInterlocuteur();
  // A reference of its own keeps the remote interlocutor alive until the end of the block, after
  // the NetBase has dropped its one.
  if (const IPtr<IInterlocuteur> distant = ANetBase->GetInterlocuteurDistant()) {
    if (base) base->DesabonnerProxies(distant);
    distant->SetContexteSerialisation(nullptr);
    ANetBase->SetInterlocuteurDistant(nullptr);
  }
  if (base) base->Activer(false);
}

}  // namespace ql
