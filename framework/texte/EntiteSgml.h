// Named character entities of SGML dialects: the entity object, the base table
// with the four entities every dialect shares, and the XML table.
//
// A table is looked up by name, to decode a named or numeric character
// reference, and by character, to encode a character an output cannot hold.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.HashMap.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(EntiteSgml_RS_EntiteInconnue, u"L'entité '%s' est inconnue")

struct IEntiteSgml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E1265D89-4288-477E-87DF-36A585748A28}");

  // The character's code point.
  virtual uint32_t GetCodeCaractere() = 0;
  // The character itself (two UTF-16 units above U+FFFF).
  virtual String GetTexte() = 0;
  // "&name;", or the numeric form when the entity has no name.
  virtual String GetEntite() = 0;
  // "&#" + the code point in decimal + ";".
  virtual String GetEntiteNumerique() = 0;
};

// An entity, its four values computed once at creation.
class TEntiteSgml : public TImplemente<TObjetInterfacable, IEntiteSgml> {
 public:
  // An empty name makes an entity without name. A code point that is no
  // Unicode scalar value (a surrogate, or above U+10FFFF) has U+FFFD as its
  // text, so that decoding never produces ill-formed UTF-16.
  explicit TEntiteSgml(uint32_t ACodeCaractere, const String& ANom = String());

  uint32_t GetCodeCaractere() override { return FCodeCaractere; }
  String GetTexte() override { return FTexte; }
  String GetEntite() override { return FEntite; }
  String GetEntiteNumerique() override { return FEntiteNumerique; }

 private:
  uint32_t FCodeCaractere;
  String FTexte;
  String FEntite;
  String FEntiteNumerique;
};

// The entities common to SGML dialects: quot, amp, lt and gt. Subclasses only
// add entities in their constructor. Filled at creation and only read
// afterwards, so reads from several threads are safe.
class TEntitesSgml {
 public:
  TEntitesSgml();
  virtual ~TEntitesSgml();
  TEntitesSgml(const TEntitesSgml&) = delete;
  TEntitesSgml& operator=(const TEntitesSgml&) = delete;

  // Enters the entity under its code point, then under its name. Raises
  // EListError "Doublons non autorisés" for a code point or a name already
  // present; when only the name is, the entity stays entered under its code
  // point.
  void AjouterEntite(uint32_t ACodePoint, const String& ANom);

  // The table's entity for the code point; else a new entity without name,
  // not entered in the table.
  IPtr<IEntiteSgml> ChercherEntiteParCaractere(uint32_t ACaractere) const;

  // "#" followed by a number (decimal, or hexadecimal after x, X, $ or 0x)
  // below 2^32: the entity of that code point, named or not. Any other name:
  // the entity of exactly that name (case matters).
  bool TryChercherEntiteParNom(const String& ANom, IPtr<IEntiteSgml>& AEntite) const;

  // TryChercherEntiteParNom; raises Exception "L'entité '%s' est inconnue"
  // when it fails.
  IPtr<IEntiteSgml> ChercherEntiteParNom(const String& ANom) const;

 private:
  THashMap<uint32_t, IPtr<IEntiteSgml>> FDictParCaractere;
  THashMap<String, IPtr<IEntiteSgml>> FDictParNom;
};

// The SGML entities and apos, as XML defines them.
class TEntitesXml : public TEntitesSgml {
 public:
  TEntitesXml();
};

}  // namespace ql
