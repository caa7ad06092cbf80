#include "framework/configuration/XMLUtils.h"

#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "platform/ErreurPlateforme.h"
#include "platform/Fichier.h"

namespace ql {

TDocumentDOM TXMLUtils::NouveauDocument() { return std::make_shared<platform::TDocumentXml>(); }

TDocumentDOM TXMLUtils::NouveauDocumentAvecRacine(StringView ARacine) {
  TDocumentDOM document = NouveauDocument();
  document->SetElementRacine(document->CreerElement(StringVersUtf8(ARacine)));
  return document;
}

void TXMLUtils::SauverDocument(const TDocumentDOM& ADocument, StringView AChemin) {
  static constexpr char kMarqueOrdreOctets[] = "\xEF\xBB\xBF";
  // EnTexte writes the declaration <?xml version="1.0" encoding="UTF-8"?>.
  const std::string texte = kMarqueOrdreOctets + ADocument->EnTexte(true);
  try {
    platform::RemplacerFichier(StringVersUtf8(AChemin), texte.data(), static_cast<int64_t>(texte.size()));
  } catch (const platform::ErreurPlateforme& e) {
    throw EFCreateError(
        Format(ChargerChaineRessource(Flux_RS_CreationFichierImpossible), {String(AChemin), MessageSystemeErreur(e.Code())}));
  }
}

TNoeudDOM TXMLUtils::SelectionnerNoeud(const TNoeudDOM& ANoeud, StringView AXPath,
                                       const platform::TVariablesXPath& AVariables) {
  if (ANoeud.EstNul()) return {};
  return ANoeud.SelectionnerNoeud(StringVersUtf8(AXPath), AVariables);
}

String TXMLUtils::ValeurAttribut(const TNoeudDOM& ANoeud, StringView ANom) {
  if (ANoeud.EstNul()) return {};
  return Utf8VersString(ANoeud.Attribut(StringVersUtf8(ANom)));
}

void TXMLUtils::AffecterAttribut(const TNoeudDOM& AElement, StringView ANom, StringView AValeur) {
  TNoeudDOM(AElement).SetAttribut(StringVersUtf8(ANom), StringVersUtf8(AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudFils(const TNoeudDOM& AParent, StringView ANom) {
  TNoeudDOM parent = AParent;
  return parent.AjouterEnfant(parent.Document().CreerElement(StringVersUtf8(ANom)));
}

void TXMLUtils::SupprimerNoeud(const TNoeudDOM& ANoeud) {
  TNoeudDOM parent = ANoeud.Parent();
  if (!parent.EstNul()) parent.SupprimerEnfant(ANoeud);
}

}  // namespace ql
