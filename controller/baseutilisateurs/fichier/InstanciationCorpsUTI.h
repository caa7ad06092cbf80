// How each table of the user base asks its database for its stored form:
// the table's instantiator picks the body class that reads the layout of the
// data version being read, and hands it here with the table's stored name,
// the data version from which the table exists, its average record size,
// and whether (and under which cipher) its records are stored enciphered.
//
//   TNetXi* TInstanciateurPaysBU::Instancier(TNetBase& ANetBase, int32_t ATailleMoyenne, bool ACache) {
//     return InstancierCorpsUTI<TNetPaysBU, TXiPaysBU>(
//         ANetBase, {u"PAYSBU", {6, 0, 0, 0}, ATailleMoyenne, ACache});
//   }
#pragma once

#include <cstdint>
#include <vector>

#include "data/netbase/NetBase.h"
#include "data/netbase/NetXi.h"
#include "data/netdonnees/CustomNetTable.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

struct TDeclarationCorpsUTI {
  const char16_t* Nom = u"";
  // Empty: the table exists in every data version.
  std::vector<uint32_t> VersionMin;
  int32_t TailleMoyenne = 0;
  bool CacheServeurOptimise = false;
  // The records are stored enciphered, with the cipher of Sensibilite
  // (SD_Normale: slot 0, SD_Sensible: slot 1).
  bool Chiffree = false;
  TypeSensibiliteDonnees Sensibilite = SD_Normale;
};

// The body of class TCorps storing the table of class TTable, created and
// registered by ANetBase when its data version reaches
// ADeclaration.VersionMin; otherwise nil, and the table hands out its
// Idents alone (TNetBase::CreerNetDonnee).
template <class TCorps, class TTable>
TNetXi* InstancierCorpsUTI(TNetBase& ANetBase, const TDeclarationCorpsUTI& ADeclaration) {
  const TNetBase::TFabriqueNetDonnee fabrique =
      [&ADeclaration](const TNetBase::TCreationNetDonnee& ACreation) -> TObjetPossede<TCustomNetDonnee> {
    TypeInfosArticle infos;
    // The base's cipher is also its cipher provider.
    if (ACreation.Chiffreur != nullptr) Supports<IFournisseurChiffreurs>(ACreation.Chiffreur, infos.ChiffreurBase);
    infos.PersistanceChiffree = ADeclaration.Chiffree;
    infos.SensibiliteDonnees = ADeclaration.Sensibilite;
    return TObjetPossede<TCustomNetDonnee>(Nouveau<TCorps>(
        ACreation.NetBase, ACreation.BaseXi, ACreation.Table, String(ADeclaration.Nom), nullptr, ACreation.Version,
        ADeclaration.TailleMoyenne, ADeclaration.CacheServeurOptimise, std::move(infos)));
  };
  return static_cast<TNetXi*>(ANetBase.CreerNetDonnee(fabrique, typeid(TTable), ADeclaration.VersionMin));
}

}  // namespace ql
