#include "framework/configuration/XMLUtils.h"

#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/MappageTexte.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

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

std::vector<TNoeudDOM> TXMLUtils::SelectionnerNoeuds(const TNoeudDOM& ANoeud, StringView AXPath,
                                                     const platform::TVariablesXPath& AVariables) {
  if (ANoeud.EstNul()) return {};
  return ANoeud.SelectionnerNoeuds(StringVersUtf8(AXPath), AVariables);
}

bool TXMLUtils::ExisteNoeud(const TNoeudDOM& ANoeud, StringView AXPath, const platform::TVariablesXPath& AVariables) {
  return !SelectionnerNoeud(ANoeud, AXPath, AVariables).EstNul();
}

String TXMLUtils::ValeurTexte(const TNoeudDOM& ANoeud, StringView AXPath, StringView ADefaut) {
  const TNoeudDOM noeud = AXPath.empty() ? ANoeud : SelectionnerNoeud(ANoeud, AXPath);
  if (noeud.EstNul()) return String(ADefaut);
  if (noeud.Type() != platform::TTypeNoeudXml::Element) return Utf8VersString(noeud.Valeur());
  for (TNoeudDOM enfant = noeud.PremierEnfant(); !enfant.EstNul(); enfant = enfant.Suivant()) {
    if (enfant.Type() == platform::TTypeNoeudXml::Texte) return Utf8VersString(enfant.Valeur());
  }
  return String(ADefaut);
}

bool TXMLUtils::ValeurBool(const TNoeudDOM& ANoeud, StringView AXPath, bool ADefaut) {
  const String texte = ValeurTexte(ANoeud, AXPath, {});
  if (texte.empty()) return ADefaut;
  return texte == u"1" || platform::MajusculesInvariantes(texte) == u"TRUE";
}

int32_t TXMLUtils::ValeurInt(const TNoeudDOM& ANoeud, StringView AXPath, int32_t ADefaut) {
  int32_t valeur = ADefaut;
  return TryChaineEnEntier(ValeurTexte(ANoeud, AXPath, {}), valeur) ? valeur : ADefaut;
}

uint32_t TXMLUtils::ValeurCardinal(const TNoeudDOM& ANoeud, StringView AXPath, uint32_t ADefaut) {
  const String texte = ValeurTexte(ANoeud, AXPath, {});
  const StringView chiffres = !texte.empty() && texte[0] == u'+' ? StringView(texte).substr(1) : StringView(texte);
  if (chiffres.empty()) return ADefaut;
  uint64_t valeur = 0;
  for (const char16_t c : chiffres) {
    if (c < u'0' || c > u'9') return ADefaut;
    valeur = valeur * 10 + static_cast<uint64_t>(c - u'0');
    if (valeur > UINT32_MAX) return ADefaut;
  }
  return static_cast<uint32_t>(valeur);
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

TNoeudDOM TXMLUtils::AjouterNoeudTexte(const TNoeudDOM& AParent, StringView ANom, StringView AValeur) {
  TNoeudDOM element = AjouterNoeudFils(AParent, ANom);
  if (!AValeur.empty()) element.SetTexte(StringVersUtf8(AValeur));
  return element;
}

TNoeudDOM TXMLUtils::AjouterNoeudInt(const TNoeudDOM& AParent, StringView ANom, int32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, Format(u"%d", AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudCard(const TNoeudDOM& AParent, StringView ANom, uint32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, Format(u"%u", AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudBool(const TNoeudDOM& AParent, StringView ANom, bool AValeur) {
  return AjouterNoeudTexte(AParent, ANom, AValeur ? u"true" : u"false");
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
