/*
 * Gives refusal results their text and their serialized form. The table body stays behind when a
 * result is serialized, whereas the index description travels with it.
 */
#include "data/NetResultat.h"

#include "data/CustomNetDonnee.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

String TResultatBaseOperationTable::NomTable() const {
  // A result rebuilt from a stream has no table body until SetNetXi is called, hence the fallback
  // text.
  return FNetXi != nullptr ? FNetXi->GetNom() : ChargerChaineRessource(NetResultat_RS_TableInconnue);
}

void TResultatBaseInfosQuorlane::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FDescriptionIndex);
}

void TResultatBaseInfosQuorlane::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Deserialiser(AFormateur, AFormat);
  // Must mirror Serialiser: base part first, then the description.
  FDescriptionIndex = AFormateur.LireString();
}

String TResultatBaseInfosQuorlane::TexteAvecIndex(String AMessage) const {
  // With index "Code" and table "Clients", a creation refusal reads "Cet article existe déjà: Code
  // (Clients)".
  if (!FDescriptionIndex.empty() && OptionsLibrairies().debug)
    AMessage += Format(NetResultat_RS_DetailIndex, FDescriptionIndex, NomTable());
  return AMessage;
}

namespace {

// The static instance declares the concrete result classes during static initialisation.
struct TInitialisationNetResultat {
  TInitialisationNetResultat() {
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseSuppressionImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseCreationImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseModificationImpossible);
  }
} const InitialisationNetResultat;

}  // namespace

}  // namespace ql
