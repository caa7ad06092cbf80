// A gettext MO catalogue read in place: the translations of the language
// modules, keyed by resource key ("<Unit>_RS_<Name>"). The file is mapped
// read-only; its texts are UTF-8.
//
// Everything the file states is checked against its size when it is opened
// (the header, both string tables, every string's offset and length, its
// final zero byte, the order of the keys), so a damaged or hostile file is
// refused at once with ECatalogueMO and nothing is allocated for it beyond
// the mapping. Both byte orders are read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

namespace platform {
class TMappageFichier;
}

QL_DECLARER_EXCEPTION(ECatalogueMO, Exception)

QL_RESOURCESTRING(CatalogueMO_RS_Invalide, u"Catalogue de messages invalide")
QL_RESOURCESTRING(CatalogueMO_RS_FichierInvalide, u"Le fichier %s n'est pas un catalogue de messages valide")

class TCatalogueMO {
 public:
  // The catalogue in AOctets, which the caller keeps alive meanwhile.
  explicit TCatalogueMO(std::span<const uint8_t> AOctets);
  // The catalogue in the file AChemin, mapped read-only for the object's
  // life. A file that cannot be opened raises the system-error exception.
  explicit TCatalogueMO(const String& AChemin);
  ~TCatalogueMO();
  TCatalogueMO(const TCatalogueMO&) = delete;
  TCatalogueMO& operator=(const TCatalogueMO&) = delete;

  // The number of messages, the header entry included.
  uint32_t Nombre() const { return FNombre; }

  // The translation of the message whose key is ACle (UTF-8 bytes, compared
  // exactly; a plural message by its singular key); the first form of a
  // plural message. False when the catalogue lacks it.
  bool Chercher(std::string_view ACle, String& ATexte) const;

  // One message as the file holds it, in UTF-8: its context (empty when it
  // has none), its key, and its translation (the first form of a plural).
  struct TMessageMO {
    std::string_view Contexte;
    std::string_view Cle;
    std::string_view Traduction;
  };
  // The message at AIndex, 0 <= AIndex < Nombre() (the keys' order); they
  // stay valid while the catalogue lives.
  TMessageMO Message(uint32_t AIndex) const;

  // The value of the field ANom ("Project-Id-Version") of the header entry
  // (the translation of the empty key, one "Name: value" a line), without
  // the spaces around it; none when the header or the field is absent.
  std::optional<String> ChampEnTete(std::string_view ANom) const;

 private:
  struct TChaineMO {
    uint32_t Longueur;
    uint32_t Decalage;
  };

  void Verifier();
  uint32_t LireMot(uint64_t APosition) const;
  TChaineMO LireDescripteur(uint32_t ATable, uint32_t AIndex) const;
  std::string_view Texte(TChaineMO AChaine) const;
  std::string_view Cle(uint32_t AIndex) const;
  std::optional<std::string_view> TraductionBrute(std::string_view ACle) const;

  std::unique_ptr<platform::TMappageFichier> FMappage;
  std::span<const uint8_t> FOctets;
  bool FGrosBoutiste = false;
  uint32_t FNombre = 0;
  uint32_t FTableCles = 0;
  uint32_t FTableTraductions = 0;
};

}  // namespace ql
