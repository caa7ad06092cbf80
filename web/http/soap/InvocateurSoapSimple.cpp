#include "web/http/soap/InvocateurSoapSimple.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/FauteSoap.h"

namespace ql {

namespace {

// The stream's bytes from its position to its end.
std::vector<uint8_t> OctetsRestantsSoap(TStream& AFlux) {
  const int64_t reste = AFlux.GetSize() - AFlux.GetPosition();
  std::vector<uint8_t> octets(static_cast<size_t>(reste > 0 ? reste : 0));
  if (!octets.empty()) AFlux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

// The first child element of ANoeud in the SOAP 1.2 namespace named
// ANomLocal, absent when none.
platform::TNoeudXml EnfantSoap12(const platform::TNoeudXml& ANoeud, std::string_view ANomLocal,
                                 const std::string& AEspaceNoms) {
  for (platform::TNoeudXml enfant = ANoeud.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (enfant.Type() == platform::TTypeNoeudXml::Element && enfant.NomLocal() == ANomLocal &&
        enfant.EspaceNoms() == AEspaceNoms)
      return enfant;
  }
  return {};
}

// The first child element, absent when none.
platform::TNoeudXml PremierElementSoap(const platform::TNoeudXml& ANoeud) {
  for (platform::TNoeudXml enfant = ANoeud.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (enfant.Type() == platform::TTypeNoeudXml::Element) return enfant;
  }
  return {};
}

}  // namespace

void TInvocateurSoapSimple::Enregistrer(const String& AAction, const String& AEspaceNoms, const String& AOperation,
                                        TOperationSoap AFonction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FOperations[AAction] = TOperation{StringVersUtf8(AEspaceNoms), StringVersUtf8(AOperation), std::move(AFonction)};
}

void TInvocateurSoapSimple::SetEncodage(StringView AEncodage) {
  if (!MemeTexte(AEncodage, u"UTF-8")) throw EArgumentException(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
}

std::string TInvocateurSoapSimple::Repondre(const String& AAction, TStream& ARequete) const {
  if (!FOptions.Contient(ocsEnveloppeSoap12)) throw Exception(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
  const auto trouvee = FOperations.find(AAction);
  if (trouvee == FOperations.end()) throw Exception(Format(InvocateurSoap_RS_ActionInconnue_S, AAction));
  const TOperation& operation = trouvee->second;

  const std::vector<uint8_t> octets = OctetsRestantsSoap(ARequete);
  platform::TDocumentXml requete;
  if (!requete.ChargerOctets(octets.data(), octets.size()))
    throw Exception(Format(InvocateurSoap_RS_EnveloppeIllisible_S, Utf8VersString(requete.ErreurAnalyse().Message)));
  const std::string soap12 = StringVersUtf8(kEspaceNomsEnveloppeSoap12);
  const platform::TNoeudXml enveloppe = requete.ElementRacine();
  if (enveloppe.NomLocal() != "Envelope" || enveloppe.EspaceNoms() != soap12)
    throw Exception(ChargerChaineRessource(InvocateurSoap_RS_EnveloppeNonSoap12));
  if (const platform::TNoeudXml entete = EnfantSoap12(enveloppe, "Header", soap12)) {
    for (platform::TNoeudXml bloc = PremierElementSoap(entete); bloc; bloc = bloc.Suivant()) {
      if (bloc.Type() != platform::TTypeNoeudXml::Element) continue;
      const std::string comprendre = bloc.AttributNS(soap12, "mustUnderstand");
      if (comprendre == "true" || comprendre == "1")
        throw Exception(Format(InvocateurSoap_RS_EnteteNonCompris_S, Utf8VersString(bloc.Nom())));
    }
  }
  const platform::TNoeudXml corps = EnfantSoap12(enveloppe, "Body", soap12);
  if (!corps) throw Exception(ChargerChaineRessource(InvocateurSoap_RS_EnveloppeNonSoap12));
  const platform::TNoeudXml parametres = PremierElementSoap(corps);
  if (!parametres || parametres.NomLocal() != operation.Nom || parametres.EspaceNoms() != operation.EspaceNoms)
    throw Exception(Format(InvocateurSoap_RS_ElementOperationAbsent_S, Utf8VersString(operation.Nom)));

  platform::TDocumentXml reponse;
  platform::TNoeudXml racine = reponse.CreerElement("env:Envelope", soap12);
  reponse.SetElementRacine(racine);
  platform::TNoeudXml corpsReponse = racine.AjouterEnfant(reponse.CreerElement("env:Body", soap12));
  platform::TNoeudXml resultat =
      corpsReponse.AjouterEnfant(reponse.CreerElement("tns:" + operation.Nom + "Response", operation.EspaceNoms));
  operation.Fonction(parametres, resultat);
  return reponse.EnTexte(false);
}

void TInvocateurSoapSimple::Dispatcher(const String&, const String& AAction, TStream& ARequete, TStream& AReponse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::string texte;
  try {
    texte = Repondre(AAction, ARequete);
  } catch (const Exception& e) {
    texte = StringVersUtf8(EnveloppeFauteSoap12(e.Message()));
  }
  AReponse.WriteBuffer(texte.data(), static_cast<int64_t>(texte.size()));
}

}  // namespace ql
