/*
 * Links named parameter sets to a base and carries their modifications both ways. A change made
 * locally goes from the set to its TNetParametresBase, then to the base, which turns it into a
 * command on the shared parameter item. A command being played arrives at
 * TNetDonneeParametresBase, which finds the set by name and applies the operation to it. The link
 * must be undone with Detacher before either side goes, which the destructors and a replacement
 * under the same name do.
 */
#include "data/transactions/NetParametresBase.h"

#include "data/netbase/NetBase.h"
#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/NetException.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

// ---- TNetParametresBase ----

TNetParametresBase::TNetParametresBase(TNetBase* ANetBase, String ANom, TParametresBase* AParametres)
    : TImplemente(true),
      FNom(std::move(ANom)),
      FNetBase(ANetBase),
      FParametres(AParametres),
      FConvertisseurs(ANetBase != nullptr ? ANetBase->GetConvertisseurs() : nullptr) {
  // On a detached copy, or without base, the set is remembered but its persistence is left
  // untouched, so its changes are not routed here.
  if (FParametres == nullptr || !Attache()) return;
  FParametres->SetPersistance(IPtr<IPersistanceParametresBase>(this));
  FParametres->SetBaseTransactionnelle(FNetBase->GetBase() != nullptr ? FNetBase->GetBase()->GetBaseTrans()
                                                                      : nullptr);
}

TNetParametresBase::~TNetParametresBase() { Detacher(); }

bool TNetParametresBase::Attache() const {
  return FNetBase != nullptr && (FNetBase->GetOptionsOuverture() & kOptionOuvertureDetachee) == 0;
}

void TNetParametresBase::Detacher() {
  if (FParametres == nullptr) return;
  // The set may have been linked to a newer object since. When a replacement for the same set is
  // built before the old one is detached, the set keeps the new link. A second call finds
  // FParametres null and does nothing.
  if (FParametres->GetPersistance().Get() == static_cast<IPersistanceParametresBase*>(this)) {
    FParametres->SetPersistance(nullptr);
    FParametres->SetBaseTransactionnelle(nullptr);
  }
  FParametres = nullptr;
}

void TNetParametresBase::Lire(IFormatter& AFormateur) {
  // The name is all that is stored, as Ecrire shows. It serves as a check that the data being read
  // belongs to this set.
  if (!MemeTexte(AFormateur.LireString(), FNom))
    throw EExceptionLectureFichier(Creer<TErreur>(ChargerChaineRessource(NetParametresBase_RS_NomIncorrect)));
}

void TNetParametresBase::Ecrire(IFormatter& AFormateur) { AFormateur.EcrireString(FNom); }

void TNetParametresBase::EnregistrerModification(int32_t AValeur,
                                                 const std::vector<IPtr<ICustomParametre>>& AParametres,
                                                 bool AForcer) {
  IPtr<IGestionNetModifParametreBase> gestion;
  // A base that does not offer this interface records nothing, and no error is raised.
  if (FNetBase != nullptr && Supports<IGestionNetModifParametreBase>(IPtr<IInterface>(FNetBase), gestion))
    gestion->ModifierParametreBase(FNom, AValeur, AParametres, AForcer);
}

// True tells the caller that no command is to be expected. The call also has an effect: with
// writing inactive it marks the session modified, except during loading, when values being read
// are not changes.
bool TNetParametresBase::ModificationNonJournalisee() {
  if (FNetBase == nullptr) return true;
  if (FNetBase->EcritureCommandesActive()) return false;
  if (!FNetBase->EtatInclus(kEtatNetBaseChargementContenu)) {
    if (const IPtr<ISessionDeTravail>& session = FNetBase->GetSessionDeTravail()) session->MarquerModifie();
  }
  return true;
}

int32_t TNetParametresBase::GetGenreBase() { return FNetBase != nullptr ? FNetBase->GetGenre() : 0; }

String TNetParametresBase::GetNomBase() {
  return FNetBase != nullptr && FNetBase->GetBase() != nullptr ? FNetBase->GetBase()->GetNom() : String();
}

bool TNetParametresBase::BaseChargee() { return FNetBase != nullptr && FNetBase->EstChargee(); }

// ---- TNetDonneeParametresBase ----

TNetDonneeParametresBase::TNetDonneeParametresBase(TNetBase* ANetBase)
    : TNetDonneeSansContenu(ANetBase, String(kNomNetDonneeParametresBase)) {}

TNetDonneeParametresBase::~TNetDonneeParametresBase() {
  // Others may still hold these objects; detaching them here ends their link to the sets even so.
  for (auto& [nom, parametres] : FParametres) parametres->Detacher();
}

void TNetDonneeParametresBase::AjouterParametres(IPtr<TNetParametresBase> AParametres) {
  const String nom = AParametres->GetNom();
  // The former holder of the name is unlinked before it is replaced, as it may outlive its place
  // in the map.
  if (const auto existant = FParametres.find(nom); existant != FParametres.end()) existant->second->Detacher();
  FParametres[nom] = std::move(AParametres);
}

TNetParametresBase* TNetDonneeParametresBase::ChercherParametres(StringView ANom) const {
  const auto trouve = FParametres.find(ANom);
  return trouve != FParametres.end() ? trouve->second.Get() : nullptr;
}

IPtr<IResultat> TNetDonneeParametresBase::TraiterCommande(TCommandeModification& ACommande) {
  auto* commande = dynamic_cast<TCommandeModificationParametreBase*>(&ACommande);
  if (commande == nullptr) LeverErreurTranstypage();
  // An unknown name, or an entry already detached from its set, is ignored; only a command of the
  // wrong type raises.
  if (TNetParametresBase* parametres = ChercherParametres(commande->GetNomParametreBase())) {
    if (TParametresBase* ensemble = parametres->GetParametres())
      ensemble->AppliquerModification(commande->GetOperation(), commande->GetParametres());
  }
  return nullptr;
}

}  // namespace ql
