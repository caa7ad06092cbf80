/*
 * Turns name-and-address pairs into display text: Create replaces in the name the delimiters that
 * EnTexte later writes around it, and the list functions call EnTexte on each entry.
 */
#include "comm/courriel/NomEtAdresseEMail.h"

namespace ql {

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Create(StringView ANom, StringView AAdresse) {
  return {RemplacerCaracteresIndesirables(ANom), String(AAdresse)};
}

String TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(StringView ANom) {
  String nom(ANom);
  for (char16_t& c : nom)
    if (c == u'"' || c == u'<' || c == u'>') c = u'_';
  return nom;
}

// Nom is written unchanged, so a record filled without Create keeps its quotes and angle brackets
// here.
String TypeNomEtAdresseEMail::EnTexte() const {
  if (Nom.empty()) return Adresse;
  return u"\"" + Nom + u"\" <" + Adresse + u">";
}

std::vector<String> FormaterNomsEtAdresses(const TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  std::vector<String> textes;
  textes.reserve(ANomsEtAdresses.size());
  for (const TypeNomEtAdresseEMail& nomEtAdresse : ANomsEtAdresses) textes.push_back(nomEtAdresse.EnTexte());
  return textes;
}

// The flat result no longer separates the kinds and includes blind copies, so it must not feed a
// header.
std::vector<String> FormaterDestinataires(const TypeDestinatairesEMail& ADestinataires) {
  std::vector<String> textes;
  for (const TypeNomsEtAdressesEMail& liste : ADestinataires)
    for (const TypeNomEtAdresseEMail& nomEtAdresse : liste) textes.push_back(nomEtAdresse.EnTexte());
  return textes;
}

}  // namespace ql
