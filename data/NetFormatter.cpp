/*
 * Frames each command in the stream so that reading can prove it consumed exactly what writing
 * produced. Writing reserves room for the size, lets the base formatter write the object, then
 * goes back to fill the size in; reading follows the same order and compares. While an object
 * passes through, the two meta info overrides swap command classes and aliases, so they must stay
 * inverse to each other.
 */
#include "data/NetFormatter.h"

#include "framework/base/Flux.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

constexpr char16_t kMarqueCommandeNet[] = u"CMD";

}  // namespace

TNetFormatter::TNetFormatter(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte)
    : TBinaryFormatter(TEncoding::UTF8(), &AFlux, false, false) {
  SetContexteSerialisation(AContexte);
}

void TNetFormatter::EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo) {
  IPtr<IMetaInfoClasse> classe;
  if (Supports<IMetaInfoClasse>(AMetaInfo, classe)) {
    if (IPtr<IMetaInfo> alias = TCommandeModification::AliasDeClasse(classe)) {
      TBinaryFormatter::EcrireMetaInfo(alias);
      return;
    }
  }
  // Reached for meta info that is not a class and for a class without an alias; both are written
  // unchanged.
  TBinaryFormatter::EcrireMetaInfo(AMetaInfo);
}

IPtr<IMetaInfo> TNetFormatter::LireMetaInfo() {
  IPtr<IMetaInfo> entree = TBinaryFormatter::LireMetaInfo();
  if (IPtr<IMetaInfoClasse> classe = TCommandeModification::ClasseDeAlias(entree)) return IPtr<IMetaInfo>(classe);
  return entree;
}

void TNetFormatter::EcrireCommande(TCommandeModification& ACommande) {
  EcrireString(kMarqueCommandeNet);
  TStream& flux = *GetFlux();
  const int64_t placeTaille = flux.GetPosition();
  EcrireInteger(0);
  EcrireObjet(IPtr<IInterface>(static_cast<IFSFichierCommandes*>(&ACommande)), TFSFichierCommandes::Classe());
  const int64_t fin = flux.GetPosition();
  flux.SetPosition(placeTaille);
  // The size excludes its own four bytes: with the size at 10 and the end at 50, it is 50 - 10 - 4
  // = 36.
  EcrireInteger(static_cast<int32_t>(fin - placeTaille - static_cast<int64_t>(sizeof(int32_t))));
  // Back to the end, otherwise the next write would overwrite this command.
  flux.SetPosition(fin);
}

IPtr<TCommandeModification> TNetFormatter::LireCommandeSuivante() {
  if (LireString() != kMarqueCommandeNet) throw EReadError(ChargerChaineRessource(NetFormatter_RS_CommandeAttendue));
  const int32_t taille = LireNombreElements(1);
  TStream& flux = *GetFlux();
  const int64_t debut = flux.GetPosition();
  IPtr<IInterface> objet = LireObjet(TFSFichierCommandes::Classe(), TCommandeModification::ClassInfo());
  if (flux.GetPosition() - debut != taille) throw EReadError(ChargerChaineRessource(NetFormatter_RS_TailleCommande));
  auto* commande = dynamic_cast<TCommandeModification*>(objet.Get());
  // Null when the object read is not a TCommandeModification.
  return IPtr<TCommandeModification>(commande);
}

}  // namespace ql
