/*
 * Builds, parses, reads and writes JSON trees through dotted member paths. Text comes in through a
 * parser that builds the tree event by event and stops at a depth bound, and goes out through the
 * library's dump followed by an escaping pass. The reading methods share one path walk that
 * creates nothing, while the adding methods share another that creates or replaces objects on its
 * way. Typed variables are read on top of these: the path gives an object, its kind is checked,
 * and only then is its value taken. Pointers answered by these methods point into the caller's
 * tree and own nothing.
 */
#include "framework/serialisation/JSONUtilitaire.h"

#include <limits>
#include <utility>

#include "framework/serialisation/resultats/RefJsonObject.h"

namespace ql {

namespace {

using TJson = TJSONUtilitaire::TJson;

// The JSON library's tree builder, refusing a container that opens past
// kProfondeurMaxRefJson levels: the parse stops there, before building it.
class TConstructeurJsonBorne {
 public:
  // With false, the library's builder reports a parse error by returning false instead of
  // throwing, which lets AnalyserJsonBorne answer nil.
  explicit TConstructeurJsonBorne(TJson& ARacine) : FConstructeur(ARacine, false) {}

  bool null() { return FConstructeur.null(); }
  bool boolean(bool AValeur) { return FConstructeur.boolean(AValeur); }
  bool number_integer(TJson::number_integer_t AValeur) { return FConstructeur.number_integer(AValeur); }
  bool number_unsigned(TJson::number_unsigned_t AValeur) { return FConstructeur.number_unsigned(AValeur); }
  bool number_float(TJson::number_float_t AValeur, const TJson::string_t& ATexte) {
    return FConstructeur.number_float(AValeur, ATexte);
  }
  bool string(TJson::string_t& AValeur) { return FConstructeur.string(AValeur); }
  bool binary(TJson::binary_t& AValeur) { return FConstructeur.binary(AValeur); }
  bool key(TJson::string_t& AValeur) { return FConstructeur.key(AValeur); }
  // The depth is tested before the library's builder sees the container; a false return makes the
  // parser stop at once. Each accepted opening is matched by one decrement at its end, so siblings
  // do not add up: in [[],[]] the depth reaches 2, not 3.
  bool start_object(std::size_t ANombre) { return Entrer() && FConstructeur.start_object(ANombre); }
  bool end_object() {
    --FProfondeur;
    return FConstructeur.end_object();
  }
  bool start_array(std::size_t ANombre) { return Entrer() && FConstructeur.start_array(ANombre); }
  bool end_array() {
    --FProfondeur;
    return FConstructeur.end_array();
  }
  template <class E>
  bool parse_error(std::size_t APosition, const std::string& AJeton, const E& AErreur) {
    return FConstructeur.parse_error(APosition, AJeton, AErreur);
  }

 private:
  // Counts the container being opened, so the outermost one is level 1 and a container at exactly
  // kProfondeurMaxRefJson is still accepted.
  bool Entrer() { return ++FProfondeur <= kProfondeurMaxRefJson; }

  nlohmann::detail::json_sax_dom_parser<TJson> FConstructeur;
  int FProfondeur = 0;
};

// Every line break (CR LF, lone CR, lone LF) as AFin.
String FinsDeLigneJson(StringView ATexte, StringView AFin) {
  String resultat;
  // Only a first guess: the result grows past it when a single line feed becomes CR LF.
  resultat.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\r' || c == u'\n') {
      resultat += AFin;
      // The line feed of a CR LF pair is skipped so that the pair counts as one break; CR LF LF
      // therefore gives two breaks, not three.
      if (c == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// The member at the dotted path ANom of AObjet, nil when a segment is
// missing or not an object.
TJson* MembreJson(TJson* AObjet, StringView ANom) {
  // From here on the current node is an object at each turn, which the library's find by name and
  // the comparison with end rely on.
  if (AObjet == nullptr || !AObjet->is_object()) return nullptr;
  const std::string chemin = StringVersUtf8(ANom);
  TJson* courant = AObjet;
  size_t debut = 0;
  for (;;) {
    const size_t point = chemin.find('.', debut);
    // For "a.b", the first turn looks up "a" and the second "b". An empty path or a doubled dot
    // gives an empty segment, looked up as a member whose name is empty.
    const auto membre = courant->find(chemin.substr(debut, point == std::string::npos ? std::string::npos : point - debut));
    if (membre == courant->end()) return nullptr;
    if (point == std::string::npos) return &*membre;
    if (!membre->is_object()) return nullptr;
    courant = &*membre;
    debut = point + 1;
  }
}

const TJson* MembreJson(const TJson* AObjet, StringView ANom) {
  // The walk changes nothing.
  return MembreJson(const_cast<TJson*>(AObjet), ANom);
}

bool EntierJson32(const TJson& AValeur, int32_t& AEntier) {
  // The unsigned test must come first, because the library's is_number_integer is true for
  // unsigned numbers too and a large one read as signed could turn negative. A number with a
  // fraction or an exponent is stored as floating point and is refused, even 3.0. AEntier is left
  // alone on false.
  if (AValeur.is_number_unsigned()) {
    const auto v = AValeur.get<TJson::number_unsigned_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    AEntier = static_cast<int32_t>(v);
    return true;
  }
  if (AValeur.is_number_integer()) {
    const auto v = AValeur.get<TJson::number_integer_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    AEntier = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

// The text of the JSON library's UTF-8 output with every character outside
// ASCII (only strings hold any) as \u and four upper-case hexadecimal
// digits, one escape per UTF-16 code unit, and the library's own \u escapes
// (characters below U+0020) in upper case too.
String TexteJsonEchappe(const std::string& AUtf8) {
  static constexpr char16_t kHexa[] = u"0123456789ABCDEF";
  const String decode = Utf8VersString(AUtf8);
  size_t horsAscii = 0;
  for (const char16_t c : decode) horsAscii += c >= 0x80 ? 1 : 0;
  String texte;
  // Each unit outside ASCII grows from one character to six, hence five more; upper-casing
  // existing escapes changes no length. The writes below go through a raw pointer, so this size
  // must match exactly what the loop produces.
  texte.resize(decode.size() + 5 * horsAscii);
  char16_t* sortie = texte.data();
  for (size_t i = 0; i < decode.size(); ++i) {
    const char16_t c = decode[i];
    if (c >= 0x80) {
      *sortie++ = u'\\';
      *sortie++ = u'u';
      // Takes the four hexadecimal digits from the highest down: U+00E9 gives 0, 0, E, 9. A
      // character above U+FFFF is already two units in the string, so it comes out as two escapes.
      for (int decalage = 12; decalage >= 0; decalage -= 4) *sortie++ = kHexa[(c >> decalage) & 0xF];
      continue;
    }
    *sortie++ = c;
    if (c != u'\\' || i + 1 >= decode.size()) continue;
    const char16_t suivant = decode[++i];
    *sortie++ = suivant;
    if (suivant != u'u') continue;
    for (int k = 0; k < 4 && i + 1 < decode.size(); ++k) {
      const char16_t h = decode[++i];
      *sortie++ = h >= u'a' && h <= u'f' ? static_cast<char16_t>(h - u'a' + u'A') : h;
    }
  }
  return texte;
}

// AddPair, AMembre set to the member added.
TJson* AjouterMembreJson(TJson* AObjet, StringView ANom, std::unique_ptr<TValeurJson> AValeur, TJson*& AMembre) {
  // The trim of the class library: characters of code 32 or less.
  size_t debut = 0;
  size_t fin = ANom.size();
  while (debut < fin && ANom[debut] <= u' ') ++debut;
  while (fin > debut && ANom[fin - 1] <= u' ') --fin;
  // Every refusal comes before the first change to the tree, so a failed call leaves AObjet as it
  // was, and AMembre too.
  if (AObjet == nullptr || !AObjet->is_object() || !AValeur || debut == fin) return nullptr;
  const std::string chemin = StringVersUtf8(ANom.substr(debut, fin - debut));
  TJson* courant = AObjet;
  size_t segment = 0;
  for (size_t point = chemin.find('.'); point != std::string::npos; point = chemin.find('.', segment)) {
    // The library's operator[] adds a null member when the name is absent, so the test below
    // covers both an absent member and one of another kind. Adding "a.b" to {"a":5} therefore
    // loses the 5 and gives {"a":{"b":...}}.
    TJson& membre = (*courant)[chemin.substr(segment, point - segment)];
    if (!membre.is_object()) membre = TJson::object();
    courant = &membre;
    segment = point + 1;
  }
  TJson& membre = (*courant)[chemin.substr(segment)];
  // The content is moved into the tree and the emptied holder is freed on return. A pointer the
  // caller kept to the holder is thus no longer valid; the member itself is reached through
  // AMembre.
  membre = std::move(static_cast<TJson&>(*AValeur));
  AMembre = &membre;
  return courant;
}

}  // namespace

std::unique_ptr<TValeurJson> AnalyserJsonBorne(std::string_view AUtf8) {
  auto valeur = std::make_unique<TValeurJson>();
  TConstructeurJsonBorne constructeur(*valeur);
  // The last two arguments ask that nothing but blanks follow the value and that comments be
  // refused. On failure the partly built tree is freed with its holder.
  if (!TJson::sax_parse(AUtf8, &constructeur, nlohmann::json::input_format_t::json, true, false)) return nullptr;
  return valeur;
}

std::unique_ptr<TValeurJson> TJSONUtilitaire::Parse(StringView AChaine) {
  std::unique_ptr<TValeurJson> valeur = AnalyserJsonBorne(StringVersUtf8(AChaine));
  if (!valeur || !valeur->is_object()) return nullptr;
  return valeur;
}

String TJSONUtilitaire::ToStr(const TJson* AValeur) {
  if (AValeur == nullptr) return String();
  try {
    // The first argument asks for no indentation. The library is told not to escape non-ASCII text
    // itself, as its digits would be lower case; TexteJsonEchappe does it afterwards. The strict
    // handler throws on a string that is not UTF-8, which the catch turns into an empty text. A
    // JSON null value still gives the text null, unlike a nil pointer.
    return TexteJsonEchappe(AValeur->dump(-1, ' ', false, TJson::error_handler_t::strict));
  } catch (const TJson::exception&) {
    return String();
  }
}

TJSONUtilitaire::TJson* TJSONUtilitaire::AddPair(TJson* AObjet, StringView ANom, std::unique_ptr<TValeurJson> AValeur) {
  TJson* membre = nullptr;
  return AjouterMembreJson(AObjet, ANom, std::move(AValeur), membre);
}

TJSONUtilitaire::TJson* TJSONUtilitaire::SetString(TJson* AObjet, StringView ANom, StringView AValeur) {
  return AddPair(AObjet, ANom, std::make_unique<TValeurJson>(StringVersUtf8(FinsDeLigneJson(AValeur, u"\n"))));
}

TJSONUtilitaire::TJson* TJSONUtilitaire::SetInteger(TJson* AObjet, StringView ANom, int32_t AValeur) {
  return AddPair(AObjet, ANom, std::make_unique<TValeurJson>(AValeur));
}

TJSONUtilitaire::TJson* TJSONUtilitaire::SetCardinal(TJson* AObjet, StringView ANom, uint32_t AValeur) {
  // Stays unsigned in the tree, so values above the signed 32-bit range keep their sign and
  // GetCardinal reads them back; GetInteger refuses them.
  return AddPair(AObjet, ANom, std::make_unique<TValeurJson>(AValeur));
}

TJSONUtilitaire::TJson* TJSONUtilitaire::CreerTableau(TJson* AObjet, StringView ANom) {
  TJson* tableau = nullptr;
  // AddPair answers the object that received the member, not the member, so the shared helper is
  // called directly to get the address of the array inside the tree.
  return AjouterMembreJson(AObjet, ANom, std::make_unique<TValeurJson>(TJson::array()), tableau) != nullptr ? tableau
                                                                                                         : nullptr;
}

TJSONUtilitaire::TJson* TJSONUtilitaire::AjouterTableau(TJson* AObjet, StringView ANom,
                                                        std::unique_ptr<TValeurJson> ATableau) {
  // A missing array is not a failure here, whereas AddPair would answer nil for it. With a dotted
  // path, a successful call answers the inner object that received the array.
  if (!ATableau) return AObjet;
  return AddPair(AObjet, ANom, std::move(ATableau));
}

std::unique_ptr<TValeurJson> TJSONUtilitaire::CreerObjet(int32_t AGenre, StringView ALibelle, int32_t APosition) {
  auto objet = std::make_unique<TValeurJson>(TJson::object());
  // Zero is a real value and is written; only a negative number leaves the member out. The same
  // goes for APosition.
  if (AGenre >= 0) SetInteger(objet.get(), u"G", AGenre);
  if (!ALibelle.empty()) SetString(objet.get(), u"L", ALibelle);
  if (APosition >= 0) SetInteger(objet.get(), u"P", APosition);
  return objet;
}

bool TJSONUtilitaire::GetObjet(TJson* AObjet, StringView ANom, TJson*& AObjetTrouve) {
  TJson* membre = MembreJson(AObjet, ANom);
  // The output is set on failure too, so that no earlier pointer survives in the caller's
  // variable.
  AObjetTrouve = membre != nullptr && membre->is_object() ? membre : nullptr;
  return AObjetTrouve != nullptr;
}

bool TJSONUtilitaire::GetTableau(TJson* AObjet, StringView ANom, TJson*& ATableau) {
  ATableau = GetTableau(AObjet, ANom);
  return ATableau != nullptr;
}

TJSONUtilitaire::TJson* TJSONUtilitaire::GetTableau(TJson* AObjet, StringView ANom) {
  TJson* membre = MembreJson(AObjet, ANom);
  return membre != nullptr && membre->is_array() ? membre : nullptr;
}

std::vector<TJSONUtilitaire::TJson*> TJSONUtilitaire::GetItemsObject(TJson* ATableau) {
  std::vector<TJson*> objets;
  if (ATableau == nullptr || !ATableau->is_array()) return objets;
  // The pointers address the array's own items, which the library keeps in a vector: adding or
  // removing items in the array can make them invalid.
  for (TJson& item : *ATableau)
    if (item.is_object()) objets.push_back(&item);
  return objets;
}

TypeListe<int32_t> TJSONUtilitaire::GetTableauListeInteger(const TJson* ATableau) {
  TypeListe<int32_t> liste;
  if (ATableau == nullptr || !ATableau->is_array()) return liste;
  for (const TJson& item : *ATableau) {
    if (!item.is_number()) continue;
    int32_t valeur = 0;
    // A number that does not fit keeps its place as 0, while an item of another kind is skipped:
    // [1,"x",2.5,-3] gives 1, 0, -3. Positions in the list can therefore differ from those in the
    // array.
    liste.Ajouter(EntierJson32(item, valeur) ? valeur : 0);
  }
  return liste;
}

TypeListe<String> TJSONUtilitaire::GetTableauListeString(const TJson* ATableau) {
  TypeListe<String> liste;
  if (ATableau == nullptr || !ATableau->is_array()) return liste;
  for (const TJson& item : *ATableau)
    if (item.is_string()) liste.Ajouter(Utf8VersString(item.get_ref<const std::string&>()));
  return liste;
}

bool TJSONUtilitaire::GetStringNative(const TJson* AObjet, StringView ANom, String& AValeur) {
  const TJson* membre = MembreJson(AObjet, ANom);
  if (membre == nullptr || !membre->is_string()) {
    AValeur.clear();
    return false;
  }
  AValeur = Utf8VersString(membre->get_ref<const std::string&>());
  return true;
}

bool TJSONUtilitaire::GetString(const TJson* AObjet, StringView ANom, String& AValeur, int32_t ATailleMax) {
  if (!GetStringNative(AObjet, ANom, AValeur)) return false;
  if (ATailleMax != 0) {
    constexpr int32_t kTailleMaxParDefaut = 10000;
    // Breaks are made one character before the cut, so the limit counts each as one and cannot
    // split a CR LF pair. With a limit of 3, a, CR LF, b, c is cut to a, LF, b and then returned
    // as a, CR LF, b: four characters, one more than the limit.
    AValeur = FinsDeLigneJson(AValeur, u"\n");
    const int32_t limite = ATailleMax == -1 ? kTailleMaxParDefaut : ATailleMax;
    if (limite < 0)
      AValeur.clear();
    else if (AValeur.size() > static_cast<size_t>(limite))
      AValeur.resize(static_cast<size_t>(limite));
  }
  AValeur = FinsDeLigneJson(AValeur, u"\r\n");
  return true;
}

bool TJSONUtilitaire::GetInteger(const TJson* AObjet, StringView ANom, int32_t& AValeur) {
  // Cleared first because EntierJson32 leaves its output alone when it refuses.
  AValeur = 0;
  const TJson* membre = MembreJson(AObjet, ANom);
  return membre != nullptr && EntierJson32(*membre, AValeur);
}

bool TJSONUtilitaire::GetCardinal(const TJson* AObjet, StringView ANom, uint32_t& AValeur) {
  AValeur = 0;
  const TJson* membre = MembreJson(AObjet, ANom);
  if (membre == nullptr) return false;
  uint64_t valeur = 0;
  // Both storage forms are accepted: a number set by SetInteger is kept as signed even when it is
  // positive, while the parser keeps a positive one as unsigned.
  if (membre->is_number_unsigned())
    valeur = membre->get<TJson::number_unsigned_t>();
  else if (membre->is_number_integer() && membre->get<TJson::number_integer_t>() >= 0)
    valeur = static_cast<uint64_t>(membre->get<TJson::number_integer_t>());
  else
    return false;
  if (valeur > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
  // Higher bits are dropped without an error: 4294967297 gives 1.
  AValeur = static_cast<uint32_t>(valeur);
  return true;
}

bool TJSONUtilitaire::GetBoolean(const TJson* AObjet, StringView ANom, bool& AValeur) {
  const TJson* membre = MembreJson(AObjet, ANom);
  // Only a JSON true or false counts; the number 1 or the text "true" answers false.
  const bool trouve = membre != nullptr && membre->is_boolean();
  AValeur = trouve && membre->get<bool>();
  return trouve;
}

bool TJSONUtilitaire::GetBoolean(const TJson* AObjet, StringView ANom) {
  bool valeur = false;
  static_cast<void>(GetBoolean(AObjet, ANom, valeur));  // false when absent, as asked
  return valeur;
}

bool TJSONUtilitaire::GetTypeVariable(const TJson* AVariable, TypeHttpVariable& AType) {
  uint32_t code = 0;
  // Only the low byte selects the kind, so a code of 258 reads as kind 2; the range test is made
  // on that byte before the cast to the enumeration. AType is left alone on false.
  if (!GetCardinal(AVariable, u"_T", code) || (code & 0xFF) > kDernierTypeHttpVariable) return false;
  AType = static_cast<TypeHttpVariable>(code & 0xFF);
  return true;
}

TJSONUtilitaire::TJson* TJSONUtilitaire::GetValueVariable(TJson* AVariable) {
  if (AVariable == nullptr || !AVariable->is_object()) return nullptr;
  // Looked up by name and not as a path. A member holding JSON null is present, so it gives a
  // pointer and not nil.
  const auto valeur = AVariable->find("V");
  return valeur == AVariable->end() ? nullptr : &*valeur;
}

bool TJSONUtilitaire::GetVariable(TJson* AObjet, StringView ANom, TypeHttpVariable AType, TJson*& AValeur) {
  AValeur = nullptr;
  TJson* variable = AObjet;
  // An empty name must skip the walk, which would look for a member with an empty name instead of
  // using AObjet itself. A nil AObjet is then refused by GetTypeVariable.
  if (!ANom.empty() && !GetObjet(AObjet, ANom, variable)) return false;
  TypeHttpVariable type = TypeHttpCategorie;
  if (!GetTypeVariable(variable, type) || type != AType) return false;
  AValeur = GetValueVariable(variable);
  return AValeur != nullptr;
}

bool TJSONUtilitaire::GetVariable(TJson* AObjet, StringView ANom, TypeHttpVariable AType, String& AValeur) {
  AValeur.clear();
  TJson* valeur = nullptr;
  if (!GetVariable(AObjet, ANom, AType, valeur)) return false;
  // A string is given without quotes or escapes and a number as its JSON text, so 12.5 gives
  // "12.5". A boolean, null, array or object answers false with the text left empty.
  if (valeur->is_string())
    AValeur = Utf8VersString(valeur->get_ref<const std::string&>());
  else if (valeur->is_number())
    AValeur = Utf8VersString(valeur->dump());
  else
    return false;
  return true;
}

bool TJSONUtilitaire::GetStringBrute(TJson* AObjet, StringView ANom, String& AValeur) {
  AValeur.clear();
  TJson* variable = nullptr;
  if (!GetObjet(AObjet, ANom, variable)) return false;
  // The object is already found, so the empty name reads it directly. The answer tells only that
  // the object exists; an empty text can mean another kind, no usable value or a value that is
  // itself empty.
  static_cast<void>(GetVariable(variable, {}, TypeHttpChaineBrute, AValeur));  // empty when of another kind
  return true;
}

}  // namespace ql
