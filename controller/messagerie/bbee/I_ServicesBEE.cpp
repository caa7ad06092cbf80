/*
 * Builds the descriptions by which the services of the sent-mail base are invoked remotely. Each
 * function creates a description from an interface, then attaches to the methods that answer
 * through a callback a serializer for that parameter. Special options mark the calls and the
 * answers that must work without a login token; they are set separately for each direction.
 */
#include "controller/messagerie/bbee/I_ServicesBEE.h"

#include <utility>

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

// Lists every interface that the functions below describe, callbacks included. ICallbackServiceBEE
// and IServiceGestionBoiteEnvoiEMail are listed too, although no function here builds a
// description of them.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackServiceBEE)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackMinimaleServiceBEE)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackAjoutAdresse)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackVerificationAdresse)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackRecuperationQuestionsSecretes)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackVerificationReponseSecrete)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackAjoutQuestionSecrete)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackReinitialisationCompte)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackVerificationCleRecuperation)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackReceptionListeEmails)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackReceptionInfoEmails)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackReceptionContenuCourrierEnvoye)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackPeutConsulter)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceAuthentification)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceConsultationBEEAnterieure)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceConsultationBEEAnterieureAsync)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionBoiteEnvoiEMail)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionBoiteEnvoiEMailAsync)

namespace {

// The method of AInfo named ANom takes its ACallback as a callback of ICallback.
// AOptions, when not 0, are the callback description's special options.
template <class ICallback>
void DeclarerCallbackBEE(const IPtr<TInfoServiceInvocable>& AInfo, StringView ANom,
                         const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique, uint32_t AOptions = 0) {
  // The options go to the description of the callback, so they govern the answer and not the call
  // that asks for it. A method whose call also needs an option gets it apart, as PeutConsulter
  // does.
  IPtr<TInfoServiceInvocable> callback = TInfoServiceInvocableAuto::Create<ICallback>();
  // With 0 the description keeps the options it was created with.
  if (AOptions != 0) callback->SetAutorisationsSpeciales(AOptions);
  // The method and its parameter are found by text: renaming either in the interface compiles
  // without a word here, so these strings must follow. The method found is used at once, without a
  // test for a missing one.
  AInfo->MethodeParNom(ANom)->DeclarerSerialisateurParametre(
      u"ACallback", Creer<TSerialisateurParametreCallback>(std::move(callback), AFabrique));
}

}  // namespace

IPtr<TInfoServiceInvocable> InfoServiceAuthentification(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceAuthentification>();
  // The answers of the authentication come back before the caller holds a
  // token, as its calls go without one: their callbacks carry none either.
  DeclarerCallbackBEE<ICallbackAjoutAdresse>(info, u"AjouterAdresseAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackVerificationAdresse>(info, u"CreerJetonAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackRecuperationQuestionsSecretes>(info, u"RecupererQuestionsSecretesAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackReinitialisationCompte>(info, u"ReinitialiserCompteAsync", AFabrique, kOptionSansControleModes);
  // Takes a callback although its name does not end in Async, as AjouterQuestionSecrete does
  // below. ICallbackMinimaleServiceBEE also serves the mailbox service with other options, which
  // is why the options are given with each declaration.
  DeclarerCallbackBEE<ICallbackMinimaleServiceBEE>(info, u"SetEstUneAdressePartagee", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackVerificationAdresse>(info, u"VerifierAdresseAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackVerificationCleRecuperation>(info, u"VerifierCleRecuperationAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackVerificationReponseSecrete>(info, u"VerifierReponseSecreteAsync", AFabrique, kOptionSansControleModes);
  DeclarerCallbackBEE<ICallbackAjoutQuestionSecrete>(info, u"AjouterQuestionSecrete", AFabrique, kOptionSansControleModes);
  return info;
}

// Needs no invoker factory, since no callback is declared for this interface.
IPtr<TInfoServiceInvocable> InfoServiceConsultationBEEAnterieure() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceConsultationBEEAnterieure>();
  // Lets a caller ask before holding a token; the other methods keep their default options. The
  // assignment replaces the whole set of options rather than adding to it.
  info->MethodeParNom(u"PeutConsulter")->AutorisationsSpeciales = kOptionSansControleModes;
  return info;
}

IPtr<TInfoServiceInvocable> InfoServiceConsultationBEEAnterieureAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceConsultationBEEAnterieureAsync>();
  // The four callbacks that bring lists, information or contents pass no options, so they keep the
  // default checks. The two list requests share one callback type.
  DeclarerCallbackBEE<ICallbackReceptionListeEmails>(info, u"DemanderListeEmails", AFabrique);
  DeclarerCallbackBEE<ICallbackReceptionInfoEmails>(info, u"DemanderInfoEmails", AFabrique);
  DeclarerCallbackBEE<ICallbackReceptionContenuCourrierEnvoye>(info, u"DemanderContenuCourrierEnvoye", AFabrique);
  DeclarerCallbackBEE<ICallbackReceptionListeEmails>(info, u"DemanderListeEmailsParDate", AFabrique);
  // PeutConsulter is freed in both directions: this line covers the answer and the next one the
  // call. With only one of them, the other half of the exchange would still be subject to the
  // default checks.
  DeclarerCallbackBEE<ICallbackPeutConsulter>(info, u"PeutConsulter", AFabrique, kOptionsCallbackSansJetonBBEE);
  info->MethodeParNom(u"PeutConsulter")->AutorisationsSpeciales = kOptionSansControleModes;
  return info;
}

IPtr<TInfoServiceInvocable> InfoServiceGestionBoiteEnvoiEMailAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceGestionBoiteEnvoiEMailAsync>();
  DeclarerCallbackBEE<ICallbackReceptionListeEmails>(info, u"DemanderListeEmails", AFabrique);
  DeclarerCallbackBEE<ICallbackReceptionInfoEmails>(info, u"DemanderInfoEmails", AFabrique);
  DeclarerCallbackBEE<ICallbackReceptionContenuCourrierEnvoye>(info, u"DemanderContenuCourrierEnvoye", AFabrique);
  // Only the answer is exempted here: the options of AjouterEmails itself are left alone, unlike
  // those of PeutConsulter above. The same holds for ModifierStatutsDestinataires, and both report
  // back through the minimal callback, while the three kinds of consultation answers keep the
  // defaults.
  DeclarerCallbackBEE<ICallbackMinimaleServiceBEE>(info, u"AjouterEmails", AFabrique, kOptionsCallbackSansJetonBBEE);
  DeclarerCallbackBEE<ICallbackReceptionListeEmails>(info, u"DemanderListeEmailsParDate", AFabrique);
  DeclarerCallbackBEE<ICallbackMinimaleServiceBEE>(info, u"ModifierStatutsDestinataires", AFabrique,
                                                   kOptionsCallbackSansJetonBBEE);
  return info;
}

}  // namespace ql
