// Network helpers shared by every transport: the machine's DNS name.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(UtilitairesWinsock_RS_ParametresReseauInaccessibles,
                  u"Impossible d'accéder aux paramètres réseau (0x%.8x) : %s")

// The machine's host name followed by "." and its DNS domain when it has one
// ("poste12.exemple.fr", or "poste12"). Raises Exception with
// UtilitairesWinsock_RS_ParametresReseauInaccessibles when the host name
// cannot be read.
String GetNomDNSPoste();

}  // namespace ql
