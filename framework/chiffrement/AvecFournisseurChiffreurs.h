// What an owner of encrypted values (a table, a base, a query object) offers
// from the cipher provider it was given: the ciphers by sensitivity and the
// conversions of encrypted texts.
#pragma once

#include <utility>

#include "framework/base/Chaine.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

class TAvecFournisseurChiffreurs {
 public:
  void SetFournisseurChiffreurs(IPtr<IFournisseurChiffreurs> AFournisseur) { FFournisseur = std::move(AFournisseur); }
  // Raises EArgumentException when none was given.
  IFournisseurChiffreurs& GetFournisseurChiffreurs() const;
  IPtr<IChiffreur> GetChiffreur(TypeSensibiliteDonnees ASensibilite) const;
  TypeChaineChiffree ChiffrerChaine(StringView ATexte) const;
  String DechiffrerChaine(const TypeChaineChiffree& AChaine) const;
  TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView ATexte) const;
  String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AChaine) const;

 protected:
  const IPtr<IFournisseurChiffreurs>& FournisseurChiffreurs() const { return FFournisseur; }

 private:
  IPtr<IFournisseurChiffreurs> FFournisseur;
};

}  // namespace ql
