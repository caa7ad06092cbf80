/*
 * Defines the events of the update service's journal, their storage as XML attributes and their
 * sentences. Each event's Attributs lists attribute names bound to its own fields; the base class
 * walks that list to write the fields to an XML element or fill them from one, and
 * TAttributEvenementSvcMaj converts each value according to its kind. GetTexte then builds the
 * sentence from the fields, so a stored event can be shown again after reading.
 * DeclarerEvenementsSvcMaj registers the concrete classes.
 */
#include "controller/miseajour/EvenementsSvcMaj.h"

#include <string>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

// The value of an enumeration that no identifier names: its text is empty.
constexpr uint8_t kEnumerationEvenementSvcMajInconnue = 0xFF;

}  // namespace

// Turns the bound field into UTF-8 text. FChamp is an untyped pointer, so FGenre alone decides how
// the memory is read; a kind that did not match the field's real type would read the wrong bytes.
std::string TAttributEvenementSvcMaj::Ecrire() const {
  switch (FGenre) {
    case Genre::Texte:
      return StringVersUtf8(*static_cast<const String*>(FChamp));
    case Genre::Entier:
      return std::to_string(*static_cast<const int32_t*>(FChamp));
    case Genre::Cardinal:
    case Genre::CardinalOuZero:
      // Read as unsigned, so 4000000000 is written as such and not as a negative number.
      return std::to_string(*static_cast<const uint32_t*>(FChamp));
    case Genre::Booleen:
      return *static_cast<const bool*>(FChamp) ? "True" : "False";
    case Genre::Enumeration:
      // The identifier's name is stored rather than its ordinal, so renaming an identifier affects
      // journals already written, while reordering the enumeration does not. The field is read as
      // one byte, so the enumeration must be one byte wide.
      return StringVersUtf8(FEnumeration->NomValeur(*static_cast<const uint8_t*>(FChamp)));
  }
  return std::string();
}

// Reverses Ecrire, parsing ATexte into the bound field. The method is const because it alters the
// event's field behind FChamp, not the attribute itself. The kinds differ on text they cannot
// interpret: CardinalOuZero falls back to 0 and Enumeration to a marker value, whereas the other
// numeric and boolean kinds leave the matter to the conversion function they call.
void TAttributEvenementSvcMaj::Lire(StringView ATexte) const {
  switch (FGenre) {
    case Genre::Texte:
      *static_cast<String*>(FChamp) = String(ATexte);
      return;
    case Genre::Entier:
      *static_cast<int32_t*>(FChamp) = ChaineEnEntier(ATexte);
      return;
    case Genre::Cardinal:
      *static_cast<uint32_t*>(FChamp) = static_cast<uint32_t>(ChaineEnEntier(ATexte));
      return;
    case Genre::CardinalOuZero: {
      // The parse goes through a signed 32-bit value and is then cast: "12" gives 12, and text
      // that is not a number gives 0 instead of keeping the field's former value.
      int32_t valeur = 0;
      *static_cast<uint32_t*>(FChamp) = TryChaineEnEntier(ATexte, valeur) ? static_cast<uint32_t>(valeur) : 0;
      return;
    }
    case Genre::Booleen:
      *static_cast<bool*>(FChamp) = ChaineEnBooleen(ATexte);
      return;
    case Genre::Enumeration: {
      // An unknown name, such as one written with an identifier this enumeration lacks, becomes
      // 0xFF. The switches on FStatut in the GetTexte methods below have no case for it and return
      // an empty text.
      int64_t ordinal = 0;
      *static_cast<uint8_t*>(FChamp) = FEnumeration->OrdinalDeNom(ATexte, ordinal)
                                            ? static_cast<uint8_t>(ordinal)
                                            : kEnumerationEvenementSvcMajInconnue;
      return;
    }
  }
}

// Works for every event through its Attributs, so a subclass needs no XML code of its own. A field
// absent from that list is not stored.
void TEvenementSvcMaj::EcrireDansXml(platform::TNoeudXml AElement) {
  for (const TAttributEvenementSvcMaj& attribut : Attributs()) AElement.SetAttribut(attribut.Nom(), attribut.Ecrire());
}

// Fetches each value by name, so the order of the attributes in the element does not matter. The
// event must already be of the right class, since several classes share the same attribute names.
void TEvenementSvcMaj::LireDepuisXml(platform::TNoeudXml AElement) {
  for (const TAttributEvenementSvcMaj& attribut : Attributs())
    attribut.Lire(Utf8VersString(AElement.Attribut(attribut.Nom())));
}

// The entries point at fields of this very event, so the list must not be used after the event is
// gone. The names are the stored format: renaming one would leave the values of existing journal
// elements unfound.
TAttributsEvenementSvcMaj TEvenementNouvelleVersion::Attributs() {
  return {{"produit", FProduit}, {"version", FVersion}};
}

String TEvenementNouvelleVersion::GetTexte() {
  // The sentence takes the version before the product, the opposite of the attribute list. The two
  // orders are independent; this one has to match the placeholders of the resource string.
  return Format(EvenementsSvcMaj_RS_NouvelleVersion_SS, FVersion, FProduit);
}

TAttributsEvenementSvcMaj TEvenementServeurOccupe::Attributs() { return {{"produit", FProduit}}; }

String TEvenementServeurOccupe::GetTexte() { return Format(EvenementsSvcMaj_RS_ServeurOccupeMaj, FProduit); }

TAttributsEvenementSvcMaj TEvenementPlaceDisponibleInsuffisante::Attributs() {
  // The free space is the one number among these attributes; in the sentence it comes last, after
  // the drive.
  return {{"produit", FProduit}, {"placelibre", FPlaceLibre}, {"lecteur", FLecteur}};
}

String TEvenementPlaceDisponibleInsuffisante::GetTexte() {
  return Format(EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante_SSD, FProduit, FLecteur, FPlaceLibre);
}

TAttributsEvenementSvcMaj TEvenementFichierNonSigne::Attributs() { return {{"produit", FProduit}}; }

String TEvenementFichierNonSigne::GetTexte() { return Format(EvenementsSvcMaj_RS_FichierNonSigne, FProduit); }

TAttributsEvenementSvcMaj TEvenementFinInstallation::Attributs() {
  return {{"produit", FProduit}, {"chemin", FChemin}};
}

String TEvenementFinInstallation::GetTexte() { return Format(EvenementsSvcMaj_RS_FinInstallation, FProduit, FChemin); }

TAttributsEvenementSvcMaj TEvenementDemInst::Attributs() { return {{"produit", FProduit}, {"chemin", FChemin}}; }

String TEvenementDemInst::GetTexte() { return Format(EvenementsSvcMaj_RS_DemInstallation, FProduit, FChemin); }

// Same two attributes as TEvenementFinInstallation and TEvenementDemInst; only the class, and
// through it the sentence, tells the three apart.
TAttributsEvenementSvcMaj TEvenementDemInstReEntrante::Attributs() {
  return {{"produit", FProduit}, {"chemin", FChemin}};
}

String TEvenementDemInstReEntrante::GetTexte() {
  return Format(EvenementsSvcMaj_RS_DemInstallationReEntrante, FProduit, FChemin);
}

// All four fields are stored whatever the status, although GetTexte uses only those that suit it.
TAttributsEvenementSvcMaj TEvenementRelServNT::Attributs() {
  return {{"servNT", FServNT}, {"message", FMessage}, {"statut", FStatut}, {"raisonarret", FRaisonArret}};
}

// The status chooses the sentence and which other field counts: the stop reason for a failure, the
// message for an exception, neither for a success or a slow start.
String TEvenementRelServNT::GetTexte() {
  switch (FStatut) {
    case SRSW_Succes:
      return Format(EvenementsSvcMaj_RS_RelanServiceNT, FServNT,
                    ChargerChaineRessource(EvenementsSvcMaj_RS_OperationServiceReussie));
    case SRSW_Echec:
      // A reason of 0 means none is known. With FRaisonArret at 5 the sentence names the service
      // and 5; with 0 it names the service and the "unknown reason" text.
      if (FRaisonArret != 0)
        return Format(EvenementsSvcMaj_RS_DemarrageRefuse_SD, FServNT, static_cast<int32_t>(FRaisonArret));
      return Format(EvenementsSvcMaj_RS_OperationServiceImpossible_S, FServNT,
                    ChargerChaineRessource(EvenementsSvcMaj_RS_RaisonInconnue));
    case SRSW_Exception:
      // Only this case shows FMessage, as it stands and without a translated text.
      return Format(EvenementsSvcMaj_RS_OperationServiceImpossible_S, FServNT, FMessage);
    case SRSW_DemarrageLongEnCours:
      // A start still in progress uses the same sentence as a success, with another ending.
      return Format(EvenementsSvcMaj_RS_RelanServiceNT, FServNT,
                    ChargerChaineRessource(EvenementsSvcMaj_RS_OperationServiceRetarde));
  }
  // Reached for a status outside the cases, in particular the 0xFF that Lire stores for an unknown
  // name.
  return String();
}

TAttributsEvenementSvcMaj TEvenementStopNT::Attributs() { return {{"servNT", FServNT}}; }

String TEvenementStopNT::GetTexte() { return Format(EvenementsSvcMaj_RS_StopServiceNT, FServNT); }

TAttributsEvenementSvcMaj TEvenementEchecServiceNT::Attributs() {
  return {{"servNT", FServNT}, {"message", FMessage}, {"statut", FStatut}};
}

// The three known cases share one sentence about the service and differ only in its second
// argument: a fixed "unknown reason", the stored message, or the text for a delayed operation. Any
// other status gives an empty text.
String TEvenementEchecServiceNT::GetTexte() {
  switch (FStatut) {
    case SEASW_Echec:
      return Format(EvenementsSvcMaj_RS_EchecServiceNT, FServNT,
                    ChargerChaineRessource(EvenementsSvcMaj_RS_RaisonInconnue));
    case SEASW_Exception:
      return Format(EvenementsSvcMaj_RS_EchecServiceNT, FServNT, FMessage);
    case SEASW_ArretLongEnCours:
      return Format(EvenementsSvcMaj_RS_EchecServiceNT, FServNT,
                    ChargerChaineRessource(EvenementsSvcMaj_RS_OperationServiceRetarde));
  }
  return String();
}

TAttributsEvenementSvcMaj TEvenementRelanProc::Attributs() { return {{"processus", FProcessus}}; }

String TEvenementRelanProc::GetTexte() { return Format(EvenementsSvcMaj_RS_RelanProcessus, FProcessus); }

TAttributsEvenementSvcMaj TEvenementEffacTele::Attributs() { return {{"chemin", FChemin}}; }

String TEvenementEffacTele::GetTexte() { return Format(EvenementsSvcMaj_RS_EffacTele, FChemin); }

TAttributsEvenementSvcMaj TEvenementInstChang::Attributs() { return {{"produit", FProduit}}; }

String TEvenementInstChang::GetTexte() { return Format(EvenementsSvcMaj_RS_InstChang, FProduit); }

// Stored exactly like TEvenementRelanProc and TEvenementKillProc, under "processus"; the class
// makes the difference.
TAttributsEvenementSvcMaj TEvenementPathProcessus::Attributs() { return {{"processus", FProcessus}}; }

String TEvenementPathProcessus::GetTexte() { return Format(EvenementsSvcMaj_RS_PathProcessus, FProcessus); }

TAttributsEvenementSvcMaj TEvenementKillProc::Attributs() { return {{"processus", FProcessus}}; }

String TEvenementKillProc::GetTexte() { return Format(EvenementsSvcMaj_RS_KillProcessus, FProcessus); }

TAttributsEvenementSvcMaj TEvenementEchecKillProc::Attributs() {
  // The extra argument asks for the tolerant reading of exitCode: text that is not a number is
  // read as 0.
  return {{"processus", FProcessus}, {"exitCode", FExitCode, TAttributEvenementSvcMaj::kZeroSiIllisible}};
}

String TEvenementEchecKillProc::GetTexte() {
  // The cast makes the unsigned code signed for display, so a code above 2147483647 appears
  // negative: 3221225477 is shown as -1073741819. The XML attribute keeps the unsigned form.
  return Format(EvenementsSvcMaj_RS_EchecKillProcessus, FProcessus, static_cast<int32_t>(FExitCode));
}

TAttributsEvenementSvcMaj TEvenementDebutInst::Attributs() {
  // "param" is kept in the journal only; the sentence shows the downloaded product and the
  // installed path.
  return {{"produitTelecharge", FProduitTelecharge}, {"cheminInstalle", FCheminInstalle}, {"param", FParam}};
}

String TEvenementDebutInst::GetTexte() {
  return Format(EvenementsSvcMaj_RS_DebutInstallation, FProduitTelecharge, FCheminInstalle);
}

TAttributsEvenementSvcMaj TEvenementArretApp::Attributs() { return {{"nomApplication", FNomApplication}}; }

String TEvenementArretApp::GetTexte() { return Format(EvenementsSvcMaj_RS_DemandeArretApp, FNomApplication); }

TAttributsEvenementSvcMaj TEvenementErrImp::Attributs() { return {{"erreurProc", FErreurProc}}; }

String TEvenementErrImp::GetTexte() {
  // Shown as a signed number, like the exit code of TEvenementEchecKillProc.
  return Format(EvenementsSvcMaj_RS_ErreurImpFromInstallShield, static_cast<int32_t>(FErreurProc));
}

TAttributsEvenementSvcMaj TEvenementErrPre::Attributs() { return {{"stringErreur", FStringErreur}}; }

String TEvenementErrPre::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurPreFromeInstallShield, FStringErreur); }

TAttributsEvenementSvcMaj TEvenementErrInstCreatProc::Attributs() { return {{"cardinalErreur", FCardinalErreur}}; }

String TEvenementErrInstCreatProc::GetTexte() {
  return Format(EvenementsSvcMaj_RS_ErreurInstCreatProc, static_cast<int32_t>(FCardinalErreur));
}

TAttributsEvenementSvcMaj TEvenementErreurTeleIna::Attributs() {
  // These names begin with a capital, unlike the "stringErreur" of TEvenementErrPre. XML names are
  // case-sensitive, so each spelling must stay as it is for stored elements to be read.
  return {{"StringErreur", FStringErreur}, {"CheminExe", FCheminExe}};
}

String TEvenementErreurTeleIna::GetTexte() {
  // The path of the executable comes before the error in the sentence, although it is stored
  // second.
  return Format(EvenementsSvcMaj_RS_ErreurTeleIna, FCheminExe, FStringErreur);
}

TAttributsEvenementSvcMaj TEvenementTimeOut::Attributs() { return {{"timeOut", FTimeOut}}; }

// The sentence is fixed: the stored "timeOut" value can be found only in the XML.
String TEvenementTimeOut::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_ErreurTimeOut); }

// This event and the next three store nothing but the product, so their elements differ only by
// class.
TAttributsEvenementSvcMaj TEvenementEnreProd::Attributs() { return {{"produit", FProduit}}; }

String TEvenementEnreProd::GetTexte() { return Format(EvenementsSvcMaj_RS_EnregistrementProduit, FProduit); }

TAttributsEvenementSvcMaj TEvenementEnreNouvInstProd::Attributs() { return {{"produit", FProduit}}; }

String TEvenementEnreNouvInstProd::GetTexte() { return Format(EvenementsSvcMaj_RS_EnregNouvInstProduit, FProduit); }

TAttributsEvenementSvcMaj TEvenementEnreMajProd::Attributs() { return {{"produit", FProduit}}; }

String TEvenementEnreMajProd::GetTexte() { return Format(EvenementsSvcMaj_RS_EnregMajProd, FProduit); }

TAttributsEvenementSvcMaj TEvenementErrConnex::Attributs() { return {{"produit", FProduit}}; }

String TEvenementErrConnex::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurConnexion, FProduit); }

TAttributsEvenementSvcMaj TEvenementErrNamedPipeMess::Attributs() { return {{"message", FMessage}}; }

String TEvenementErrNamedPipeMess::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurNamePipeMess, FMessage); }

TAttributsEvenementSvcMaj TEvenementErrNamedPipe::Attributs() {
  return {{"produit", FProduit}, {"processInfo", FProcessInfo}};
}

String TEvenementErrNamedPipe::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurNamePipe, FProduit, FProcessInfo); }

// All four options are stored, even when the automatic update is off and the fixed hour and time
// have no bearing on the sentence.
TAttributsEvenementSvcMaj TEvenementChangOpt::Attributs() {
  return {{"produit", FProduit}, {"majAuto", FMajAuto}, {"heureFixe", FHeureFixe}, {"horaire", FHoraire}};
}

// The tests go from general to particular: automatic updates off, then on without a fixed hour,
// then on at a fixed hour. FHoraire is read only in the last case, where it counts minutes, sixty
// to the hour: 485 gives hour 8 and minutes "05".
String TEvenementChangOpt::GetTexte() {
  if (!FMajAuto) return Format(EvenementsSvcMaj_RS_ChangementOptionDes, FProduit);
  if (!FHeureFixe) return Format(EvenementsSvcMaj_RS_ChangementOptionActivation, FProduit);
  const uint32_t minutes = FHoraire % 60;
  // Minutes are padded by hand to two digits, so 0 becomes "00" and 5 becomes "05", while 45 is
  // unchanged. They are therefore passed to the sentence as a text; the hour is passed as a
  // number, without padding.
  const String texteMinutes = (minutes < 10 ? u"0" : u"") + Format(u"%d", static_cast<int32_t>(minutes));
  return Format(EvenementsSvcMaj_RS_ChangementOptionFixe, FProduit, static_cast<int32_t>(FHoraire / 60), texteMinutes);
}

TAttributsEvenementSvcMaj TEvenementMeillVers::Attributs() { return {{"version", FVersion}, {"produit", FProduit}}; }

String TEvenementMeillVers::GetTexte() { return Format(EvenementsSvcMaj_RS_MeilleureVersion, FProduit, FVersion); }

TAttributsEvenementSvcMaj TEvenementTraceInfo::Attributs() { return {{"produit", FProduit}, {"version", FVersion}}; }

// Version first, then product, whereas TEvenementMeillVers and TEvenementVersionExacte pass the
// product first; each call follows its own resource string.
String TEvenementTraceInfo::GetTexte() { return Format(EvenementsSvcMaj_RS_TraceInfo, FVersion, FProduit); }

TAttributsEvenementSvcMaj TEvenementDossierInaccessible::Attributs() {
  return {{"produit", FProduit}, {"dossier", FDossier}};
}

String TEvenementDossierInaccessible::GetTexte() {
  return Format(EvenementsSvcMaj_RS_DossierInaccessible_SS, FProduit, FDossier);
}

TAttributsEvenementSvcMaj TEvenementRefusArret::Attributs() {
  return {{"produit", FProduit}, {"message", FMessage}, {"chemin", FChemin}};
}

String TEvenementRefusArret::GetTexte() { return Format(EvenementsSvcMaj_RS_RefusArret, FProduit, FMessage, FChemin); }

TAttributsEvenementSvcMaj TEvenementVersionExacte::Attributs() {
  return {{"version", FVersion}, {"produit", FProduit}};
}

String TEvenementVersionExacte::GetTexte() { return Format(EvenementsSvcMaj_RS_VersionExacte, FProduit, FVersion); }

TAttributsEvenementSvcMaj TEvenementFinTele::Attributs() { return {{"produit", FProduit}}; }

String TEvenementFinTele::GetTexte() { return Format(EvenementsSvcMaj_RS_FinTelechargement, FProduit); }

TAttributsEvenementSvcMaj TEvenementDebTel::Attributs() { return {{"produit", FProduit}, {"url", FUrl}}; }

String TEvenementDebTel::GetTexte() { return Format(EvenementsSvcMaj_RS_DebutTelechargement, FProduit, FUrl); }

TAttributsEvenementSvcMaj TEvenementClean::Attributs() { return {{"produit", FProduit}}; }

String TEvenementClean::GetTexte() { return Format(EvenementsSvcMaj_RS_Nettoyage, FProduit); }

// An empty list is valid: the base class then writes and reads no attribute, and the event says
// everything by its class. The five events that follow work the same way.
TAttributsEvenementSvcMaj TEvenementPertInter::Attributs() { return {}; }

String TEvenementPertInter::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_PerteConnexionInternet); }

TAttributsEvenementSvcMaj TEvenementFermeture::Attributs() { return {}; }

String TEvenementFermeture::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_FermetureSMAJ); }

TAttributsEvenementSvcMaj TEvenementInterOK::Attributs() { return {}; }

String TEvenementInterOK::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_ConnexionInternet); }

TAttributsEvenementSvcMaj TEvenementDegradationProtocole::Attributs() { return {}; }

String TEvenementDegradationProtocole::GetTexte() {
  return ChargerChaineRessource(EvenementsSvcMaj_RS_DegradationProtocole);
}

TAttributsEvenementSvcMaj TEvenementDemarrage::Attributs() { return {}; }

String TEvenementDemarrage::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_EvenementDemarrage); }

TAttributsEvenementSvcMaj TEvenementChangProx::Attributs() { return {}; }

String TEvenementChangProx::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_ChangProx); }

TAttributsEvenementSvcMaj TEvenementErrTele::Attributs() { return {{"produit", FProduit}, {"message", FMessage}}; }

String TEvenementErrTele::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurTelechargement, FProduit, FMessage); }

TAttributsEvenementSvcMaj TEvenementTypeMimeInvalid::Attributs() {
  return {{"produit", FProduit}, {"typeMime", FTypeMime}, {"message", FMessage}};
}

String TEvenementTypeMimeInvalid::GetTexte() {
  // Shows the message along with the type, whereas TSvcMajErreurTypeMimeNonValide, the error for
  // the same situation, keeps the response content out of its text.
  return Format(EvenementsSvcMaj_RS_TypeMimeInvalid, FProduit, FTypeMime, FMessage);
}

TAttributsEvenementSvcMaj TEvenementErrHttp::Attributs() { return {{"status", FStatus}}; }

String TEvenementErrHttp::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurHttp, FStatus); }

TAttributsEvenementSvcMaj TEvenementErrConnecWinHttp::Attributs() { return {{"codeErreur", FCodeErreur}}; }

// Also the text of TSvcMajErreurConnecWinHttp, which creates this event just to call this method.
String TEvenementErrConnecWinHttp::GetTexte() { return Format(EvenementsSvcMaj_RS_ErreurConnectivite, FCodeErreur); }

// Stores a ready message where TEvenementErrConnecWinHttp stores a code. Both classes stay
// registered, so elements of either form can be re-created.
TAttributsEvenementSvcMaj TEvenementErrConnecWinHttpV2::Attributs() {
  return {{"messageerreurhttp", FMessageErreurHttp}};
}

String TEvenementErrConnecWinHttpV2::GetTexte() {
  return Format(EvenementsSvcMaj_RS_ErreurConnectiviteV2, FMessageErreurHttp);
}

TAttributsEvenementSvcMaj TEvenementErrSoapServeur::Attributs() {
  return {{"message", FMessage}, {"produit", FProduit}};
}

String TEvenementErrSoapServeur::GetTexte() { return Format(EvenementsSvcMaj_RS_SOAPServeur, FProduit, FMessage); }

TAttributsEvenementSvcMaj TEvenementTelechargementLangue::Attributs() {
  return {
      {"natureevenement", FNatureEvenement},
      {"codehttp", FCodeHttp},
      {"chaineerreur", FChaineErreur},
      {"url", FUrl},
      {"fichier", FFichier},
  };
}

// FNatureEvenement selects the outcome: 0 for a success, showing the address and the file; 1 for a
// failure; 2 for an exception, showing only its text. Another number gives an empty text.
String TEvenementTelechargementLangue::GetTexte() {
  switch (FNatureEvenement) {
    case 0:
      return Format(EvenementsSvcMaj_RS_ReussiteTelechargement_SS, FUrl, FFichier);
    case 1:
      // FCodeHttp is a text, so only its being empty means that there is no code; "0" would still
      // be shown. With "404" the three-part sentence adds the code after the address and the
      // error.
      if (!FCodeHttp.empty())
        return Format(EvenementsSvcMaj_RS_EchecTelechargement_SSS, FUrl, FChaineErreur, FCodeHttp);
      return Format(EvenementsSvcMaj_RS_EchecTelechargement_SS, FUrl, FChaineErreur);
    case 2:
      return Format(EvenementsSvcMaj_RS_ExceptionTelechargement_S, FChaineErreur);
    default:
      return String();
  }
}

TAttributsEvenementSvcMaj TEvenementRangeAbsent::Attributs() { return {}; }

String TEvenementRangeAbsent::GetTexte() { return ChargerChaineRessource(EvenementsSvcMaj_RS_RangeAbsent); }

TAttributsEvenementSvcMaj TEvenementUtilisationCacheTelechargement::Attributs() {
  return {{"exeinstallation", FExeInstallation}, {"erreur", FErreur}, {"etape", FEtape}};
}

String TEvenementUtilisationCacheTelechargement::GetTexte() {
  // There is no separate success flag: an empty FErreur means the cached installer was used.
  // FEtape appears only in the failure sentence.
  if (!FErreur.empty())
    return Format(EvenementsSvcMaj_RS_EchecUtilisationCache_SSD, FEtape, FExeInstallation, FErreur);
  return Format(EvenementsSvcMaj_RS_ReussiteUtilisationCache_S, FExeInstallation);
}

// One class covers the start, the success and the failure of a major installation; which fields
// are filled tells them apart.
TAttributsEvenementSvcMaj TEvenementInstallationMajeure::Attributs() {
  return {{"produitmajeur", FProduitMajeur}, {"erreur", FErreur}, {"chemininstall", FCheminInstall}};
}

String TEvenementInstallationMajeure::GetTexte() {
  // The error is tested first, so it prevails even when an installation path is also present.
  // Without an error, a path means success, and neither means the installation is only starting.
  if (!FErreur.empty()) return Format(EvenementsSvcMaj_RS_EchecInstallationMajeure_SS, FProduitMajeur, FErreur);
  if (!FCheminInstall.empty())
    return Format(EvenementsSvcMaj_RS_SuccesInstallationMajeure_SS, FProduitMajeur, FCheminInstall);
  return Format(EvenementsSvcMaj_RS_DebutInstallationMajeure_S, FProduitMajeur);
}

// Lists the concrete event classes so that they can be created from their names; the base
// TEvenementSvcMaj is not among them. A new event has to be added here as well as given its
// Attributs and GetTexte. Runs once at start-up, after DeclarerErreursSvcMaj.
void DeclarerEvenementsSvcMaj() {
  QL_DECLARER_META_INFO_CLASSE(TEvenementNouvelleVersion);
  QL_DECLARER_META_INFO_CLASSE(TEvenementServeurOccupe);
  QL_DECLARER_META_INFO_CLASSE(TEvenementPlaceDisponibleInsuffisante);
  QL_DECLARER_META_INFO_CLASSE(TEvenementFichierNonSigne);
  QL_DECLARER_META_INFO_CLASSE(TEvenementFinInstallation);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDemInst);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDemInstReEntrante);
  QL_DECLARER_META_INFO_CLASSE(TEvenementRelServNT);
  QL_DECLARER_META_INFO_CLASSE(TEvenementStopNT);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEchecServiceNT);
  QL_DECLARER_META_INFO_CLASSE(TEvenementRelanProc);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEffacTele);
  QL_DECLARER_META_INFO_CLASSE(TEvenementInstChang);
  QL_DECLARER_META_INFO_CLASSE(TEvenementPathProcessus);
  QL_DECLARER_META_INFO_CLASSE(TEvenementKillProc);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEchecKillProc);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDebutInst);
  QL_DECLARER_META_INFO_CLASSE(TEvenementArretApp);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrImp);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrPre);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrInstCreatProc);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErreurTeleIna);
  QL_DECLARER_META_INFO_CLASSE(TEvenementTimeOut);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEnreProd);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEnreNouvInstProd);
  QL_DECLARER_META_INFO_CLASSE(TEvenementEnreMajProd);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrConnex);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrNamedPipeMess);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrNamedPipe);
  QL_DECLARER_META_INFO_CLASSE(TEvenementChangOpt);
  QL_DECLARER_META_INFO_CLASSE(TEvenementMeillVers);
  QL_DECLARER_META_INFO_CLASSE(TEvenementTraceInfo);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDossierInaccessible);
  QL_DECLARER_META_INFO_CLASSE(TEvenementRefusArret);
  QL_DECLARER_META_INFO_CLASSE(TEvenementVersionExacte);
  QL_DECLARER_META_INFO_CLASSE(TEvenementFinTele);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDebTel);
  QL_DECLARER_META_INFO_CLASSE(TEvenementClean);
  QL_DECLARER_META_INFO_CLASSE(TEvenementPertInter);
  QL_DECLARER_META_INFO_CLASSE(TEvenementFermeture);
  QL_DECLARER_META_INFO_CLASSE(TEvenementInterOK);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDegradationProtocole);
  QL_DECLARER_META_INFO_CLASSE(TEvenementDemarrage);
  QL_DECLARER_META_INFO_CLASSE(TEvenementChangProx);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrTele);
  QL_DECLARER_META_INFO_CLASSE(TEvenementTypeMimeInvalid);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrHttp);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrConnecWinHttp);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrConnecWinHttpV2);
  QL_DECLARER_META_INFO_CLASSE(TEvenementErrSoapServeur);
  QL_DECLARER_META_INFO_CLASSE(TEvenementTelechargementLangue);
  QL_DECLARER_META_INFO_CLASSE(TEvenementRangeAbsent);
  QL_DECLARER_META_INFO_CLASSE(TEvenementUtilisationCacheTelechargement);
  QL_DECLARER_META_INFO_CLASSE(TEvenementInstallationMajeure);
}

}  // namespace ql
