// The controller's background sender of HTML mails. No sending method exists
// yet: for each mail of a batch it writes one line in the mail journal
// saying to whom and under which subject the mail was not sent, never its
// body (a body may hold a code), and drops the batch. Any thread: the
// journal locks its own writes.
#pragma once

#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireEnvoiCourriersHtmlAsync_RS_CourrierNonEnvoye_SS,
                  u"Courrier à %s \"%s\" non envoyé (aucune méthode d'envoi pour l'instant)")

class TGestionnaireEnvoiCourriersHtmlAsync
    : public TImplemente<TObjetInterfacable, IGestionnaireEnvoiCourriersHtmlAsync> {
  QL_CLASSE(TGestionnaireEnvoiCourriersHtmlAsync, TObjetInterfacable)

 public:
  explicit TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournalEmail);

  void EnvoyerCourriers(std::unique_ptr<TEnvoiCourriersHtml> ALot) override;

 private:
  IPtr<ICustomJournal> FJournalEmail;
};

}  // namespace ql
