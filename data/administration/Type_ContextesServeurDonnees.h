// What is checked when a data server is put into or out of service.
#pragma once

#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/interlocuteurs/Type_ModeDeconnexionApplicatif.h"

namespace ql {

struct TypeContexteActivation {
  // Check the location of the base's file.
  bool VerifierEmplacementBase = false;
  // Check the backup archive.
  bool VerifierArchiveSauvegarde = false;

  static TypeContexteActivation Create(bool AVerifierEmplacementBase, bool AVerifierArchiveSauvegarde) {
    return {AVerifierEmplacementBase, AVerifierArchiveSauvegarde};
  }
};
QL_ARTICLE(TypeContexteActivation, VerifierEmplacementBase, VerifierArchiveSauvegarde)

struct TypeContexteDesactivation {
  // The reason the clients are told.
  TypeModeDeconnexionApplicatif Motif = MDA_Aucun;
  bool VerifierClients = false;

  static TypeContexteDesactivation Create(TypeModeDeconnexionApplicatif AMotif, bool AVerifierClients) {
    return {AMotif, AVerifierClients};
  }
};
QL_ARTICLE(TypeContexteDesactivation, Motif, VerifierClients)

}  // namespace ql
