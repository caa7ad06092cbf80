// The controller's background sender of HTML mails. For now it holds the mail
// journal it will write to and sends nothing.
#pragma once

#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TGestionnaireEnvoiCourriersHtmlAsync
    : public TImplemente<TObjetInterfacable, IGestionnaireEnvoiCourriersHtmlAsync> {
  QL_CLASSE(TGestionnaireEnvoiCourriersHtmlAsync, TObjetInterfacable)

 public:
  explicit TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournalEmail);

 private:
  IPtr<ICustomJournal> FJournalEmail;
};

}  // namespace ql
