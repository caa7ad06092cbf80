/*
 * Creates and deletes the records of five tables of the mail base: senders, content keys, mails,
 * recipients and secret questions. A creation takes a blank record from its table, fills it and
 * hands back the number the table gave it; a deletion checks the record, removes what depends on
 * it, then the record itself. The dependency tree is sender to keys, mails and questions, and mail
 * to recipients. A cascade reaches dependants through their own services, looked up from the base
 * at that moment, so those services must be registered before a sender or a mail is deleted. Array
 * deletions run the single deletion for each number, cascade included.
 */
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"

#include <vector>

#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

namespace {

// The deletion of one record of ATable, after the engine's checks.
void SupprimerEnregistrementBBEE(TXiClientServeur_& ATable, uint32_t ANumero) {
  TServiceBase::VerifierArticleSupprimable(ATable, ANumero);
  static_cast<void>(ATable.SupprimerArticle(ANumero));  // a refusal raises
}

// The array deletion of a cascade, which raises at its first failure.
void SupprimerDependantsBBEE(const IPtr<IResultat>& AResultat) {
  // The array deletion hands its failure back as a result. Raising it here makes it leave the
  // transaction's lambda, so the parent record's deletion is not reached. A null result counts as
  // success.
  if (AResultat && AResultat->EstErreur()) AResultat->CreerException()->Lever();
}

}  // namespace

// ABase is dereferenced here, so it must not be null, and the journal is looked up once, at
// construction.
TServiceBBEE::TServiceBBEE(TListeProxiesServicesInvocables* AListeProxies, TBaseXiBBEE* ABase)
    : TServiceBaseTransactionnel(AListeProxies, ABase),
      FBase(ABase),
      FJournal(ABase->GetDictionnaireExtensions().Get<IJournalisationBEE>(false)) {}

// ---- Senders

void TServiceExpediteur::DeclarerProxies() { DeclarerProxy(ql::Creer<TProxyServiceLocal>(IServiceExpediteur::IID)); }

void TServiceExpediteur::Creer(const TypeLoginOffusque& AAdresse, bool AEstPartagee, uint32_t& ANumeroCree) {
  TXiExpediteur& expediteurs = GetBaseBBEE().Expediteurs();
  TypeExpediteur expediteur = expediteurs.NouveauContenu();
  expediteur.AdresseEMail = AAdresse.Dupliquer();
  expediteur.EstPartagee = AEstPartagee;
  ANumeroCree = expediteurs.CreerArticle(expediteur);
}

// Removes a sender with all that hangs on it, in one transaction. For sender 7 with mails 12 and
// 15: its keys go, then the recipients of 12 and mail 12, the recipients of 15 and mail 15, then
// its questions, and last record 7.
void TServiceExpediteur::Supprimer(uint32_t ANumeroExpediteur) {
  TBaseXiBBEE& base = GetBaseBBEE();
  // Checked before the transaction opens, so a sender that cannot be deleted is refused before any
  // dependant is touched. SupprimerEnregistrementBBEE checks again once the cascade has run.
  VerifierArticleSupprimable(base.Expediteurs(), ANumeroExpediteur);
  ExecuterEnTransaction([&] {
    SupprimerDependantsBBEE(GetServiceBBEE<IServiceCleChiffrement>(base)->SupprimerTableau(
        base.ClesChiffrement().NumerosParExpediteur(ANumeroExpediteur), OOT_AnnulerSiErreur));
    // Goes through the mail service, not straight to the table: its Supprimer is what removes each
    // mail's recipients. That call opens a transaction of its own inside this one.
    SupprimerDependantsBBEE(GetServiceBBEE<IServiceEmail>(base)->SupprimerTableau(
        base.Emails().NumerosParExpediteur(ANumeroExpediteur), OOT_AnnulerSiErreur));
    SupprimerDependantsBBEE(GetServiceBBEE<IServiceQuestionSecrete>(base)->SupprimerTableau(
        base.QuestionsSecretes().NumerosParExpediteur(ANumeroExpediteur), OOT_AnnulerSiErreur));
    // Comes last, so that no key, mail or question is left pointing at a missing sender.
    SupprimerEnregistrementBBEE(base.Expediteurs(), ANumeroExpediteur);
  });
}

// Each number goes through Supprimer, so every sender listed gets the full cascade; AOption
// governs how the run treats an error.
IPtr<IResultat> TServiceExpediteur::SupprimerTableau(std::span<const uint32_t> ATableauExpediteur,
                                                     TypeOptionOperationTableau AOption) {
  return ExecuterOperationTableau(ATableauExpediteur, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                  &GetBaseBBEE().Expediteurs(), [&](uint32_t ANumero) { Supprimer(ANumero); });
}

// ---- Content keys

void TServiceCleChiffrement::DeclarerProxies() {
  DeclarerProxy(ql::Creer<TProxyServiceLocal>(IServiceCleChiffrement::IID));
}

void TServiceCleChiffrement::Creer(uint32_t ANumeroExpediteur, const TypeMotDePasseOffusque& AEmpreinteCleRecuperation,
                                   const TypeMotDePasseOffusque& ACleChiffrement, uint32_t& ANumeroCree) {
  TXiCleChiffrement& cles = GetBaseBBEE().ClesChiffrement();
  TypeCleChiffrement cle = cles.NouveauContenu();
  cle.NumeroExpediteur = ANumeroExpediteur;
  cle.EmpreinteCleRecuperation = AEmpreinteCleRecuperation.Dupliquer();
  cle.CleChiffrement = ACleChiffrement.Dupliquer();
  ANumeroCree = cles.CreerArticle(cle);
}

// Nothing in the cascades hangs on a key, so a single deletion is enough and no transaction is
// opened here.
void TServiceCleChiffrement::Supprimer(uint32_t ANumeroCleChiffrement) {
  SupprimerEnregistrementBBEE(GetBaseBBEE().ClesChiffrement(), ANumeroCleChiffrement);
}

IPtr<IResultat> TServiceCleChiffrement::SupprimerTableau(std::span<const uint32_t> ATableauCleChiffrement,
                                                         TypeOptionOperationTableau AOption) {
  return ExecuterOperationTableau(ATableauCleChiffrement, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                  &GetBaseBBEE().ClesChiffrement(), [&](uint32_t ANumero) { Supprimer(ANumero); });
}

// ---- Mails

void TServiceEmail::DeclarerProxies() { DeclarerProxy(ql::Creer<TProxyServiceLocal>(IServiceEmail::IID)); }

// Files the mail's record only: the body is no parameter, and the recipients are created apart,
// with the number returned here.
void TServiceEmail::Creer(uint32_t ANumeroExpediteur, const String& AIdentifiant, const String& AObjet,
                          TDateTime ADate, const String& ANomExpediteur, bool AAvecAttachement,
                          uint32_t& ANumeroCree) {
  TXiEmail& emails = GetBaseBBEE().Emails();
  TypeEmail email = emails.NouveauContenu();
  email.NumeroExpediteur = ANumeroExpediteur;
  email.MessageId = AIdentifiant;
  email.Sujet.SetValeur(AObjet);
  email.Date = ADate;
  email.NomExpediteur = ANomExpediteur;
  email.AUnePieceJointe = AAvecAttachement;
  // Set for every new mail, whatever the caller does, so the body stored for it has to be
  // compressed.
  email.EstCompresse = true;
  ANumeroCree = emails.CreerArticle(email);
}

// Recipients first, then the mail, in one transaction: a recipient that cannot be deleted raises
// and keeps the mail's own deletion from running.
void TServiceEmail::Supprimer(uint32_t ANumeroEMail) {
  TBaseXiBBEE& base = GetBaseBBEE();
  VerifierArticleSupprimable(base.Emails(), ANumeroEMail);
  ExecuterEnTransaction([&] {
    SupprimerDependantsBBEE(GetServiceBBEE<IServiceDestinataire>(base)->SupprimerTableau(
        base.Destinataires().NumerosParEmail(ANumeroEMail), OOT_AnnulerSiErreur));
    SupprimerEnregistrementBBEE(base.Emails(), ANumeroEMail);
  });
}

IPtr<IResultat> TServiceEmail::SupprimerTableau(std::span<const uint32_t> ATableauEMail,
                                                TypeOptionOperationTableau AOption) {
  return ExecuterOperationTableau(ATableauEMail, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                  &GetBaseBBEE().Emails(), [&](uint32_t ANumero) { Supprimer(ANumero); });
}

// ---- Recipients

void TServiceDestinataire::DeclarerProxies() {
  DeclarerProxy(ql::Creer<TProxyServiceLocal>(IServiceDestinataire::IID));
}

// ANumeroEmail must come from a mail already created, since the recipient is found again through
// it when that mail is deleted.
void TServiceDestinataire::Creer(uint32_t ANumeroEmail, const String& AAdresse, const String& ANom,
                                 TypeGenreDestinataireEMail AGenre, uint32_t& ANumeroCree) {
  TXiDestinataire& destinataires = GetBaseBBEE().Destinataires();
  TypeDestinataire destinataire = destinataires.NouveauContenu();
  destinataire.NumeroEmail = ANumeroEmail;
  destinataire.AdresseDestinataire.SetValeur(AAdresse);
  destinataire.NomDestinataire = ANom;
  destinataire.GenreDestinataire = AGenre;
  // A new recipient starts with no known outcome and no error text; the caller cannot supply
  // either.
  destinataire.Statut = sdInconnu;
  destinataire.DerniereErreur.clear();
  ANumeroCree = destinataires.CreerArticle(destinataire);
}

void TServiceDestinataire::Supprimer(uint32_t ANumeroDestinataire) {
  SupprimerEnregistrementBBEE(GetBaseBBEE().Destinataires(), ANumeroDestinataire);
}

IPtr<IResultat> TServiceDestinataire::SupprimerTableau(std::span<const uint32_t> ATableauDestinataire,
                                                       TypeOptionOperationTableau AOption) {
  return ExecuterOperationTableau(ATableauDestinataire, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                  &GetBaseBBEE().Destinataires(), [&](uint32_t ANumero) { Supprimer(ANumero); });
}

// ---- Secret questions

void TServiceQuestionSecrete::DeclarerProxies() {
  DeclarerProxy(ql::Creer<TProxyServiceLocal>(IServiceQuestionSecrete::IID));
}

void TServiceQuestionSecrete::Creer(uint32_t ANumeroExpediteur, const TypeLoginOffusque& AQuestionSecrete,
                                    const TypeLoginOffusque& ANomUtilisateur, uint32_t& ANumeroCree) {
  TXiQuestionSecrete& questions = GetBaseBBEE().QuestionsSecretes();
  TypeQuestionSecrete question = questions.NouveauContenu();
  question.NumeroExpediteur = ANumeroExpediteur;
  question.QuestionSecrete = AQuestionSecrete.Dupliquer();
  question.NomUtilisateur = ANomUtilisateur.Dupliquer();
  ANumeroCree = questions.CreerArticle(question);
}

void TServiceQuestionSecrete::Supprimer(uint32_t ANumeroQuestionSecrete) {
  SupprimerEnregistrementBBEE(GetBaseBBEE().QuestionsSecretes(), ANumeroQuestionSecrete);
}

IPtr<IResultat> TServiceQuestionSecrete::SupprimerTableau(std::span<const uint32_t> ATableauQuestionSecrete,
                                                          TypeOptionOperationTableau AOption) {
  return ExecuterOperationTableau(ATableauQuestionSecrete, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                  &GetBaseBBEE().QuestionsSecretes(), [&](uint32_t ANumero) { Supprimer(ANumero); });
}

// The order is free as far as the cascades go, since dependants' services are looked up at
// deletion, not here. Leaving out keys, mails or questions would break sender deletion; leaving
// out recipients would break mail deletion.
void CreerServicesEnregistrementsBBEE(TListeProxiesServicesInvocables* AListeProxies, TBaseXiBBEE* ABase) {
  CreerService<TServiceCleChiffrement>(AListeProxies, ABase);
  CreerService<TServiceDestinataire>(AListeProxies, ABase);
  CreerService<TServiceEmail>(AListeProxies, ABase);
  CreerService<TServiceExpediteur>(AListeProxies, ABase);
  CreerService<TServiceQuestionSecrete>(AListeProxies, ABase);
}

}  // namespace ql
