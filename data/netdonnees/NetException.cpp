/*
 * Words and transmits the exceptions that stop a read of a base.
 * DeterminerMessageEtTitreSelonCause turns the cause into a title and a message, at construction
 * and again after deserialisation. The fields travel in a fixed order, the inherited part first,
 * so Serialiser and Deserialiser must change together. The derived class can word its text only
 * once its own fields are filled, so the base class calls its own version by qualified name and
 * the derived class then replaces the result. A static object declares the meta-information of the
 * classes during program initialisation.
 */
#include "data/netdonnees/NetException.h"

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

EExceptionAbandonLecture::EExceptionAbandonLecture(IPtr<IResultat> AErreur, TypeCauseAbandonLecture ACause)
    : EExceptionNet(std::move(AErreur)), FCause(ACause) {
  // Needs FCause, set just above. Virtual dispatch would stop at this class during construction
  // anyway; the qualified name makes that visible.
  EExceptionAbandonLecture::DeterminerMessageEtTitreSelonCause();
}

// Leaves the message and title untouched for ResterSilencieux; the other causes get either their
// own text or the generic one after the switch.
void EExceptionAbandonLecture::DeterminerMessageEtTitreSelonCause() {
  switch (FCause) {
    case ResterSilencieux: return;
    case CausePreRenseignee:
      // A message already taken from the result is kept, and the title with it. An empty one goes
      // on to the generic text, so that there is something to show.
      if (!Message().empty()) return;
      break;
    case BaseClientNonConsultable:
      FTitre = ChargerChaineRessource(NetException_RS_TitreBaseClientNonConsultable);
      SetMessage(ChargerChaineRessource(NetException_RS_MessageBaseClientNonConsultable));
      return;
    case ServiceWebRGPDInjoignable:
      FTitre = ChargerChaineRessource(NetException_RS_TitreBaseClientNonConsultable);
      SetMessage(ChargerChaineRessource(NetException_RS_MessageServiceWebRGPDInjoignable));
      return;
    // VersionUlterieure comes here too and gets the generic text; the derived class's override
    // gives the specific one.
    default: break;
  }
  FTitre = ChargerChaineRessource(NetException_RS_TitreLectureImpossible);
  SetMessage(ChargerChaineRessource(NetException_RS_MessageLectureImpossible));
}

void EExceptionAbandonLecture::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Serialiser(AFormateur, AFormat);
  // The cause takes one byte, and its number is what the reader gets back: renumbering the
  // enumeration would change the meaning of what is exchanged.
  AFormateur.EcrireByte(FCause);
  AFormateur.EcrireString(FTitre);
}

void EExceptionAbandonLecture::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Deserialiser(AFormateur, AFormat);
  // The enumeration runs from 0 to 13: 13 (ErreurInconnue) is accepted, 14 raises EReadError
  // before FCause is changed.
  const uint8_t cause = AFormateur.LireByte();
  // A value from a peer: only the enumeration's own values are taken.
  if (cause > ErreurInconnue) throw EReadError(Format(u"TypeCauseAbandonLecture: %d", static_cast<int>(cause)));
  FCause = static_cast<TypeCauseAbandonLecture>(cause);
  // Read even when the title is about to be replaced, because Serialiser writes it for every cause
  // and the fields of a derived class follow it.
  FTitre = AFormateur.LireString();
  // Reading the carried result put back its text as the message: a message
  // that the cause gives is given again.
  if (FCause != ResterSilencieux && FCause != CausePreRenseignee)
    EExceptionAbandonLecture::DeterminerMessageEtTitreSelonCause();
}

// The derived fields keep their defaults, and the title and message stay the generic ones chosen
// by the base constructor.
EExceptionAbandonLectureVersionUlterieure::EExceptionAbandonLectureVersionUlterieure(IPtr<IResultat> AErreur)
    : EExceptionAbandonLecture(std::move(AErreur), VersionUlterieure) {}

EExceptionAbandonLectureVersionUlterieure::EExceptionAbandonLectureVersionUlterieure(
    IPtr<IResultat> AErreur, String AURLSiteWeb, bool ACommandeMAJ, bool AEnConsult, String ANomProduit,
    String AVersionLue)
    : EExceptionAbandonLecture(std::move(AErreur), VersionUlterieure),
      FURLSiteWeb(std::move(AURLSiteWeb)),
      FCommandeMAJ(ACommandeMAJ),
      FEnConsult(AEnConsult),
      FNomProduit(std::move(ANomProduit)),
      FVersionLue(std::move(AVersionLue)) {
  // The base constructor ran before these members existed and could only give the generic text; it
  // is replaced here, once they are initialised.
  EExceptionAbandonLectureVersionUlterieure::DeterminerMessageEtTitreSelonCause();
}

void EExceptionAbandonLectureVersionUlterieure::DeterminerMessageEtTitreSelonCause() {
  // Goes through SetTitre because FTitre is private to the base class.
  SetTitre(FEnConsult ? Format(NetException_RS_TitreMiseAJourConsultation, FNomProduit)
                      : Format(NetException_RS_TitreMiseAJour, FNomProduit));
  String message = ChargerChaineRessource(NetException_RS_MessageVersionUlterieure) + u" " + FVersionLue;
  // With the update command, the message ends with its menu path, as in "(Assistance > Mise à
  // jour...)". Otherwise it ends with a link in which FURLSiteWeb serves as both target and
  // visible text.
  if (FCommandeMAJ)
    message =
        Format(NetException_RS_CheminCommandeMiseAJour, message, ChargerChaineRessource(NetException_RS_MenuAssistance),
               ChargerChaineRessource(NetException_RS_CommandeMiseAJour));
  else
    message = Format(NetException_RS_LienSiteWeb, message, FURLSiteWeb);
  SetMessage(std::move(message));
}

void EExceptionAbandonLectureVersionUlterieure::Serialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation AFormat) {
  EExceptionAbandonLecture::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FURLSiteWeb);
  AFormateur.EcrireBooleen(FCommandeMAJ);
  AFormateur.EcrireBooleen(FEnConsult);
  AFormateur.EcrireString(FNomProduit);
  AFormateur.EcrireString(FVersionLue);
}

void EExceptionAbandonLectureVersionUlterieure::Deserialiser(IFormatter& AFormateur,
                                                             TypeClasseFormatSerialisation AFormat) {
  EExceptionAbandonLecture::Deserialiser(AFormateur, AFormat);
  // Same order as in Serialiser. The two booleans are adjacent and of the same type, so swapping
  // them would go unnoticed by the reader.
  FURLSiteWeb = AFormateur.LireString();
  FCommandeMAJ = AFormateur.LireBooleen();
  FEnConsult = AFormateur.LireBooleen();
  FNomProduit = AFormateur.LireString();
  FVersionLue = AFormateur.LireString();
  // Must come last: the inherited reading has just set the generic title and message for this
  // cause, and the specific wording needs the fields read above.
  DeterminerMessageEtTitreSelonCause();
}

EExceptionAbandonPourRecuperationBackup::EExceptionAbandonPourRecuperationBackup(IPtr<IResultat> AErreur)
    : EExceptionNet(std::move(AErreur)) {}

EExceptionAbandonPourRecuperationBackup::EExceptionAbandonPourRecuperationBackup(String ANomFichierBackup,
                                                                                 IPtr<IResultat> AErreur)
    : EExceptionNet(std::move(AErreur)), FNomFichierBackup(std::move(ANomFichierBackup)) {}

namespace {

// Declared so that a remote caller raises them again as themselves.
struct TInitialisationNetException {
  // Runs once, when the constant declared with this type is initialised. A class added to the tree
  // needs its own line here.
  TInitialisationNetException() {
    QL_DECLARER_META_INFO_CLASSE(EExceptionArretServeurNecessaire);
    QL_DECLARER_META_INFO_CLASSE(EExceptionArretClientNecessaire);
    QL_DECLARER_META_INFO_CLASSE(EExceptionNet);
    QL_DECLARER_META_INFO_CLASSE(EExceptionAbandonUtilisateur);
    QL_DECLARER_META_INFO_CLASSE(EExceptionLectureStream);
    QL_DECLARER_META_INFO_CLASSE(EExceptionLectureFichier);
    QL_DECLARER_META_INFO_CLASSE(EExceptionFormatFichierInconnu);
    QL_DECLARER_META_INFO_CLASSE(EExceptionFichierManquant);
    QL_DECLARER_META_INFO_CLASSE(EExceptionAbandonLecture);
    QL_DECLARER_META_INFO_CLASSE(EExceptionAbandonLectureVersionUlterieure);
    QL_DECLARER_META_INFO_CLASSE(EExceptionAbandonEcriture);
    QL_DECLARER_META_INFO_CLASSE(EExceptionEcritureFichier);
    QL_DECLARER_META_INFO_CLASSE(EExceptionEcritureFichierPhysique);
    QL_DECLARER_META_INFO_CLASSE(EExceptionEcritureDisqueNonPret);
    QL_DECLARER_META_INFO_CLASSE(EExceptionVerrouillageFichier);
    QL_DECLARER_META_INFO_CLASSE(EExceptionControlePostLecture);
    QL_DECLARER_META_INFO_CLASSE(EExceptionControlePreEcriture);
    QL_DECLARER_META_INFO_CLASSE(EExceptionAbandonPourRecuperationBackup);
    // The rest of the tree as well, so that every class comes back as itself.
    QL_DECLARER_META_INFO_CLASSE(EExceptionDeserializationNetDonnee);
    QL_DECLARER_META_INFO_CLASSE(EExceptionSerializationNetDonnee);
    QL_DECLARER_META_INFO_CLASSE(EExceptionLectureCommandesSurConversion);
    QL_DECLARER_META_INFO_CLASSE(EExceptionLectureConflitCommandeCreationArticleInitial);
    QL_DECLARER_META_INFO_CLASSE(EExceptionEcritureCommande);
    QL_DECLARER_META_INFO_CLASSE(EExceptionSerialisationArticle);
    QL_DECLARER_META_INFO_CLASSE(EExceptionDeserialisationArticle);
    QL_DECLARER_META_INFO_CLASSE(EExceptionTraitementCommandeSousTransaction);
  }
} const InitialisationNetException;

}  // namespace

}  // namespace ql
