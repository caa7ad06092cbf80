/*
 * Turns the JSON bytes of a production declaration into a TDeclarationProductionHttp.
 * LireDeclarationProductionHttp checks the size, parses the text and hands the root object to a
 * reader, whose Lire goes down through files, spaces and groups with one small typed accessor per
 * kind of value. Each accessor receives the path of what it reads, so a wrong type or a missing
 * required member throws an exception naming the exact place. A group position outside "requires"
 * is milder: it is reported and left out, or kept when the caller asks. The CRC function stands
 * apart from the reading.
 */
#include "web/DeclarationProductionHttp.h"

#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/ValeurJson.h"
#include "framework/serialisation/JSONUtilitaire.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Mathematique.h"

namespace ql {

namespace {

// What the reading of one declaration needs to name its errors.
class TLecteurDeclarationProduction {
 public:
  // Positions past the end of "requires" kept, unreported.
  bool FGarderPositionsHorsRequires = false;

  TLecteurDeclarationProduction(const String& ANom, TStringList& AErreurs) : FNom(ANom), FErreurs(AErreurs) {}

  // ARacine must already be known to be an object: the caller tests it, not this method. No member
  // is required at this level, so an empty object gives an empty declaration.
  TDeclarationProductionHttp Lire(const TValeurJson& ARacine) {
    TDeclarationProductionHttp declaration;
    // "requires" first: the groups' positions are checked against it.
    for (const auto& [chemin, entree] : Tableau(ARacine, u"requires", u"requires"))
      declaration.Requires.push_back(Fichier(entree, chemin));
    for (const auto& [chemin, entree] : Tableau(ARacine, u"ressources", u"ressources"))
      declaration.Ressources.push_back(Fichier(entree, chemin));
    declaration.RessourceDll = Chaines(ARacine, u"ressourceDll", u"ressourceDll");
    declaration.ListeErreursPrecompilation =
        Chaines(ARacine, u"listeErreursPrecompilation", u"listeErreursPrecompilation");
    declaration.CheminCssRegroupement = Chaine(ARacine, u"cheminCssRegroupement", u"cheminCssRegroupement");
    for (const auto& [chemin, espace] : Tableau(ARacine, u"espaces", u"espaces"))
      declaration.Espaces.push_back(Espace(espace, chemin, declaration.Requires.size()));
    return declaration;
  }

 private:
  using TElements = std::vector<std::pair<String, const TValeurJson*>>;

  // Never returns, which lets the accessors use a value right after their test without another
  // branch.
  [[noreturn]] void TypeIncorrect(const String& AChemin, StringView AGenre) const {
    throw EDeclarationProductionHttp(Format(DeclarationProductionHttp_RS_TypeIncorrect, FNom, AChemin, AGenre));
  }

  [[noreturn]] void Manquant(const String& AChemin) const {
    throw EDeclarationProductionHttp(Format(DeclarationProductionHttp_RS_MembreManquant, FNom, AChemin));
  }

  // The member AMembre of the object AObjet, nil when absent.
  static const TValeurJson* Membre(const TValeurJson& AObjet, StringView AMembre) {
    // The key is converted because the parsed tree holds UTF-8 strings. The pointer returned leads
    // into that tree and holds only while the tree lives.
    const auto trouve = AObjet.find(StringVersUtf8(AMembre));
    return trouve == AObjet.end() ? nullptr : static_cast<const TValeurJson*>(&*trouve);
  }

  const TValeurJson& Objet(const TValeurJson& AValeur, const String& AChemin) const {
    if (!AValeur.is_object()) TypeIncorrect(AChemin, u"un objet");
    return AValeur;
  }

  // The elements of the array member, each with its path for the messages;
  // none when absent. Its length is checked before anything is kept.
  TElements Tableau(const TValeurJson& AObjet, StringView AMembre, const String& AChemin) const {
    TElements elements;
    const TValeurJson* tableau = Membre(AObjet, AMembre);
    if (!tableau) return elements;
    if (!tableau->is_array()) TypeIncorrect(AChemin, u"un tableau");
    // A length equal to the limit is accepted; one more element refuses the whole declaration.
    if (tableau->size() > static_cast<size_t>(kNombreMaxElementsDeclarationHttp))
      throw EDeclarationProductionHttp(Format(DeclarationProductionHttp_RS_TropDElements, FNom,
                                              static_cast<int64_t>(tableau->size()), AChemin,
                                              kNombreMaxElementsDeclarationHttp));
    elements.reserve(tableau->size());
    // The index goes into the path, and paths nest: the second position of the third script group
    // of the first space is reported as espaces[0].groupesJS[2].require[1].
    int32_t indice = 0;
    for (const auto& element : *tableau)
      elements.emplace_back(Format(u"%s[%d]", AChemin, indice++), static_cast<const TValeurJson*>(&element));
    return elements;
  }

  String Chaine(const TValeurJson& AObjet, StringView AMembre, const String& AChemin, bool ARequis = false) const {
    const TValeurJson* valeur = Membre(AObjet, AMembre);
    // Only an absent member takes the default. A member present with a JSON null goes on to
    // ValeurChaine and is refused as a wrong type.
    if (!valeur) {
      if (ARequis) Manquant(AChemin);
      return String();
    }
    return ValeurChaine(*valeur, AChemin);
  }

  String ValeurChaine(const TValeurJson& AValeur, const String& AChemin) const {
    if (!AValeur.is_string()) TypeIncorrect(AChemin, u"une chaîne");
    return Utf8VersString(AValeur.get_ref<const std::string&>());
  }

  std::vector<String> Chaines(const TValeurJson& AObjet, StringView AMembre, const String& AChemin) const {
    std::vector<String> chaines;
    for (const auto& [chemin, element] : Tableau(AObjet, AMembre, AChemin))
      chaines.push_back(ValeurChaine(*element, chemin));
    return chaines;
  }

  bool Booleen(const TValeurJson& AObjet, StringView AMembre, const String& AChemin) const {
    const TValeurJson* valeur = Membre(AObjet, AMembre);
    // Absent means false; a number or a string such as "true" is refused rather than converted.
    if (!valeur) return false;
    if (!valeur->is_boolean()) TypeIncorrect(AChemin, u"un booléen");
    return valeur->get<bool>();
  }

  // A whole number from 0 to AMax.
  uint64_t Entier(const TValeurJson& AValeur, const String& AChemin, uint64_t AMax) const {
    // The type is tested first, so a negative number, a fraction or a string is refused before the
    // value is read. The comparison is made on 64 bits, before the callers narrow the result.
    if (!AValeur.is_number_unsigned() || AValeur.get<uint64_t>() > AMax)
      TypeIncorrect(AChemin, Format(u"un entier de 0 à %d", static_cast<int64_t>(AMax)));
    return AValeur.get<uint64_t>();
  }

  uint32_t Cardinal(const TValeurJson& AObjet, StringView AMembre, const String& AChemin, bool ARequis) const {
    const TValeurJson* valeur = Membre(AObjet, AMembre);
    if (!valeur) {
      if (ARequis) Manquant(AChemin);
      return 0;
    }
    // The cast loses nothing, since Entier has refused whatever exceeds 4294967295. An optional
    // member left out reads as 0, just like an explicit 0.
    return static_cast<uint32_t>(Entier(*valeur, AChemin, std::numeric_limits<uint32_t>::max()));
  }

  TypeFichierDeclarationProduction Fichier(const TValeurJson* AEntree, const String& AChemin) const {
    const TValeurJson& entree = Objet(*AEntree, AChemin);
    // Neither member is required. An entry without them still takes its place in the list, so the
    // positions that groups use for the following entries do not shift.
    return {Chaine(entree, u"n", AChemin + u".n"), Cardinal(entree, u"c", AChemin + u".c", false)};
  }

  TypeGroupeDeclarationProduction Groupe(const TValeurJson* AGroupe, const String& AChemin, size_t ANombreRequires) {
    const TValeurJson& objet = Objet(*AGroupe, AChemin);
    TypeGroupeDeclarationProduction groupe;
    // Lower case here and for nomPreDefer below, so that the two kinds of group name can be
    // compared directly.
    groupe.Nom = EnMinuscules(Chaine(objet, u"nom", AChemin + u".nom"));
    const String cheminRequire = AChemin + u".require";
    for (const auto& [chemin, element] : Tableau(objet, u"require", cheminRequire)) {
      // Bounded by 2147483647 so that it fits the signed type; being never negative, it can then
      // be compared as a size.
      const auto position =
          static_cast<int32_t>(Entier(*element, chemin, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
      // With 3 files in "requires", positions 0 to 2 are kept and 3 is reported with its path.
      // When positions outside are kept, Require may hold indexes beyond Requires, and whoever
      // uses them must check the bound.
      if (static_cast<size_t>(position) < ANombreRequires || FGarderPositionsHorsRequires)
        groupe.Require.push_back(position);
      else
        FErreurs.Add(Format(DeclarationProductionHttp_RS_PositionHorsRequires, FNom, position, chemin));
    }
    groupe.RequireV = Chaines(objet, u"requireV", AChemin + u".requireV");
    groupe.Defer = Booleen(objet, u"defer", AChemin + u".defer");
    groupe.EstPreDefer = Booleen(objet, u"estPreDefer", AChemin + u".estPreDefer");
    groupe.NomPreDefer = EnMinuscules(Chaine(objet, u"nomPreDefer", AChemin + u".nomPreDefer"));
    return groupe;
  }

  TypeEspaceDeclarationProduction Espace(const TValeurJson* AEspace, const String& AChemin, size_t ANombreRequires) {
    const TValeurJson& objet = Objet(*AEspace, AChemin);
    TypeEspaceDeclarationProduction espace;
    // The name and the number are the only required members of the whole declaration; without
    // either, the reading ends with an exception.
    espace.Nom = EnMinuscules(Chaine(objet, u"nom", AChemin + u".nom", true));
    espace.Numero = Cardinal(objet, u"numero", AChemin + u".numero", true);
    espace.EspaceMobile = Booleen(objet, u"espaceMobile", AChemin + u".espaceMobile");
    // Script and style-sheet groups index the same "requires" list, hence the same count passed to
    // both.
    for (const auto& [chemin, groupe] : Tableau(objet, u"groupesJS", AChemin + u".groupesJS"))
      espace.GroupesJS.push_back(Groupe(groupe, chemin, ANombreRequires));
    for (const auto& [chemin, groupe] : Tableau(objet, u"groupesCSS", AChemin + u".groupesCSS"))
      espace.GroupesCSS.push_back(Groupe(groupe, chemin, ANombreRequires));
    return espace;
  }

  // References, not copies: the name and the message list must both outlive the reader, which is
  // why it is kept as a local object of one call.
  const String& FNom;
  TStringList& FErreurs;
};

}  // namespace

// With the register starting at 0, leading zero bytes leave it at 0: a single byte $00 gives
// $FFFFFFFF, the same value as no byte at all. The empty case is answered without the call, as an
// empty span may have a null address.
uint32_t CrcFichierDeclarationHttp(std::span<const uint8_t> AOctets) {
  // The CRC-32 continued from $FFFFFFFF is the register run from 0 and
  // complemented; no byte at all leaves the register's complement.
  if (AOctets.empty()) return 0xFFFFFFFFu;
  return TMethodesMathematique::Crc32(AOctets.data(), AOctets.size(), 0xFFFFFFFFu);
}

TDeclarationProductionHttp LireDeclarationProductionHttp(std::span<const uint8_t> AOctets, const String& ANom,
                                                         TStringList& AErreurs, bool AGarderPositionsHorsRequires) {
  // Checked before parsing, so an oversized input costs no parsing work or memory.
  if (AOctets.size() > static_cast<size_t>(kTailleMaxDeclarationProductionHttp))
    throw EDeclarationProductionHttp(Format(DeclarationProductionHttp_RS_TropGrande, ANom,
                                            static_cast<int64_t>(AOctets.size()), kTailleMaxDeclarationProductionHttp));
  std::string_view texte(reinterpret_cast<const char*>(AOctets.data()), AOctets.size());
  // A UTF-8 byte order mark is three bytes and not part of the JSON text. Only the view moves
  // forward; the caller's bytes are neither copied nor changed.
  if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
  const std::unique_ptr<TValeurJson> racine = AnalyserJsonBorne(texte);
  // A text that did not parse and a root that is an array or a plain value end in the same
  // message, which quotes the depth limit.
  if (!racine || !racine->is_object())
    throw EDeclarationProductionHttp(Format(DeclarationProductionHttp_RS_JsonNonValide, ANom, kProfondeurMaxRefJson));
  // Messages of positions left out join the caller's list only once the
  // whole declaration has been read.
  TStringList messages;
  TLecteurDeclarationProduction lecteur(ANom, messages);
  // Must be set before Lire, which consults it for each group position as it reads.
  lecteur.FGarderPositionsHorsRequires = AGarderPositionsHorsRequires;
  TDeclarationProductionHttp declaration = lecteur.Lire(*racine);
  AErreurs.AddStrings(messages);
  return declaration;
}

}  // namespace ql
