/*
 * Creates the tables of the sent-mail base and its query object, hands them to the base, and keeps
 * raw pointers for the accessors. CreerTables must run before CreerRequetes, which copies two of
 * those pointers as they stand.
 */
#include "controller/messagerie/bbee/BaseXiBBEE.h"

#include <utility>

namespace ql {

namespace {

template <class TTable, class... TArguments>
TTable* AjouterTableBBEE(TBaseXi& ABase, TArguments... AArguments) {
  IPtr<TTable> table = Creer<TTable>(AArguments...);
  // Taken before the move, which leaves table empty.
  TTable* const resultat = table.Get();
  ABase.AjouterTable(std::move(table));
  return resultat;
}

}  // namespace

void TBaseXiBBEE::CreerTables() {
  FExpediteurs = AjouterTableBBEE<TXiExpediteur>(*this);
  FClesChiffrement = AjouterTableBBEE<TXiCleChiffrement>(*this, static_cast<TXiExpediteur_Base*>(FExpediteurs));
  FEmails = AjouterTableBBEE<TXiEmail>(*this, static_cast<TXiExpediteur_Base*>(FExpediteurs));
  FDestinataires = AjouterTableBBEE<TXiDestinataire>(*this, static_cast<TXiEmail_Base*>(FEmails));
  FQuestionsSecretes = AjouterTableBBEE<TXiQuestionSecrete>(*this, static_cast<TXiExpediteur_Base*>(FExpediteurs));
}

void TBaseXiBBEE::CreerRequetes() {
  IPtr<TRequetesEmails> requetes = Creer<TRequetesEmails>(FDestinataires, FEmails);
  FRequetesEmails = requetes.Get();
  DeclarerRequetes(std::move(requetes));
}

}  // namespace ql
