// The life of the controller's main user base, multicast through the
// application's event manager (IGestionGlobaleEvenements): once it is
// instantiated, and before it is released, with the in-memory base and its
// database.
//
//   gestion.GetInvocateur<TEvenementCreationBaseUtilisateurs>()->AjouterAbonne(
//       TEvenementCreationBaseUtilisateurs::De<&TAbonne::SurCreation>(&abonne));
#pragma once

#include "framework/base/PtrMethode.h"

namespace ql {

class TBaseXiUTI;
class TNetBase;

struct TEvenementCreationBaseUtilisateurs : TPtrMethode<TEvenementCreationBaseUtilisateurs, TBaseXiUTI*, TNetBase*> {};
struct TEvenementLiberationBaseUtilisateurs
    : TPtrMethode<TEvenementLiberationBaseUtilisateurs, TBaseXiUTI*, TNetBase*> {};

}  // namespace ql
