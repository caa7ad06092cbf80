/*
 * Answers a SOAP 1.2 request by finding its action in a map, loading the envelope into one DOM and
 * letting the registered function fill the response wrapper of a second. Dispatcher drives this:
 * Repondre reports failures by raising, and an Exception becomes a fault envelope in place of the
 * answer. The stream is written once, after the text is complete, so a failing operation leaves no
 * partial envelope ahead of the fault.
 */
#include "web/http/soap/InvocateurSoapSimple.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/EnveloppeSoap.h"
#include "web/http/soap/FauteSoap.h"

namespace ql {

void TInvocateurSoapSimple::Enregistrer(const String& AAction, const String& AEspaceNoms, const String& AOperation,
                                        TOperationSoap AFonction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Converted to UTF-8 once here, the form in which Repondre compares them with the DOM's names
  // and builds the response element.
  FOperations[AAction] = TOperation{StringVersUtf8(AEspaceNoms), StringVersUtf8(AOperation), std::move(AFonction)};
}

void TInvocateurSoapSimple::SetEncodage(StringView AEncodage) {
  if (!MemeTexte(AEncodage, u"UTF-8")) throw EArgumentException(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
}

std::string TInvocateurSoapSimple::Repondre(const String& AAction, TStream& ARequete) const {
  if (!FOptions.Contient(ocsEnveloppeSoap12)) throw Exception(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
  // Looked up before the stream is read: an unknown action is refused without loading its
  // envelope.
  const auto trouvee = FOperations.find(AAction);
  if (trouvee == FOperations.end()) throw Exception(Format(InvocateurSoap_RS_ActionInconnue_S, AAction));
  const TOperation& operation = trouvee->second;

  const std::vector<uint8_t> octets = OctetsRestantsSoap(ARequete);
  platform::TDocumentXml requete;
  if (!requete.ChargerOctets(octets.data(), octets.size()))
    throw Exception(Format(InvocateurSoap_RS_EnveloppeIllisible_S, Utf8VersString(requete.ErreurAnalyse().Message)));
  const platform::TNoeudXml parametres = ElementCorpsSoap12(requete, operation.Nom);
  // The prefix is free, but local name and namespace must both match.
  if (parametres.NomLocal() != operation.Nom || parametres.EspaceNoms() != operation.EspaceNoms)
    throw Exception(Format(InvocateurSoap_RS_ElementOperationAbsent_S, Utf8VersString(operation.Nom)));

  const std::string soap12 = StringVersUtf8(kEspaceNomsEnveloppeSoap12);
  platform::TDocumentXml reponse;
  platform::TNoeudXml racine = reponse.CreerElement("env:Envelope", soap12);
  reponse.SetElementRacine(racine);
  platform::TNoeudXml corpsReponse = racine.AjouterEnfant(reponse.CreerElement("env:Body", soap12));
  // An operation "Lire" gives "tns:LireResponse". The wrapper joins the tree before the call, so
  // what the function adds to it is serialised below.
  platform::TNoeudXml resultat =
      corpsReponse.AjouterEnfant(reponse.CreerElement("tns:" + operation.Nom + "Response", operation.EspaceNoms));
  operation.Fonction(parametres, resultat);
  return reponse.EnTexte(false);
}

void TInvocateurSoapSimple::Dispatcher(const String&, const String& AAction, TStream& ARequete, TStream& AReponse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Its operations answer at once: no call they make may take the
  // request's deferred answer.
  static_cast<void>(TPorteeAppelServi::Reserver());
  std::string texte;
  try {
    texte = Repondre(AAction, ARequete);
  } catch (const Exception& e) {
    texte = StringVersUtf8(EnveloppeFauteSoap12(e.Message()));
  }
  AReponse.WriteBuffer(texte.data(), static_cast<int64_t>(texte.size()));
}

}  // namespace ql
