// The remote contracts of the sent-mail base, implemented by the base's
// services: the authentication of senders (every address, question and
// name an obfuscated login, every recovery key and answer an obfuscated
// password), the consultation of the mail of an earlier base (answered at
// once, or later through a callback), and the callbacks through which the
// asynchronous operations answer; each callback reports a failure with
// SurErreur. Contracts declared with the base whose operations the base
// itself fixes close the file.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "controller/messagerie/bbee/TablesBBEE.h"
#include "controller/messagerie/bbee/Type_BBEE.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"

namespace ql {

// Root of the callback interfaces below. An operation has one callback object for both outcomes:
// the derived interface adds the success answer, while the failure answer is inherited from here.
// The inheritance is virtual, so a class that implements several of these callbacks has one
// SurErreur to override and one IInterface part.
struct ICallbackServiceBEE : virtual IInterface {
  // The IID identifies the interface, so an interface made by copying this one needs a GUID of its
  // own.
  static constexpr TGUID IID = QL_GUID("{3BBF84D6-3A5F-4000-B1AD-8C04F1AA1E29}");
  virtual void SurErreur(const String& AMessage) = 0;
};
// The list pairs each method with its parameter names as one string, in the order of the
// declaration. The derived callbacks name the inherited SurErreur again in their own lists, so a
// change to it here concerns those lists too.
QL_SERVICE_INVOCABLE(ICallbackServiceBEE, (SurErreur, "AMessage"))

struct ICallbackMinimaleServiceBEE : virtual ICallbackServiceBEE {
  // For operations that have nothing to return: SurFinTraitement says only that the work ended.
  // SetEstUneAdressePartagee, AjouterEmails and ModifierStatutsDestinataires answer through it, so
  // an object passed to several of them cannot tell from the call alone which one has finished.
  static constexpr TGUID IID = QL_GUID("{030AB9C3-30E5-46B7-A4CA-13A96ADA13A1}");
  virtual void SurFinTraitement() = 0;
};
QL_SERVICE_INVOCABLE(ICallbackMinimaleServiceBEE, (SurErreur, "AMessage"), (SurFinTraitement))

struct ICallbackAjoutAdresse : virtual ICallbackServiceBEE {
  // The answer to AjouterAdresseAsync is a token, so the sender just added needs no separate
  // CreerJetonAsync call to obtain one.
  static constexpr TGUID IID = QL_GUID("{D022476A-30E4-4347-8B4D-D417E002D0E2}");
  virtual void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackAjoutAdresse, (SurErreur, "AMessage"), (SurAjoutAdresse, "AJeton"))

struct ICallbackVerificationAdresse : virtual ICallbackServiceBEE {
  // Shared by VerifierAdresseAsync and CreerJetonAsync. It therefore has two success answers, and
  // an implementation must define both even when it starts only one of the operations.
  static constexpr TGUID IID = QL_GUID("{6C32E4C5-F678-49F7-8DCA-E122F7CA9D51}");
  virtual void SurVerificationAdresse(TypeStatutAdresseBBEE AStatutAdresseBBEE, bool AEstPartagee) = 0;
  // Carries the same status and shared flag as SurVerificationAdresse, preceded by the token. The
  // caller thus learns the state of the address without a second request.
  virtual void SurCreationJeton(TypeJetonLoginBBEE AJeton, TypeStatutAdresseBBEE AStatutAdresseBBEE,
                                bool AEstPartagee) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackVerificationAdresse, (SurErreur, "AMessage"),
                     (SurVerificationAdresse, "AStatutAdresseBBEE, AEstPartagee"),
                     (SurCreationJeton, "AJeton, AStatutAdresseBBEE, AEstPartagee"))

struct ICallbackRecuperationQuestionsSecretes : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{838FACDB-75E0-4BCE-8AB5-0055B114D382}");
  // Two lists rather than one list of pairs: the types do not tie their sizes together, so code
  // that reads both with one index should compare the sizes first. For example, index 2 is valid
  // in both only if each holds at least 3 entries.
  virtual void SurRecuperationQuestionsSecretes(const std::vector<TypeLoginOffusque>& AQuestions,
                                                const std::vector<TypeLoginOffusque>& AUtilisateurs) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackRecuperationQuestionsSecretes, (SurErreur, "AMessage"),
                     (SurRecuperationQuestionsSecretes, "AQuestions, AUtilisateurs"))

struct ICallbackVerificationReponseSecrete : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{1C8393DC-DF40-48DF-A0B9-FA38A34F654A}");
  // A correct answer gives back the recovery key as well as a token. The caller can then use the
  // operations that ask for the key, such as AjouterQuestionSecrete or ReinitialiserCompteAsync.
  virtual void SurVerificationReponseSecrete(TypeJetonLoginBBEE AJeton,
                                             const TypeMotDePasseOffusque& ACleRecuperation) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackVerificationReponseSecrete, (SurErreur, "AMessage"),
                     (SurVerificationReponseSecrete, "AJeton, ACleRecuperation"))

struct ICallbackAjoutQuestionSecrete : virtual ICallbackServiceBEE {
  // Has the same shape as ICallbackAjoutAdresse but stays a separate interface with its own IID,
  // so one object can implement both and still tell the two answers apart by method name.
  static constexpr TGUID IID = QL_GUID("{12D4E7B4-68E0-428E-AAF4-E0872FE41972}");
  virtual void SurAjoutQuestionSecrete(TypeJetonLoginBBEE AJeton) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackAjoutQuestionSecrete, (SurErreur, "AMessage"), (SurAjoutQuestionSecrete, "AJeton"))

struct ICallbackReinitialisationCompte : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{869280AA-CD00-43B7-890B-572F4C8B1968}");
  // The token to use after the reset arrives here, so a caller that kept an earlier one should
  // replace it with AJeton.
  virtual void SurReinitialisationCompte(TypeJetonLoginBBEE AJeton) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackReinitialisationCompte, (SurErreur, "AMessage"), (SurReinitialisationCompte, "AJeton"))

struct ICallbackVerificationCleRecuperation : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{B69136C3-8557-4700-8768-532A74882693}");
  // Only the token comes back. A caller that also needs the status of the address or its shared
  // flag has to go through CreerJetonAsync, whose callback carries them.
  virtual void SurVerificationCleRecuperation(TypeJetonLoginBBEE AJeton) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackVerificationCleRecuperation, (SurErreur, "AMessage"),
                     (SurVerificationCleRecuperation, "AJeton"))

struct ICallbackReceptionListeEmails : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{E98B2B9D-A123-4653-B065-A7060515B86F}");
  // Receives the full list and the list by date alike, for the outbox as well as for the earlier
  // base. Nothing in the answer names the request, so a caller with several requests under way
  // needs one callback object for each.
  virtual void SurReceptionListeEmails(const std::vector<String>& AIdentifiants) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackReceptionListeEmails, (SurErreur, "AMessage"), (SurReceptionListeEmails, "AIdentifiants"))

struct ICallbackReceptionInfoEmails : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{DA6FBD5E-E1B7-4FBA-B71C-46D5CFD0AE7F}");
  // Answers DemanderInfoEmails of both asynchronous services. The array is passed by const
  // reference, so an implementation that needs it after the call has to copy it.
  virtual void SurReceptionInfoEmails(const TableauInfoCourriersEnvoyes& AInfoEmails) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackReceptionInfoEmails, (SurErreur, "AMessage"), (SurReceptionInfoEmails, "AInfoEmails"))

struct ICallbackReceptionContenuCourrierEnvoye : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{3C4B9F60-0CA1-4EC4-9DC6-01C42DAE2DFE}");
  // Answers for a single mail, in contrast to SurReceptionInfoEmails, which receives the whole
  // array requested.
  virtual void SurReceptionContenuCourrierEnvoye(const TypeInfoCourrierEnvoye& AInfoCourrierEnvoye) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackReceptionContenuCourrierEnvoye, (SurErreur, "AMessage"),
                     (SurReceptionContenuCourrierEnvoye, "AInfoCourrierEnvoye"))

struct ICallbackPeutConsulter : virtual ICallbackServiceBEE {
  static constexpr TGUID IID = QL_GUID("{06FE237C-FCEA-4297-8F4A-F1B1CD77230C}");
  // False is a normal answer and means that the earlier mail cannot be consulted; a request that
  // failed comes through SurErreur instead. An implementation should not treat the two alike.
  virtual void SurReceptionPeutConsulter(bool APeutConsulter) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackPeutConsulter, (SurErreur, "AMessage"), (SurReceptionPeutConsulter, "APeutConsulter"))

struct IServiceAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BDF922CD-841F-4E47-BB95-28D3D567AD6F}");

  // The address, the question and the user name share one type, and the key and the answer
  // another, so the compiler does not notice two swapped arguments of the same type. The order is
  // address, key, question, answer, shared flag, user name, callback.
  virtual void AjouterAdresseAsync(const TypeLoginOffusque& AAdresseEMail,
                                   const TypeMotDePasseOffusque& ACleRecuperation,
                                   const TypeLoginOffusque& AQuestionSecrete,
                                   const TypeMotDePasseOffusque& AReponseSecrete, bool AEstPartagee,
                                   const TypeLoginOffusque& ANomUtilisateur,
                                   const IPtr<ICallbackAjoutAdresse>& ACallback) = 0;
  // Takes the key as proof and answers through SurCreationJeton with token, status and shared
  // flag. VerifierCleRecuperationAsync takes the same input but answers with the token alone.
  virtual void CreerJetonAsync(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                               const IPtr<ICallbackVerificationAdresse>& ACallback) = 0;
  // The address is enough here, because a user who has lost the recovery key must still be able to
  // see the questions.
  virtual void RecupererQuestionsSecretesAsync(const TypeLoginOffusque& AAdresseEMail,
                                               const IPtr<ICallbackRecuperationQuestionsSecretes>& ACallback) = 0;
  // Takes the parameters of AjouterAdresseAsync except AEstPartagee. A caller that also wants to
  // change the shared flag has to call SetEstUneAdressePartagee.
  virtual void ReinitialiserCompteAsync(const TypeLoginOffusque& AAdresseEMail,
                                        const TypeMotDePasseOffusque& ACleRecuperation,
                                        const TypeLoginOffusque& AQuestionSecrete,
                                        const TypeMotDePasseOffusque& AReponseSecrete,
                                        const TypeLoginOffusque& ANomUtilisateur,
                                        const IPtr<ICallbackReinitialisationCompte>& ACallback) = 0;
  // Sets the flag to the value given, it does not toggle it: repeating the call with true asks for
  // the same state again. The completion carries no token.
  virtual void SetEstUneAdressePartagee(const TypeLoginOffusque& AAdresseEMail, bool AEstPartagee,
                                        const IPtr<ICallbackMinimaleServiceBEE>& ACallback) = 0;
  // Asks about an address without presenting a key. AEstConnueProduit is information supplied by
  // the caller, whereas the status and the shared flag are results and come back in the callback.
  virtual void VerifierAdresseAsync(const TypeLoginOffusque& AAdresseEMail, bool AEstConnueProduit,
                                    const IPtr<ICallbackVerificationAdresse>& ACallback) = 0;
  virtual void VerifierCleRecuperationAsync(const TypeLoginOffusque& AAdresseEMail,
                                            const TypeMotDePasseOffusque& ACleRecuperation,
                                            const IPtr<ICallbackVerificationCleRecuperation>& ACallback) = 0;
  // The question itself is not passed, so the service has only the address and the answer to go by
  // when a sender has several questions.
  virtual void VerifierReponseSecreteAsync(const TypeLoginOffusque& AAdresseEMail,
                                           const TypeMotDePasseOffusque& AReponseSecrete,
                                           const IPtr<ICallbackVerificationReponseSecrete>& ACallback) = 0;
  // Presents the key again for an existing address and adds one question with its answer and user
  // name. The parameters are those of ReinitialiserCompteAsync, but the callback type differs, so
  // confusing the two calls does not compile unless the object implements both callbacks.
  virtual void AjouterQuestionSecrete(const TypeLoginOffusque& AAdresseEMail,
                                      const TypeMotDePasseOffusque& ACleRecuperation,
                                      const TypeLoginOffusque& AQuestionSecrete,
                                      const TypeMotDePasseOffusque& AReponseSecrete,
                                      const TypeLoginOffusque& ANomUtilisateur,
                                      const IPtr<ICallbackAjoutQuestionSecrete>& ACallback) = 0;
};
// ACallback is listed like an ordinary parameter; what makes it travel as a callback is the
// description returned by InfoServiceAuthentification. A new operation therefore needs its entry
// here and its callback declared there.
QL_SERVICE_INVOCABLE(
    IServiceAuthentification,
    (AjouterAdresseAsync,
     "AAdresseEMail, ACleRecuperation, AQuestionSecrete, AReponseSecrete, AEstPartagee, ANomUtilisateur, ACallback"),
    (CreerJetonAsync, "AAdresseEMail, ACleRecuperation, ACallback"),
    (RecupererQuestionsSecretesAsync, "AAdresseEMail, ACallback"),
    (ReinitialiserCompteAsync,
     "AAdresseEMail, ACleRecuperation, AQuestionSecrete, AReponseSecrete, ANomUtilisateur, ACallback"),
    (SetEstUneAdressePartagee, "AAdresseEMail, AEstPartagee, ACallback"),
    (VerifierAdresseAsync, "AAdresseEMail, AEstConnueProduit, ACallback"),
    (VerifierCleRecuperationAsync, "AAdresseEMail, ACleRecuperation, ACallback"),
    (VerifierReponseSecreteAsync, "AAdresseEMail, AReponseSecrete, ACallback"),
    (AjouterQuestionSecrete,
     "AAdresseEMail, ACleRecuperation, AQuestionSecrete, AReponseSecrete, ANomUtilisateur, ACallback"))

struct IServiceConsultationBEEAnterieure : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{13CF4CBD-18E3-4628-A539-DD1501C9AFF7}");

  // The message identifiers of the base.
  virtual std::vector<String> DemanderListeEmails() = 0;
  // Takes many identifiers in one call, which spares a remote round trip for each mail. The
  // signature does not promise one result per identifier, so match the results by their content
  // rather than by position.
  virtual TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) = 0;
  virtual TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) = 0;
  virtual std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) = 0;
  virtual bool PeutConsulter() = 0;
};
QL_SERVICE_INVOCABLE(IServiceConsultationBEEAnterieure, (DemanderListeEmails), (DemanderInfoEmails, "AEmails"),
                     (DemanderContenuCourrierEnvoye, "AMessageId"),
                     (DemanderListeEmailsParDate, "ADateDebut, ADateFin"), (PeutConsulter))

struct IServiceConsultationBEEAnterieureAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9D674A57-AA69-45C2-8369-885040C25423}");

  virtual void DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) = 0;
  virtual void DemanderInfoEmails(const std::vector<String>& AEmails,
                                  const IPtr<ICallbackReceptionInfoEmails>& ACallback) = 0;
  virtual void DemanderContenuCourrierEnvoye(const String& AMessageId,
                                             const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) = 0;
  // Uses the callback type of DemanderListeEmails, since a list restricted by date is still a list
  // of identifiers.
  virtual void DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin,
                                          const IPtr<ICallbackReceptionListeEmails>& ACallback) = 0;
  virtual void PeutConsulter(const IPtr<ICallbackPeutConsulter>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceConsultationBEEAnterieureAsync, (DemanderListeEmails, "ACallback"),
                     (DemanderInfoEmails, "AEmails, ACallback"),
                     (DemanderContenuCourrierEnvoye, "AMessageId, ACallback"),
                     (DemanderListeEmailsParDate, "ADateDebut, ADateFin, ACallback"), (PeutConsulter, "ACallback"))

// The outbox of the connected sender: the mails it sent, recorded, listed
// and read back, and the delivery statuses of their recipients. Every call
// carries the caller's token.
struct IServiceGestionBoiteEnvoiEMail : virtual IInterface {
  // The consultation operations have the same signatures as in IServiceConsultationBEEAnterieure,
  // so a client can treat current and earlier mail alike; the operations that modify exist only
  // here.
  static constexpr TGUID IID = QL_GUID("{6FA3976C-CDDA-4D1A-AB15-B7C566E59585}");

  virtual std::vector<String> DemanderListeEmails() = 0;
  virtual TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) = 0;
  virtual TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) = 0;
  // Records a batch of mails in the form used for SMTP sending, so no conversion is asked of the
  // caller.
  virtual void AjouterEmails(const TypeCourriersSmtp& AEmails) = 0;
  // A recipient is designated by the pair of message identifier and address, because the same
  // address can receive many mails.
  virtual void ModifierStatutDestinataire(const String& AMessageId, const String& AAdresseDestinataire,
                                          TypeStatutDestinataire ANouveauStatut) = 0;
  // The message identifier is the key by which the other operations find a mail, so after this
  // change a caller must use ANouveauMessageId, also for the statuses that arrive later.
  virtual void ModifierMessageId(const String& AMessageId, const String& ANouveauMessageId) = 0;
  virtual std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) = 0;
  // Batch form of ModifierStatutDestinataire: several status changes travel in one call.
  virtual void ModifierStatutsDestinataires(const TypeNouveauxStatutsDestinataire& ANouveauxStatuts) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGestionBoiteEnvoiEMail, (DemanderListeEmails), (DemanderInfoEmails, "AEmails"),
                     (DemanderContenuCourrierEnvoye, "AMessageId"), (AjouterEmails, "AEmails"),
                     (ModifierStatutDestinataire, "AMessageId, AAdresseDestinataire, ANouveauStatut"),
                     (ModifierMessageId, "AMessageId, ANouveauMessageId"),
                     (DemanderListeEmailsParDate, "ADateDebut, ADateFin"),
                     (ModifierStatutsDestinataires, "ANouveauxStatuts"))

// Six of the outbox operations, each answering through its callback.
struct IServiceGestionBoiteEnvoiEMailAsync : virtual IInterface {
  // ModifierStatutDestinataire and ModifierMessageId have no counterpart here. An asynchronous
  // caller with a single status to change passes a batch of one entry to
  // ModifierStatutsDestinataires.
  static constexpr TGUID IID = QL_GUID("{9D0E59CC-CB8F-460C-9C1A-D4BAB8F6C0B8}");

  virtual void DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) = 0;
  virtual void DemanderInfoEmails(const std::vector<String>& AEmails,
                                  const IPtr<ICallbackReceptionInfoEmails>& ACallback) = 0;
  virtual void DemanderContenuCourrierEnvoye(const String& AMessageId,
                                             const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) = 0;
  // Answers only that the work ended, or with an error; the identifiers of the recorded mails are
  // not returned.
  virtual void AjouterEmails(const TypeCourriersSmtp& AEmails, const IPtr<ICallbackMinimaleServiceBEE>& ACallback) = 0;
  virtual void DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin,
                                          const IPtr<ICallbackReceptionListeEmails>& ACallback) = 0;
  virtual void ModifierStatutsDestinataires(const TypeNouveauxStatutsDestinataire& ANouveauxStatuts,
                                            const IPtr<ICallbackMinimaleServiceBEE>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGestionBoiteEnvoiEMailAsync, (DemanderListeEmails, "ACallback"),
                     (DemanderInfoEmails, "AEmails, ACallback"),
                     (DemanderContenuCourrierEnvoye, "AMessageId, ACallback"), (AjouterEmails, "AEmails, ACallback"),
                     (DemanderListeEmailsParDate, "ADateDebut, ADateFin, ACallback"),
                     (ModifierStatutsDestinataires, "ANouveauxStatuts, ACallback"))

// The option of a callback parameter on which the sent-mail annex data
// neither attach nor demand a token.
inline constexpr uint32_t kOptionsCallbackSansJetonBBEE = 0x800000;

// The descriptions of the asynchronous services, each ACallback
// parameter travelling as a callback of its interface; AFabrique makes the
// callback invokers on the serving side (nil: the connection's own).
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceAuthentification(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);
// The consultation's: PeutConsulter needs no token (kOptionSansControleModes)
// and, in the asynchronous form, answers through a callback that carries
// none (kOptionsCallbackSansJetonBBEE).
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceConsultationBEEAnterieure();
// Takes a callback factory, unlike the synchronous description above, because only the
// asynchronous form has callbacks to invoke.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceConsultationBEEAnterieureAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);
// The same for the asynchronous outbox; the callbacks of AjouterEmails and
// ModifierStatutsDestinataires carry kOptionsCallbackSansJetonBBEE.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceGestionBoiteEnvoiEMailAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

// Declared with the base; the base fixes their operations (its journal,
// IJournalisationBEE, is controller/journaux/I_JournalisationBEE.h).
// The mail of the previous year's store, for the caller's current token;
// the queries answer empty when that store cannot be opened.
struct IConsultationBEEAnterieure : virtual IInterface {
  // An internal interface without a QL_SERVICE_INVOCABLE list, so it is not itself callable
  // remotely. Its presence among the extensions of the base decides whether the two consultation
  // services are created.
  static constexpr TGUID IID = QL_GUID("{BB4F3AC3-1604-4DC1-80F0-8B4BE312F2D1}");

  // Closes the store open, then keeps AChemin (empty: no previous year).
  virtual void SetFichier(StringView AChemin) = 0;
  // The path is set and the file exists; opens nothing.
  virtual bool PeutConsulter() = 0;
  // An empty list can mean that there is no mail or that the store did not open. PeutConsulter
  // checks only the path and the file, so its true does not exclude the second case.
  virtual std::vector<String> DemanderListeEmails() = 0;
  virtual TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) = 0;
  virtual TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) = 0;
  virtual std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) = 0;
};
// Used as a pair around uses of the base's services: the first makes the
// token current (the previous state kept), the second puts that state back.
struct IContexteBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{48E83282-74CC-4A40-BDCA-1CA257D28D29}");

  // Restaurer takes no argument and relies on the state kept here, so it must also run when the
  // work in between throws; otherwise later calls would go on under AJeton.
  virtual void Activer(TypeJetonLoginBBEE AJeton) = 0;
  virtual void Restaurer() = 0;
};

}  // namespace ql
