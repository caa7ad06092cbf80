/*
 * Takes the unread bytes of a stream, and finds the first element inside the Body of a parsed SOAP
 * 1.2 envelope. The search is written for two document types that report failure differently: on
 * the platform DOM a refused envelope raises Exception, on a simple document it gives an absent
 * element. Both match the envelope's parts by local name and namespace, so the sender's choice of
 * prefix has no effect.
 */
#include "web/http/soap/EnveloppeSoap.h"

#include <string>
#include <string_view>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/FauteSoap.h"
#include "web/http/soap/InvocateurSoapSimple.h"

namespace ql {

namespace {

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

std::vector<uint8_t> OctetsRestantsSoap(TStream& AFlux) {
  // With a size of 10 and a position of 4, 6 bytes are read; a position at or past the end gives
  // an empty vector and no read.
  const int64_t reste = AFlux.GetSize() - AFlux.GetPosition();
  std::vector<uint8_t> octets(static_cast<size_t>(reste > 0 ? reste : 0));
  if (!octets.empty()) AFlux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

platform::TNoeudXml ElementCorpsSoap12(const platform::TDocumentXml& ADocument, const std::string& AOperation) {
  const std::string soap12 = StringVersUtf8(kEspaceNomsEnveloppeSoap12);
  const platform::TNoeudXml enveloppe = ADocument.ElementRacine();
  if (!enveloppe || enveloppe.NomLocal() != "Envelope" || enveloppe.EspaceNoms() != soap12)
    throw Exception(ChargerChaineRessource(InvocateurSoap_RS_EnveloppeNonSoap12));
  // Headers are checked before the Body is looked for, so a mandatory block is refused even when
  // the Body is missing.
  if (const platform::TNoeudXml entete = EnfantSoap12(enveloppe, "Header", soap12)) {
    for (platform::TNoeudXml bloc = PremierElementSoap(entete); bloc; bloc = bloc.Suivant()) {
      // Only the first block is known to be an element; Suivant can also give text or comments
      // between blocks.
      if (bloc.Type() != platform::TTypeNoeudXml::Element) continue;
      // Both spellings of a true XML boolean count; other values let the block be ignored.
      const std::string comprendre = bloc.AttributNS(soap12, "mustUnderstand");
      if (comprendre == "true" || comprendre == "1")
        throw Exception(Format(InvocateurSoap_RS_EnteteNonCompris_S, Utf8VersString(bloc.Nom())));
    }
  }
  const platform::TNoeudXml corps = EnfantSoap12(enveloppe, "Body", soap12);
  if (!corps) throw Exception(ChargerChaineRessource(InvocateurSoap_RS_EnveloppeNonSoap12));
  const platform::TNoeudXml element = PremierElementSoap(corps);
  if (!element) throw Exception(Format(InvocateurSoap_RS_ElementOperationAbsent_S, Utf8VersString(AOperation)));
  return element;
}

platform::TElementXmlSimple ElementCorpsSoap12Simple(const platform::TDocumentXmlSimple& ADocument) {
  const std::string soap12 = StringVersUtf8(kEspaceNomsEnveloppeSoap12);
  const platform::TElementXmlSimple enveloppe = ADocument.ElementRacine();
  if (!enveloppe || enveloppe.NomLocal() != "Envelope" || enveloppe.EspaceNoms() != soap12) return {};
  platform::TElementXmlSimple corps;
  for (platform::TElementXmlSimple enfant = enveloppe.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (enfant.EspaceNoms() != soap12) continue;
    // One Header is enough to give up, whatever its blocks hold. The loop does not stop at the
    // Body, so a Header placed after it counts too.
    if (enfant.NomLocal() == "Header") return {};
    if (enfant.NomLocal() == "Body" && !corps) corps = enfant;
  }
  return corps ? corps.PremierEnfant() : platform::TElementXmlSimple();
}

}  // namespace ql
