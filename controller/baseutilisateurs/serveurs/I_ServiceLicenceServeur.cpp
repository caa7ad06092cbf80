/*
 * Instantiates the remote plumbing of the server licence contract and builds the exception that
 * refuses a process, registering its type during static initialisation.
 */
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"

#include "framework/base/Format.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLicenceServeur)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLicenceServeur)

namespace {

// With details "poste1" the result is the message followed by "(poste1)"; without them the early
// return avoids empty brackets.
String MessagePublicationDroitsInsuffisants(const String& ADetails) {
  String message = ChargerChaineRessource(I_ServiceLicenceServeur_RS_AutorisationsPublication);
  if (ADetails.empty()) return message;
  return Format(I_ServiceLicenceServeur_RS_AutorisationsPublicationDetails_SS, message, ADetails);
}

// Constructing the static object below registers the exception, so no caller has to.
struct TInitialisationServiceLicenceServeur {
  TInitialisationServiceLicenceServeur() { QL_DECLARER_META_INFO_CLASSE(EExceptionPublicationDroitsInsuffisants); }
} const InitialisationServiceLicenceServeur;

}  // namespace

EExceptionPublicationDroitsInsuffisants::EExceptionPublicationDroitsInsuffisants(const String& ADetails)
    : EExceptionSerialisableAvecTitre(MessagePublicationDroitsInsuffisants(ADetails),
                                      ChargerChaineRessource(I_ServiceLicenceServeur_RS_LancementImpossible)) {}

}  // namespace ql
