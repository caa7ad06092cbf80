// Tells the product's subscribers of a user base that a data server or a
// secondary server changed state: first the change itself (number, state,
// who uses it), then that the servers' states changed. Both go through the
// base's multicast invokers, so every subscribed program, in this process or
// across the network, hears them in that order.
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/GUID.h"

namespace ql {

class TBaseXi;

// A base without a notification manager tells nobody.
void AnnoncerEtatServeurDonnees(const TBaseXi& ABase, uint32_t ANumeroServeurDonnees, TypeEtatServeur AEtat,
                                const TGUID& AUtilisePar);
void AnnoncerEtatServeurSecondaire(const TBaseXi& ABase, uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                   const TGUID& AUtilisePar);

}  // namespace ql
