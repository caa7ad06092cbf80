// The record services of the sent-mail base: every change to its records
// goes through them, inside the base's transactions. They are local (a
// remote call is refused): the base's own authentication, outbox and
// archive services call them. Deleting a sender deletes its keys, its mails
// (with their recipients) and its questions first, deleting a mail its
// recipients, all in one transaction.
#pragma once

#include <cstdint>
#include <span>

#include "comm/courriel/NomEtAdresseEMail.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The record services share one pattern: Creer hands back the number of the new record, Supprimer
// takes one number and SupprimerTableau several. The numbers link the records, so creation goes
// from parent to child: a sender first, then its keys, mails and questions, and a mail before its
// recipients.
struct IServiceExpediteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{177D4E3C-5677-4CDB-8CDA-C6A7A067ECC0}");

  // ANumeroCree is an output: the caller reads it after the call and passes it as
  // ANumeroExpediteur when it creates the records that depend on this sender.
  virtual void Creer(const TypeLoginOffusque& AAdresse, bool AEstPartagee, uint32_t& ANumeroCree) = 0;
  virtual void Supprimer(uint32_t ANumeroExpediteur) = 0;
  // The span does not own the numbers, so the caller's array must stay alive during the call. The
  // outcome is in the returned result, which is why it must not be discarded.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauExpediteur,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// The word out before ANumeroCree marks it as a value that goes back to the caller; the other
// parameters are inputs.
QL_SERVICE_INVOCABLE(IServiceExpediteur, (Creer, "AAdresse, AEstPartagee, out ANumeroCree"),
                     (Supprimer, "ANumeroExpediteur"), (SupprimerTableau, "ATableauExpediteur, AOption"))

struct IServiceCleChiffrement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8D7525A2-630A-4507-B475-F16D83D214FE}");

  // Both values have the same type, so swapping them compiles: AEmpreinteCleRecuperation comes
  // first, ACleChiffrement second.
  virtual void Creer(uint32_t ANumeroExpediteur, const TypeMotDePasseOffusque& AEmpreinteCleRecuperation,
                     const TypeMotDePasseOffusque& ACleChiffrement, uint32_t& ANumeroCree) = 0;
  // Expects the number of the key record, not that of its sender. Both are uint32_t, so the
  // compiler cannot tell them apart.
  virtual void Supprimer(uint32_t ANumeroCleChiffrement) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauCleChiffrement,
                                                         TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceCleChiffrement,
                     (Creer, "ANumeroExpediteur, AEmpreinteCleRecuperation, ACleChiffrement, out ANumeroCree"),
                     (Supprimer, "ANumeroCleChiffrement"), (SupprimerTableau, "ATableauCleChiffrement, AOption"))

struct IServiceEmail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EF092D70-244E-483D-AF11-C1724E4DDAE6}");

  // The mail is recorded compressed: every body this system writes is.
  virtual void Creer(uint32_t ANumeroExpediteur, const String& AIdentifiant, const String& AObjet, TDateTime ADate,
                     const String& ANomExpediteur, bool AAvecAttachement, uint32_t& ANumeroCree) = 0;
  // Its body stays in the store.
  virtual void Supprimer(uint32_t ANumeroEMail) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauEMail,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// The parameter string is written as two adjacent literals that the compiler joins, so the comma
// and space that end the first are needed to separate AAvecAttachement from out ANumeroCree.
QL_SERVICE_INVOCABLE(IServiceEmail,
                     (Creer, "ANumeroExpediteur, AIdentifiant, AObjet, ADate, ANomExpediteur, AAvecAttachement, "
                             "out ANumeroCree"),
                     (Supprimer, "ANumeroEMail"), (SupprimerTableau, "ATableauEMail, AOption"))

struct IServiceDestinataire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1BDB74E9-C0FC-4EDD-B68B-182C26888EF1}");

  // Status unknown, no last error.
  virtual void Creer(uint32_t ANumeroEmail, const String& AAdresse, const String& ANom,
                     TypeGenreDestinataireEMail AGenre, uint32_t& ANumeroCree) = 0;
  // Removes one recipient and leaves its mail in place; the cascade runs only from parent to
  // child.
  virtual void Supprimer(uint32_t ANumeroDestinataire) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauDestinataire,
                                                         TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDestinataire, (Creer, "ANumeroEmail, AAdresse, ANom, AGenre, out ANumeroCree"),
                     (Supprimer, "ANumeroDestinataire"), (SupprimerTableau, "ATableauDestinataire, AOption"))

struct IServiceQuestionSecrete : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{61D26394-BE3D-44D4-B9E5-E63E4D8D2398}");

  // The user name belongs to the question and not to the sender, whose Creer takes none, so one
  // address can have questions under different names. The secret answer is not a parameter, so it
  // is not recorded through this call.
  virtual void Creer(uint32_t ANumeroExpediteur, const TypeLoginOffusque& AQuestionSecrete,
                     const TypeLoginOffusque& ANomUtilisateur, uint32_t& ANumeroCree) = 0;
  virtual void Supprimer(uint32_t ANumeroQuestionSecrete) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauQuestionSecrete,
                                                         TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceQuestionSecrete,
                     (Creer, "ANumeroExpediteur, AQuestionSecrete, ANomUtilisateur, out ANumeroCree"),
                     (Supprimer, "ANumeroQuestionSecrete"), (SupprimerTableau, "ATableauQuestionSecrete, AOption"))

}  // namespace ql
