// The operations journal's path converter: the configured folders in a
// journal text, or in the texts of a journal page, become their
// placeholders (the directory manager's conversion, with the root code).
#pragma once

#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TOffuscateur : public TImplemente<TObjetInterfacable, IOffuscateur> {
  QL_CLASSE(TOffuscateur, TObjetInterfacable)

 public:
  explicit TOffuscateur(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire);

  // Every text node at any depth below ANoeud's child elements ("*//text()").
  void OffusquerDocument(TNoeudDOM ANoeud) override;
  void OffusquerChaine(String& AChaine) override;

 private:
  IPtr<IGestionnaireRepertoire> FGestionnaireRepertoire;
};

}  // namespace ql
