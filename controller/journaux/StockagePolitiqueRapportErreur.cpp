/*
 * Reads and writes one Boolean attribute of a settings file through the persistence object it was
 * given.
 */
#include "controller/journaux/StockagePolitiqueRapportErreur.h"

#include "framework/configuration/XMLUtils.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

bool TStockagePolitiqueRapportErreur::LirePolitique() {
  // The file is read on each call, before the lookup.
  FPersistance->LireFichier();
  const TNoeudDOM noeud = TXMLUtils::SelectionnerNoeud(FPersistance->GetNodeRoot(), kNoeud);
  bool active = false;
  // The parse result can be ignored because active already holds the default.
  if (noeud) TryChaineEnBooleen(TXMLUtils::ValeurAttribut(noeud, kAttributActiveAuto), active);
  return active;
}

void TStockagePolitiqueRapportErreur::EcrirePolitique(bool AActiveAuto) {
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, 0, false);
  TXMLUtils::AffecterAttribut(noeud, kAttributActiveAuto, AActiveAuto ? u"True" : u"False");
  // A refused write is told to the change handler.
  static_cast<void>(FPersistance->EcrireFichier());
}

}  // namespace ql
