#include "framework/internet/OuvertureDocument.h"

#include <optional>

#include "framework/texte/Chaine.h"
#include "platform/systeme/LancementDetache.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

bool OuvrirAvecXdgOpen(const String& ADocument) {
  return platform::LancerProgrammeDetache("xdg-open", {StringVersUtf8(ADocument)});
}

TOuvreurDocument& OuvreurDocumentCourant() {
  static TOuvreurDocument ouvreur = OuvrirAvecXdgOpen;
  return ouvreur;
}

bool EstLettreSchema(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The scheme of a URL (letters, then letters, digits, "+", "-" or ".",
// then ":"), lower-cased; nothing when the text does not start with one.
std::optional<String> SchemaUrl(StringView ATexte) {
  if (ATexte.empty() || !EstLettreSchema(ATexte[0])) return std::nullopt;
  for (size_t i = 1; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u':') return EnMinuscules(ATexte.substr(0, i));
    if (!EstLettreSchema(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') break;
  }
  return std::nullopt;
}

// Links from outside data open only for these schemes.
bool EstLienAutorise(StringView ATexte) {
  const std::optional<String> schema = SchemaUrl(ATexte);
  return schema && (*schema == u"http" || *schema == u"https" || *schema == u"mailto");
}

bool EstDocumentLocal(StringView ADocument) {
  return !ADocument.empty() && ADocument[0] == u'/' && platform::CheminExiste(StringVersUtf8(ADocument));
}

}  // namespace

bool OuvrirDocument(StringView ADocument, StringView AOperation) {
  if (!AOperation.empty() && EnMinuscules(AOperation) != u"open") return false;
  if (!EstLienAutorise(ADocument) && !EstDocumentLocal(ADocument)) return false;
  return OuvreurDocumentCourant()(String(ADocument));
}

void OuvrirURL(StringView ATexte) {
  if (Rogner(ATexte).empty()) return;
  // Text from outside data: never a local file, so a text without a scheme
  // is taken as a web address at once.
  if (SchemaUrl(ATexte)) {
    if (EstLienAutorise(ATexte)) OuvreurDocumentCourant()(String(ATexte));
  } else {
    OuvreurDocumentCourant()(u"http://" + String(ATexte));
  }
}

TOuvreurDocument DefinirOuvreurDocument(TOuvreurDocument AOuvreur) {
  TOuvreurDocument precedent = std::move(OuvreurDocumentCourant());
  OuvreurDocumentCourant() = AOuvreur ? std::move(AOuvreur) : TOuvreurDocument(OuvrirAvecXdgOpen);
  return precedent;
}

}  // namespace ql
