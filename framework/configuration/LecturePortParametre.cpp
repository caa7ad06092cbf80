/*
 * Turns the text of one child element into a 16-bit port: the caller's default stands in for a
 * missing or empty element, and other unusable text raises an error that locates it.
 */
#include "framework/configuration/LecturePortParametre.h"

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

uint16_t LirePortParametre(const TNoeudDOM& ANoeud, StringView AElement, uint16_t ADefaut) {
  if (ANoeud.EstNul()) return ADefaut;
  const TNoeudDOM element = TXMLUtils::SelectionnerNoeud(ANoeud, AElement);
  if (element.EstNul()) return ADefaut;
  const String texte = Utf8VersString(element.Texte());
  if (texte.empty()) return ADefaut;
  int32_t port = 0;
  // Parsed in 32 bits so that the range test sees the whole number: 65536 is refused here, where a
  // bare cast would give 0.
  if (TryChaineEnEntier(texte, port) && port >= 0 && port <= 0xFFFF) return static_cast<uint16_t>(port);
  throw EValeurParametreIncorrecte(Format(LecturePortParametre_RS_PortIncorrect_SSDS, String(AElement),
                                          Utf8VersString(ANoeud.Nom()), static_cast<int32_t>(element.Ligne()),
                                          texte));
}

}  // namespace ql
