/*
 * Lets processes signal one another with window messages whose numbers come from a shared name. A
 * sender passes the number from MessageInterProcessus to DiffuserMessageInterProcessus; a receiver
 * creates a TFenetreMessagesInterProcessus on the main thread and authorises the numbers it
 * accepts.
 */
#include "framework/application/MessagesInterProcessus.h"

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/MessagesFenetre.h"
#include "framework/systeme/InformationsSysteme.h"

namespace ql {

uint32_t MessageInterProcessus(StringView ANom, TypeOperationInterProcessus AOperation) {
  // Lower case applies to ANom alone; the operation's value name keeps its case.
  const String nom =
      Format(u"%s#%s", EnMinuscules(ANom), TypeInfo<TypeOperationInterProcessus>()->NomValeur(AOperation));
  return platform::EnregistrerMessageFenetre(nom);
}

void DiffuserMessageInterProcessus(uint32_t AMessage, bool AAvecSession) {
  const uint64_t session = AAvecSession ? GetIdSessionProcessus() : 0;
  AppelerPlateforme([&] { return platform::DiffuserMessageFenetre(AMessage, session, 0); });
}

TFenetreMessagesInterProcessus::TFenetreMessagesInterProcessus(TGestion AGestion) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  FRecepteur = AppelerPlateforme([&] {
    return std::make_unique<platform::TRecepteurMessagesFenetre>(TBouclePrincipale::Boucle(), std::move(AGestion));
  });
}

// Defined here because the header merely declares the receiver's class, and unique_ptr needs the
// complete type to delete it.
TFenetreMessagesInterProcessus::~TFenetreMessagesInterProcessus() = default;

void TFenetreMessagesInterProcessus::Autoriser(uint32_t AMessage) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  FRecepteur->Autoriser(AMessage);
}

void AutoriserMessagesInterProcessus(TFenetreMessagesInterProcessus& AFenetre, std::span<const uint32_t> AMessages) {
  for (uint32_t message : AMessages) {
    // 0 means the name could not be registered, so results of MessageInterProcessus can be passed
    // unfiltered.
    if (message != 0) AFenetre.Autoriser(message);
  }
}

}  // namespace ql
