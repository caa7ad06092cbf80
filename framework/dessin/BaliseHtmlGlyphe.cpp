/*
 * Builds one self-closing tag as text, dropping the attributes that were not asked for and
 * escaping each value before it goes between quotes.
 */
#include "framework/dessin/BaliseHtmlGlyphe.h"

#include "framework/base/Format.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

String GetBaliseHTMLGlyphe(char16_t ACode, TColor ACouleur, const String& ATitre, int32_t ATaillePoints,
                           const String& AStyle) {
  String attributs;
  if (!ATitre.empty()) attributs += Format(u"title=\"%s\" ", EncoderEntitesHtml(ATitre, true));
  String style;
  if (ATaillePoints > 0) style += Format(u"font-size: %dpt;", ATaillePoints);
  if (ACouleur != clNone) {
    const TColor rgb = CouleurEnRgb(ACouleur);
    // The red byte is the lowest of the colour, so 0x332211 is written 112233.
    style += Format(u"color: #%.2x%.2x%.2x; ", static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                    static_cast<int>((rgb >> 16) & 0xFF));
  }
  style += AStyle;
  // Escaped here as a whole, AStyle included: escaping it beforehand would escape it twice.
  attributs += Format(u"tabulacode=\"%s\" style=\"%s\"", EncoderEntitesHtml(String(1, ACode), true),
                      EncoderEntitesHtml(style, true));
  return Format(u"<%s %s %s/>", u"tabulafont", attributs, u"");
}

}  // namespace ql
