/*
 * Gives refusal results their message and their serialised form, and creates array results that
 * already hold one failure. The description of the unique index drives the first two: it is
 * carried after the base state, and it can be added to the text together with the table name. The
 * three creation functions share one template and differ only in the class they instantiate. A
 * static object at the end declares the meta information of the concrete results and the typed
 * exceptions while the program initialises.
 */
#include "data/resultats/NetResultat.h"

#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

// The table pointer is not serialised, so a result just read from a stream has none and gets the
// placeholder name until SetNetXi is called.
String TResultatBaseOperationTable::NomTable() const {
  return FNetXi != nullptr ? FNetXi->GetNom() : ChargerChaineRessource(NetResultat_RS_TableInconnue);
}

// The base part goes first and the description last; Deserialiser has to read in this same order.
void TResultatBaseInfosQuorlane::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FDescriptionIndex);
}

// Restoring the description also restores the answer of EstAnnulation, which depends only on
// whether that string is empty.
void TResultatBaseInfosQuorlane::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Deserialiser(AFormateur, AFormat);
  FDescriptionIndex = AFormateur.LireString();
}

// For the message "Cet article existe déjà", a description IDX and a table named Eleves, the debug
// text is "Cet article existe déjà: IDX (Eleves)". Without the debug option or a description, the
// message comes back unchanged.
String TResultatBaseInfosQuorlane::TexteAvecIndex(String AMessage) const {
  if (!FDescriptionIndex.empty() && OptionsLibrairies().debug)
    AMessage += Format(NetResultat_RS_DetailIndex, FDescriptionIndex, NomTable());
  return AMessage;
}

namespace {

// A new array result of class T with APosition recorded as failed.
template <class T>
[[nodiscard]] IPtr<IResultatOperationTableau> CreerResultatTableauAvecEchec(uint32_t APosition) {
  // The pointer keeps the concrete type T while the failure is added and becomes the interface
  // only on return.
  IPtr<T> resultat = Creer<T>();
  resultat->AjouterEchec(APosition);
  return resultat;
}

}  // namespace

IPtr<IResultatOperationTableau> CreerResultatSuppressionPartielle(uint32_t APosition) {
  return CreerResultatTableauAvecEchec<TResultatBaseSuppressionTableauPartielle>(APosition);
}

IPtr<IResultatOperationTableau> CreerResultatModificationPartielle(uint32_t APosition) {
  return CreerResultatTableauAvecEchec<TResultatBaseModificationTableauPartielle>(APosition);
}

IPtr<IResultatOperationTableau> CreerResultatCreationPartielle(uint32_t APosition) {
  return CreerResultatTableauAvecEchec<TResultatBaseCreationTableauPartielle>(APosition);
}

namespace {

// The constructor does the work, run once by the constant below it. The shared bases
// TResultatBase, TResultatBaseOperationTable and TResultatBaseInfosQuorlane are not listed, only
// the classes derived from them.
struct TInitialisationNetResultat {
  TInitialisationNetResultat() {
    // The results of the table operations first, then those of the base
    // services, the typed exceptions among them.
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseArticleInexistant);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseSuppressionImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseCreationImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseModificationImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseArticleParDefaut);

    QL_DECLARER_META_INFO_CLASSE(TResultatBaseSuppressionTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseModificationTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseCreationTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseAJoutModifIndispoRencontreTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseCreationConseilsTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseCreationTableauPartielleAPartirEleve);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseDroitsInsuffisants);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseSuppressionElementImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseModificationElementImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseModificationElementParDefautImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseAnnulationTraitementAvecErreur);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseAnnulationTraitementSansErreur);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseLoginDejaUtilise);
    QL_DECLARER_META_INFO_CLASSE(TResultatErreurFichierPhoto);
    QL_DECLARER_META_INFO_CLASSE(TResultatModeleDocumentOriginalInexistant);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseAjouterAuParticipantConseilTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseEnleverAuParticipantConseilTableauPartielle);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseClassePrevNonConcerne1ereChaire);
    QL_DECLARER_META_INFO_CLASSE(TResultatBaseMefNonConcerne1ereChaire);
    QL_DECLARER_META_INFO_CLASSE(EExceptionValeurObligatoire);
    QL_DECLARER_META_INFO_CLASSE(EExceptionDoublon);
    QL_DECLARER_META_INFO_CLASSE(EErreurModificationImpossible);
    QL_DECLARER_META_INFO_CLASSE(EErreurCreationImpossible);
    QL_DECLARER_META_INFO_CLASSE(EErreurSuppressionImpossible);
    QL_DECLARER_META_INFO_CLASSE(TResultatErreurModeleDocument);
  }
} const InitialisationNetResultat;

}  // namespace

}  // namespace ql
