/*
 * Lets clients read sent mail through two remote services over the same consultation. The blocking
 * service looks up IConsultationBEEAnterieure in the base's extensions on each call and hands back
 * its result or its exception unchanged. The asynchronous one obtains that blocking service from
 * the base inside Transmettre, calls it, then passes the result to the caller's callback, or the
 * message of a failure to SurErreur. Neither keeps state of its own here, so the calls need no
 * particular order.
 */
#include "controller/messagerie/bbee/ServiceConsultationBEEAnterieure.h"

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// ---- TServiceConsultationBEEAnterieure

void TServiceConsultationBEEAnterieure::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceConsultationBEEAnterieure(),
                                                                         kTousTypesClients, false));
}

IConsultationBEEAnterieure& TServiceConsultationBEEAnterieure::Consultation() const {
  // Looked up afresh on each call and not cached, so a call works with the extension registered at
  // that moment. Callers use the reference within the same expression and do not keep it.
  return *GetBaseBBEE().GetDictionnaireExtensions().Get<IConsultationBEEAnterieure>(false);
}

std::vector<String> TServiceConsultationBEEAnterieure::DemanderListeEmails() {
  return Consultation().DemanderListeEmails();
}

TableauInfoCourriersEnvoyes TServiceConsultationBEEAnterieure::DemanderInfoEmails(const std::vector<String>& AEmails) {
  return Consultation().DemanderInfoEmails(AEmails);
}

TypeInfoCourrierEnvoye TServiceConsultationBEEAnterieure::DemanderContenuCourrierEnvoye(const String& AMessageId) {
  return Consultation().DemanderContenuCourrierEnvoye(AMessageId);
}

std::vector<String> TServiceConsultationBEEAnterieure::DemanderListeEmailsParDate(TDateTime ADateDebut,
                                                                                 TDateTime ADateFin) {
  return Consultation().DemanderListeEmailsParDate(ADateDebut, ADateFin);
}

bool TServiceConsultationBEEAnterieure::PeutConsulter() { return Consultation().PeutConsulter(); }

// ---- TServiceConsultationBEEAnterieureAsync

void TServiceConsultationBEEAnterieureAsync::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      InfoServiceConsultationBEEAnterieureAsync(nullptr), kTousTypesClients, true));
}

// The work is done before this returns: asynchronous describes how the answer travels, through the
// callback, and no thread is started here.
template <class F>
void TServiceConsultationBEEAnterieureAsync::Transmettre(const IPtr<ICallbackServiceBEE>& ACallback, F&& AEtapes) {
  String message;
  try {
    // The pointer returned by GetServiceBBEE lives until the end of this full expression, which
    // keeps the service held while AEtapes runs.
    AEtapes(*GetServiceBBEE<IServiceConsultationBEEAnterieure>(GetBaseBBEE()));
    return;
  } catch (const std::exception& e) {
    message = MessageException(e);
  }
  // Reported after the handler has ended, from a message copied out of the exception. What
  // SurErreur itself throws is therefore not caught here and reaches the caller.
  if (ACallback) ACallback->SurErreur(message);
}

void TServiceConsultationBEEAnterieureAsync::DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceConsultationBEEAnterieure& AService) {
    // The result is complete before the callback is touched, so a failing consultation leads to
    // SurErreur without a prior answer. The other operations follow the same two steps.
    const std::vector<String> liste = AService.DemanderListeEmails();
    ACallback->SurReceptionListeEmails(liste);
  });
}

void TServiceConsultationBEEAnterieureAsync::DemanderInfoEmails(const std::vector<String>& AEmails,
                                                                const IPtr<ICallbackReceptionInfoEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceConsultationBEEAnterieure& AService) {
    const TableauInfoCourriersEnvoyes infos = AService.DemanderInfoEmails(AEmails);
    ACallback->SurReceptionInfoEmails(infos);
  });
}

void TServiceConsultationBEEAnterieureAsync::DemanderContenuCourrierEnvoye(
    const String& AMessageId, const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) {
  Transmettre(ACallback, [&](IServiceConsultationBEEAnterieure& AService) {
    const TypeInfoCourrierEnvoye contenu = AService.DemanderContenuCourrierEnvoye(AMessageId);
    ACallback->SurReceptionContenuCourrierEnvoye(contenu);
  });
}

void TServiceConsultationBEEAnterieureAsync::DemanderListeEmailsParDate(
    TDateTime ADateDebut, TDateTime ADateFin, const IPtr<ICallbackReceptionListeEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceConsultationBEEAnterieure& AService) {
    const std::vector<String> liste = AService.DemanderListeEmailsParDate(ADateDebut, ADateFin);
    ACallback->SurReceptionListeEmails(liste);
  });
}

void TServiceConsultationBEEAnterieureAsync::PeutConsulter(const IPtr<ICallbackPeutConsulter>& ACallback) {
  Transmettre(ACallback, [&](IServiceConsultationBEEAnterieure& AService) {
    const bool peutConsulter = AService.PeutConsulter();
    ACallback->SurReceptionPeutConsulter(peutConsulter);
  });
}

}  // namespace ql
