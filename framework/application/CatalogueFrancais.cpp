/*
 * Writes the declared resource strings out as a PO catalogue with its module description, and
 * checks a compiled catalogue against the same declarations. One check looks for missing keys, the
 * other reads each text back through the translation dictionary and compares it with the built-in
 * one. Nothing is kept between calls.
 */
#include "framework/application/CatalogueFrancais.h"

#include <algorithm>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/texte/CatalogueMO.h"

namespace ql {

namespace {

// A PO string literal's body.
std::string LitteralPo(std::string_view ATexte) {
  // Works byte by byte: the bytes of a multi-byte UTF-8 character are all above 127, so none is
  // mistaken for a character to escape.
  std::string litteral;
  for (const char c : ATexte) {
    switch (c) {
      case '\\': litteral += "\\\\"; break;
      case '"': litteral += "\\\""; break;
      case '\n': litteral += "\\n"; break;
      case '\r': litteral += "\\r"; break;
      case '\t': litteral += "\\t"; break;
      default: litteral += c;
    }
  }
  return litteral;
}

}  // namespace

std::string PoCatalogueFrancais(const TypeVersion& AVersion) {
  // The entry with an empty msgid is the PO header; its charset line must agree with the UTF-8
  // written below.
  std::string po = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: " + StringVersUtf8(AVersion.EnChaine()) +
                   "\\n\"\n\"Language: fr\\n\"\n\"MIME-Version: 1.0\\n\"\n"
                   "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees()) {
    // The context keeps two strings with the same key but different identifiers as separate
    // entries.
    po += "\nmsgctxt \"" + std::to_string(declaree.IdRessource) + "\"\nmsgid \"" + LitteralPo(declaree.Cle) +
          "\"\nmsgstr \"" + LitteralPo(StringVersUtf8(declaree.Texte)) + "\"\n";
  }
  return po;
}

std::string LngCatalogueFrancais(StringView ANomFichierMo) {
  // The section name must begin with "Module_", the prefix by which TChangementDeLangue finds
  // modules, and both language values must be decimal numbers it can convert.
  return "[Module_Principal]\nFichier=" + StringVersUtf8(ANomFichierMo) +
         "\nLangues=1036\nLangueParDefaut=1036\n";
}

std::vector<std::string> ClesAbsentesDuCatalogue(const TCatalogueMO& ACatalogue) {
  std::vector<std::string> cles;
  for (uint32_t index = 0; index < ACatalogue.Nombre(); ++index) {
    const TCatalogueMO::TMessageMO message = ACatalogue.Message(index);
    // The header is stored under the empty key and is no string of the program.
    if (!message.Cle.empty()) cles.emplace_back(message.Cle);
  }
  // binary_search below gives right answers only on sorted keys.
  std::sort(cles.begin(), cles.end());
  std::vector<std::string> absentes;
  for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees())
    if (!std::binary_search(cles.begin(), cles.end(), std::string(declaree.Cle))) absentes.emplace_back(declaree.Cle);
  return absentes;
}

std::vector<std::string> ClesAltereesParLeDictionnaire(const std::shared_ptr<const TCatalogueMO>& ACatalogue) {
  return ClesAltereesParLeDictionnaire(ACatalogue, ChainesRessourceDeclarees());
}

std::vector<std::string> ClesAltereesParLeDictionnaire(const std::shared_ptr<const TCatalogueMO>& ACatalogue,
                                                       const std::vector<TChaineRessourceDeclaree>& ADeclarees) {
  // The dictionary is given this one catalogue, so no other can supply a text and hide a
  // difference.
  const IPtr<IDictionnaireTraductions> dictionnaire =
      Creer<TDictionnaireTraductions>(TCataloguesTraductions{ACatalogue}, String());
  std::vector<std::string> alterees;
  for (const TChaineRessourceDeclaree& declaree : ADeclarees)
    if (dictionnaire->TraductionParCle(declaree.Cle) != declaree.Texte) alterees.emplace_back(declaree.Cle);
  return alterees;
}

}  // namespace ql
