// The production declaration of a web project: a JSON document, itself a
// resource of the program, that lists the project's spaces with their
// script and style-sheet groups, every file a group names ("requires", with
// the CRC-32 of its bytes), the other files served ("ressources"), the
// images of the resource library ("ressourceDll") and the errors met when
// it was built ("listeErreursPrecompilation"). A build step outside the
// program writes it; the program only reads it.
//
// The document is hostile like any input: its size, its nesting
// (kProfondeurMaxRefJson) and the length of every array are bounded before
// anything is kept, each member present must have its kind, and the reading
// either gives the whole declaration or raises EDeclarationProductionHttp
// with the reason: nothing is half-loaded. Absent arrays, strings and
// Booleans read as empty or false; a space's "nom" and "numero" are required.
// A group position past the end of "requires" names no file and is reported
// in the messages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

class TStringList;

QL_RESOURCESTRING(DeclarationProductionHttp_RS_TropGrande, u"Déclaration de projet %s : %d octets, au plus %d")
QL_RESOURCESTRING(DeclarationProductionHttp_RS_JsonNonValide,
                  u"Déclaration de projet %s : JSON non valide, ou imbriqué sur plus de %d niveaux")
QL_RESOURCESTRING(DeclarationProductionHttp_RS_TypeIncorrect, u"Déclaration de projet %s : %s n'est pas %s")
QL_RESOURCESTRING(DeclarationProductionHttp_RS_MembreManquant, u"Déclaration de projet %s : %s manquant")
QL_RESOURCESTRING(DeclarationProductionHttp_RS_TropDElements,
                  u"Déclaration de projet %s : %d éléments dans %s, au plus %d")
QL_RESOURCESTRING(DeclarationProductionHttp_RS_PositionHorsRequires,
                  u"Déclaration de projet %s : position %d de %s hors de \"requires\"")

// A production declaration that cannot be read whole.
QL_DECLARER_EXCEPTION(EDeclarationProductionHttp, Exception)

// The largest production declaration read, and the most elements of any of
// its arrays.
inline constexpr int64_t kTailleMaxDeclarationProductionHttp = 16 * 1024 * 1024;
inline constexpr int32_t kNombreMaxElementsDeclarationHttp = 65536;

// A file entry: the path relative to the project root (lower case, "\"
// separators; for scripts and style sheets, the identifier) and its
// checksum (the CRC-32 of its bytes in "requires", the input of the
// protection checksum in "ressources").
struct TypeFichierDeclarationProduction {
  String Nom;
  uint32_t Crc = 0;
};
QL_ARTICLE(TypeFichierDeclarationProduction, Nom, Crc)

// A group: its name (lower case), the positions in "requires" of its files
// in load order (each below the length of "requires"), the identifiers of
// its virtual files, and for a script group whether it is deferred, a
// pre-defer group, and the pre-defer group it waits for.
struct TypeGroupeDeclarationProduction {
  String Nom;
  std::vector<int32_t> Require;
  std::vector<String> RequireV;
  bool Defer = false;
  bool EstPreDefer = false;
  String NomPreDefer;
};
QL_ARTICLE(TypeGroupeDeclarationProduction, Nom, Require, RequireV, Defer, EstPreDefer, NomPreDefer)

struct TypeEspaceDeclarationProduction {
  String Nom;  // lower case
  uint32_t Numero = 0;
  bool EspaceMobile = false;
  std::vector<TypeGroupeDeclarationProduction> GroupesJS;   // load order
  std::vector<TypeGroupeDeclarationProduction> GroupesCSS;  // load order
};
QL_ARTICLE(TypeEspaceDeclarationProduction, Nom, Numero, EspaceMobile, GroupesJS, GroupesCSS)

struct TDeclarationProductionHttp {
  std::vector<TypeEspaceDeclarationProduction> Espaces;
  String CheminCssRegroupement;  // with its trailing "\"
  std::vector<TypeFichierDeclarationProduction> Requires;
  std::vector<TypeFichierDeclarationProduction> Ressources;
  std::vector<String> RessourceDll;
  std::vector<String> ListeErreursPrecompilation;
};
QL_ARTICLE(TDeclarationProductionHttp, Espaces, CheminCssRegroupement, Requires, Ressources, RessourceDll,
           ListeErreursPrecompilation)

// The CRC-32 a "requires" entry gives its file: reflected polynomial
// $EDB88320, register from 0, result complemented ("abc": $359A672F).
[[nodiscard]] uint32_t CrcFichierDeclarationHttp(std::span<const uint8_t> AOctets);

// Reads the declaration AOctets (UTF-8, a byte-order mark allowed) named
// ANom in the messages. Positions past the end of "requires" are left out of
// their group, each reported in AErreurs; with AGarderPositionsHorsRequires
// they stay in their group unreported, for the caller to report. Raises EDeclarationProductionHttp
// when the document is larger than kTailleMaxDeclarationProductionHttp,
// does not parse, nests too deep, is not an object, has a member of another
// kind, lacks a space's name or number, or has an array longer than
// kNombreMaxElementsDeclarationHttp.
[[nodiscard]] TDeclarationProductionHttp LireDeclarationProductionHttp(std::span<const uint8_t> AOctets,
                                                                       const String& ANom, TStringList& AErreurs,
                                                                       bool AGarderPositionsHorsRequires = false);

}  // namespace ql
