// A person's display name with an e-mail address, and the three recipient
// lists of a mail (direct, copy, blind copy).
//
//   const TypeNomEtAdresseEMail moi = TypeNomEtAdresseEMail::Create(u"Zoé <Z>", u"zoe@exemple.fr");
//   String(moi) == u"\"Zoé _Z_\" <zoe@exemple.fr>"
#pragma once

#include <array>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

// Direct recipient ("To"), copy ("Cc"), blind copy (never written in a
// header).
QL_ENUMERATION(TypeGenreDestinataireEMail, gdeDirect, gdeEnCopie, gdeEnCopieCachee)

struct TypeNomEtAdresseEMail {
  String Nom;  // may be empty
  String Adresse;

  // Nom := RemplacerCaracteresIndesirables(ANom), Adresse as it stands.
  static TypeNomEtAdresseEMail Create(StringView ANom, StringView AAdresse);
  // ANom with every double quote, "<" and ">" made "_".
  static String RemplacerCaracteresIndesirables(StringView ANom);

  TypeNomEtAdresseEMail Dupliquer() const { return *this; }
  // "\"Nom\" <Adresse>", or Adresse alone when Nom is empty.
  String EnTexte() const;
  explicit operator String() const { return EnTexte(); }

  friend bool operator==(const TypeNomEtAdresseEMail&, const TypeNomEtAdresseEMail&) = default;
};
QL_ARTICLE(TypeNomEtAdresseEMail, Nom, Adresse)
using TypeNomsEtAdressesEMail = std::vector<TypeNomEtAdresseEMail>;

// One list a kind of recipient, in the order of TypeGenreDestinataireEMail.
using TypeDestinatairesEMail = std::array<TypeNomsEtAdressesEMail, 3>;
// The run-time type of TypeDestinatairesEMail, for a record that holds one
// (QL_ARTICLE(..., (Destinataires, ::ql::TypeInfoDestinatairesEMail))): an
// array indexed by the kinds, laid out as the std::array is.
using TypeTableauDestinatairesEMail =
    TTableauIndexe<TypeGenreDestinataireEMail, TypeNomsEtAdressesEMail, gdeEnCopieCachee>;
static_assert(sizeof(TypeTableauDestinatairesEMail) == sizeof(TypeDestinatairesEMail));
inline const TTypeInfo* TypeInfoDestinatairesEMail() { return TypeInfo<TypeTableauDestinatairesEMail>(); }

// The text form of each entry, in order.
std::vector<String> FormaterNomsEtAdresses(const TypeNomsEtAdressesEMail& ANomsEtAdresses);
// Those of the direct, copy and blind-copy lists, in that order.
std::vector<String> FormaterDestinataires(const TypeDestinatairesEMail& ADestinataires);

}  // namespace ql
