/*
 * Gives an owner of encrypted values its ciphers and text conversions, all taken from one
 * provider. SetFournisseurChiffreurs has to come first: every operation here reaches the provider
 * through GetFournisseurChiffreurs, which raises when there is none.
 */
#include "framework/chiffrement/AvecFournisseurChiffreurs.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

IFournisseurChiffreurs& TAvecFournisseurChiffreurs::GetFournisseurChiffreurs() const {
  if (!FFournisseur) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  return *FFournisseur;
}

IPtr<IChiffreur> TAvecFournisseurChiffreurs::GetChiffreur(TypeSensibiliteDonnees ASensibilite) const {
  return ChiffreurDeSensibilite(GetFournisseurChiffreurs(), ASensibilite, false);
}

TypeChaineChiffree TAvecFournisseurChiffreurs::ChiffrerChaine(StringView ATexte) const {
  // The qualified name is needed: inside the class, the member ChiffrerChaine hides the free
  // function of the same name. The three conversions below do likewise.
  return ::ql::ChiffrerChaine(ATexte, GetFournisseurChiffreurs());
}

String TAvecFournisseurChiffreurs::DechiffrerChaine(const TypeChaineChiffree& AChaine) const {
  return ::ql::DechiffrerChaine(AChaine, GetFournisseurChiffreurs());
}

TypeChaineChiffreeSensible TAvecFournisseurChiffreurs::ChiffrerChaineSensible(StringView ATexte) const {
  return ::ql::ChiffrerChaineSensible(ATexte, GetFournisseurChiffreurs());
}

String TAvecFournisseurChiffreurs::DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AChaine) const {
  return ::ql::DechiffrerChaineSensible(AChaine, GetFournisseurChiffreurs());
}

}  // namespace ql
