// The services of the sent-mail base: their common base, bound to the base
// and its journal, and the five record services.
//
//   CreerService<TServiceExpediteur>(services, base);   // registers itself in the base's services
//   GetServiceBBEE<IServiceExpediteur>(*base)->Supprimer(expediteur);
//
// Deleting refuses an absent or protected record before anything changes;
// the cascades of a sender and of a mail run in one transaction, which the
// first failure rolls back whole. Main thread only, as the base.
#pragma once

#include <cstdint>
#include <span>

#include "controller/journaux/I_JournalisationBEE.h"
#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/I_ServicesEnregistrementsBBEE.h"
#include "data/resultats/ServiceBase.h"

namespace ql {

// A service of the base, found among the base's services; a missing one
// raises "Service non recensé %s".
template <class I>
IPtr<I> GetServiceBBEE(const TBaseXiBBEE& ABase) {
  return Interroger<I>(ABase.GetServiceObligatoire(I::IID));
}

class TServiceBBEE : public TServiceBaseTransactionnel {
  QL_CLASSE(TServiceBBEE, TServiceBaseTransactionnel)

 public:
  // The base's journal is taken from its extensions: none raises
  // "Extension non recensée %s".
  TServiceBBEE(TListeProxiesServicesInvocables* AListeProxies, TBaseXiBBEE* ABase);

  TBaseXiBBEE& GetBaseBBEE() const { return *FBase; }
  const IPtr<IJournalisationBEE>& GetJournal() const { return FJournal; }

 private:
  TBaseXiBBEE* FBase;
  IPtr<IJournalisationBEE> FJournal;
};

class TServiceExpediteur : public TImplemente<TServiceBBEE, IServiceExpediteur> {
  QL_CLASSE(TServiceExpediteur, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void Creer(const TypeLoginOffusque& AAdresse, bool AEstPartagee, uint32_t& ANumeroCree) override;
  // Its keys, its mails (each with its recipients) and its questions, each
  // through its service, then the sender.
  void Supprimer(uint32_t ANumeroExpediteur) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauExpediteur,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;
};

class TServiceCleChiffrement : public TImplemente<TServiceBBEE, IServiceCleChiffrement> {
  QL_CLASSE(TServiceCleChiffrement, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void Creer(uint32_t ANumeroExpediteur, const TypeMotDePasseOffusque& AEmpreinteCleRecuperation,
             const TypeMotDePasseOffusque& ACleChiffrement, uint32_t& ANumeroCree) override;
  void Supprimer(uint32_t ANumeroCleChiffrement) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauCleChiffrement,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;
};

class TServiceEmail : public TImplemente<TServiceBBEE, IServiceEmail> {
  QL_CLASSE(TServiceEmail, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void Creer(uint32_t ANumeroExpediteur, const String& AIdentifiant, const String& AObjet, TDateTime ADate,
             const String& ANomExpediteur, bool AAvecAttachement, uint32_t& ANumeroCree) override;
  // Its recipients through their service, then the mail.
  void Supprimer(uint32_t ANumeroEMail) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauEMail,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;
};

class TServiceDestinataire : public TImplemente<TServiceBBEE, IServiceDestinataire> {
  QL_CLASSE(TServiceDestinataire, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void Creer(uint32_t ANumeroEmail, const String& AAdresse, const String& ANom, TypeGenreDestinataireEMail AGenre,
             uint32_t& ANumeroCree) override;
  void Supprimer(uint32_t ANumeroDestinataire) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauDestinataire,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;
};

class TServiceQuestionSecrete : public TImplemente<TServiceBBEE, IServiceQuestionSecrete> {
  QL_CLASSE(TServiceQuestionSecrete, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void Creer(uint32_t ANumeroExpediteur, const TypeLoginOffusque& AQuestionSecrete,
             const TypeLoginOffusque& ANomUtilisateur, uint32_t& ANumeroCree) override;
  void Supprimer(uint32_t ANumeroQuestionSecrete) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauQuestionSecrete,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;
};

// The five record services, in the order of the base's completion: keys,
// recipients, mails, senders, questions.
void CreerServicesEnregistrementsBBEE(TListeProxiesServicesInvocables* AListeProxies, TBaseXiBBEE* ABase);

}  // namespace ql
