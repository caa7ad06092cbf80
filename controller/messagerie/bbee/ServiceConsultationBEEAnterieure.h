// The remote services through which a product application reads the mail
// its sender sent the previous school year: each operation forwards to the
// consultation of the previous year registered in the base's extensions
// (IConsultationBEEAnterieure; none raises "Extension non recensée"), at
// once or answering through the caller's callback (a failure goes to its
// SurErreur). PeutConsulter needs no token.
//
//   CreerService<TServiceConsultationBEEAnterieure>(services, base);
//   CreerService<TServiceConsultationBEEAnterieureAsync>(services, base);
//
// Main thread only, as the base.
#pragma once

#include <vector>

#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"

namespace ql {

class TServiceConsultationBEEAnterieure : public TImplemente<TServiceBBEE, IServiceConsultationBEEAnterieure> {
  QL_CLASSE(TServiceConsultationBEEAnterieure, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  std::vector<String> DemanderListeEmails() override;
  TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) override;
  TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) override;
  std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) override;
  bool PeutConsulter() override;

 protected:
  // Open to every kind of client.
  void DeclarerProxies() override;

 private:
  [[nodiscard]] IConsultationBEEAnterieure& Consultation() const;
};

class TServiceConsultationBEEAnterieureAsync
    : public TImplemente<TServiceBBEE, IServiceConsultationBEEAnterieureAsync> {
  QL_CLASSE(TServiceConsultationBEEAnterieureAsync, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) override;
  void DemanderInfoEmails(const std::vector<String>& AEmails,
                          const IPtr<ICallbackReceptionInfoEmails>& ACallback) override;
  void DemanderContenuCourrierEnvoye(const String& AMessageId,
                                     const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) override;
  void DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin,
                                  const IPtr<ICallbackReceptionListeEmails>& ACallback) override;
  void PeutConsulter(const IPtr<ICallbackPeutConsulter>& ACallback) override;

 protected:
  // Open to every kind of client, asynchronous.
  void DeclarerProxies() override;

 private:
  // Runs AEtapes over the base's blocking consultation service; a failure
  // goes to ACallback's SurErreur.
  template <class F>
  void Transmettre(const IPtr<ICallbackServiceBEE>& ACallback, F&& AEtapes);
};

}  // namespace ql
