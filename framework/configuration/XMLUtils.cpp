#include "framework/configuration/XMLUtils.h"

#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "platform/ErreurPlateforme.h"
#include "platform/Fichier.h"
#include "platform/OperationsDossiers.h"

namespace ql {

TDocumentDOM TXMLUtils::NouveauDocument() { return std::make_shared<platform::TDocumentXml>(); }

TDocumentDOM TXMLUtils::NouveauDocumentAvecRacine(StringView ARacine) {
  TDocumentDOM document = NouveauDocument();
  document->SetElementRacine(document->CreerElement(StringVersUtf8(ARacine)));
  return document;
}

std::string TXMLUtils::SauverDocument(const TDocumentDOM& ADocument, StringView AChemin, bool ACreerDossier) {
  static constexpr char kMarqueOrdreOctets[] = "\xEF\xBB\xBF";
  // EnTexte writes the declaration <?xml version="1.0" encoding="UTF-8"?>.
  std::string texte = kMarqueOrdreOctets + ADocument->EnTexte(true);
  try {
    const String dossier = TPath::DossierDe(AChemin);
    if (ACreerDossier && !dossier.empty()) platform::CreerDossierEtParents(StringVersUtf8(dossier));
    platform::RemplacerFichier(StringVersUtf8(AChemin), texte.data(), static_cast<int64_t>(texte.size()));
  } catch (const platform::ErreurPlateforme& e) {
    throw EFCreateError(
        Format(Flux_RS_CreationFichierImpossible, String(AChemin), MessageSystemeErreur(e.Code())));
  }
  return texte;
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

bool ValeurXsdBoolean(StringView ATexte) {
  if (ATexte == u"true" || ATexte == u"1") return true;
  if (ATexte == u"false" || ATexte == u"0") return false;
  throw EConvertError(Format(XMLUtils_RS_ValeurXsdBooleanIncorrecte, String(ATexte)));
}

}  // namespace ql
