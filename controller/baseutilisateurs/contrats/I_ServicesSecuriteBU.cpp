/*
 * Supplies the implementation side of the five contracts' invocable declarations and builds the
 * description under which the account-security service is served. That description starts from the
 * automatic one; seven of its ten methods then get a serialiser for their callback parameter,
 * chosen by the callback's interface. AFabrique goes into each of the seven, so a single factory,
 * or none, applies to them all.
 */
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceIdSourceIdentifiant)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceIdSourceIdentifiant)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionDoubleAuthentification)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceGestionDoubleAuthentification)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServicePolitiqueSecurite)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServicePolitiqueSecurite)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSecurisationCompteBU)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceSecurisationCompteBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifieurCSBesoinSynchroUTIBaseProduit)

IPtr<TInfoServiceInvocable> InfoServiceSecurisationCompteBU(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceSecurisationCompteBU>();
  const auto declarer = [&](const char16_t* AMethode, const IPtr<TInfoServiceInvocable>& AInfoCallback) {
    info->MethodeParNom(AMethode)->DeclarerSerialisateurParametre(
        u"ACallback", Creer<TSerialisateurParametreCallback>(AInfoCallback, AFabrique));
  };
  // These strings must match the method names, and u"ACallback" the parameter name, in the
  // contract's QL_SERVICE_INVOCABLE table. The compiler checks neither, so a rename there must be
  // repeated here.
  for (const char16_t* methode :
       {u"EnregistrerChoixUtilisateur", u"SupprimerSourceConnexionConnue", u"AffecterMotDePassePersonnalise",
        u"ModifierLogin", u"RenommerSourceConnexionConnue"})
    declarer(methode, TInfoServiceInvocableAuto::Partagee<ICallbackStatutOperation>());
  declarer(u"ModificationMotDePassePINSurDemandeSAV",
           TInfoServiceInvocableAuto::Partagee<ICallbackReinitialisationMdpPin>());
  declarer(u"VerifierCodeReinitialisationPIN",
           TInfoServiceInvocableAuto::Partagee<ICallbackVerifierCodeReinitialisationPIN>());
  return info;
}

}  // namespace ql
