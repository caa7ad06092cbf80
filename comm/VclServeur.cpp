/*
 * Builds the announcement as one XML text in UTF-16, then converts it to UTF-8 bytes in a single
 * step at the end. Values come from AInformation, the host name and the port, and the remaining
 * elements carry fixed texts. Enumerations are sent by the name their type information gives, not
 * by number.
 */
#include "comm/VclServeur.h"

#include "comm/Type_GenreProcess.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

template <class E>
String NomValeurEnumerationSignalement(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int64_t>(AValeur));
}

// One child of "Root": four blanks, the element with its text (escaped),
// CR LF.
void AjouterElementMessageSignalement(String& AXml, StringView ANom, const String& ATexte) {
  // Only the text is escaped; the element name is written as it stands and must already be valid
  // XML.
  AXml += u"    <";
  AXml += ANom;
  AXml += u'>';
  AXml += EncoderEntitesHtml(ATexte, false);
  AXml += u"</";
  AXml += ANom;
  AXml += u">\r\n";
}

}  // namespace

std::vector<uint8_t> GetMessageSignalement(IInformationApplication& AInformation, uint16_t APortTcp) {
  const TypeGenreApplicationQuorlane genre = AInformation.GenreApplication();
  const TypeVersion version = AInformation.GetVersion();
  String xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <Root>\r\n";
  AjouterElementMessageSignalement(xml, u"GenreProduit", NomValeurEnumerationSignalement(AInformation.Produit()));
  AjouterElementMessageSignalement(xml, u"GenreApplication", NomValeurEnumerationSignalement(genre));
  AjouterElementMessageSignalement(xml, u"GenreProcess",
                                   NomValeurEnumerationSignalement(GenreProcessDeGenreApplication(genre)));
  // A version of three numbers: the first three, missing ones as 0.
  for (size_t i = 0; i < 3; ++i) {
    // A version 2025.1 gives three NumeroVersion elements, 2025, 1 and 0; only their order tells
    // them apart.
    const uint32_t numero = i < version.Numeros.size() ? version.Numeros[i] : 0;
    AjouterElementMessageSignalement(xml, u"NumeroVersion", Format(u"%u", numero));
  }
  AjouterElementMessageSignalement(xml, u"StrVersion", version.EnChaine());
  AjouterElementMessageSignalement(xml, u"PaysDistribution", NomValeurEnumerationSignalement(AInformation.Pays()));
  // An empty text still writes an opening and a closing tag, unlike the self-closed elements
  // below.
  AjouterElementMessageSignalement(xml, u"VersionWindows", String());
  AjouterElementMessageSignalement(xml, u"NomFichier", u"inconnu ici");
  AjouterElementMessageSignalement(xml, u"Host", GetNomDNSPoste());
  AjouterElementMessageSignalement(xml, u"PortTcp", Format(u"%d", APortTcp));
  AjouterElementMessageSignalement(xml, u"IdentServeurDonnees", u"0");
  xml += u"    <NomPlanning/>\r\n    <IdentifiantBase/>\r\n";
  AjouterElementMessageSignalement(xml, u"EstUneBaseClient", u"false");
  xml += u"  </Root>";
  // The XML header declares UTF-8, which becomes true of the content only with this conversion.
  const std::string utf8 = StringVersUtf8(xml);
  // The bytes are copied by length, so no terminating zero is included.
  return {utf8.begin(), utf8.end()};
}

}  // namespace ql
