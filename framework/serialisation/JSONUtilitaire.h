// Typed access to JSON objects by dotted paths ("a.b.c": member c of the
// object member b of the object member a), as the web console's modules,
// the uploads over HTTP and the support mails build and read their JSON.
//
// Values are the framework's JSON values (framework/base/ValeurJson.h). A
// value made here and handed to the caller is a std::unique_ptr<TValeurJson>
// (nil for none); a value handed to AddPair is taken over, added or freed.
// A member is addressed by a pointer into its tree, valid while the member
// is not removed or replaced. Members come out in the order of their names
// (the JSON library keeps objects sorted), not in the order they were
// added.
//
// Reading outside text: Parse never raises; it refuses what does not parse,
// a top value other than an object, and nesting deeper than
// kProfondeurMaxRefJson levels, checked while parsing, so that neither the
// reading nor writing back nor freeing ever recurses past the bound. The
// getters never raise either: absence, a wrong kind or a number out of range
// answer false (or nil, 0, empty).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ValeurJson.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/serialisation/Type_HttpVariable.h"

namespace ql {

// UTF-8 JSON text parsed with the bound of kProfondeurMaxRefJson levels (the
// outer value counts one); nil when it does not parse or nests deeper. Any
// kind of top value. Never raises but for memory.
std::unique_ptr<TValeurJson> AnalyserJsonBorne(std::string_view AUtf8);

class TJSONUtilitaire : public TClasseNonInstanciable {
 public:
  using TJson = nlohmann::json;

  // The object that AChaine holds; nil when it is not valid JSON, its top
  // value is not an object, or it nests too deep.
  static std::unique_ptr<TValeurJson> Parse(StringView AChaine);
  // The value's compact JSON text: no blank between tokens; in strings, the
  // quote, the backslash, backspace, tab, line feed, form feed and carriage
  // return as \", \\, \b, \t, \n, \f, \r; every other character below U+0020
  // or above U+007F as \u and four upper-case hexadecimal digits (two
  // escapes, a surrogate pair, above U+FFFF); the slash as it is. Empty for
  // nil or a value that cannot be written (a string that is not UTF-8).
  static String ToStr(const TJson* AValeur);

  // ---- Building ----
  // Adds AValeur under the dotted path ANom (trimmed) of AObjet: each
  // segment but the last descends into an object member, one replacing a
  // member of another kind or created when absent; the last segment's member
  // is replaced or added. Answers the object that received the member; nil,
  // AValeur freed, when AObjet is nil or not an object, AValeur is nil or the
  // trimmed name is empty.
  static TJson* AddPair(TJson* AObjet, StringView ANom, std::unique_ptr<TValeurJson> AValeur);
  // AddPair of a string, every line break (CR LF, lone CR, lone LF) made LF.
  static TJson* SetString(TJson* AObjet, StringView ANom, StringView AValeur);
  // AddPair of a number.
  static TJson* SetInteger(TJson* AObjet, StringView ANom, int32_t AValeur);
  static TJson* SetCardinal(TJson* AObjet, StringView ANom, uint32_t AValeur);
  // A new empty array added with AddPair; answers the array (nil when not
  // added).
  static TJson* CreerTableau(TJson* AObjet, StringView ANom);
  // AddPair of ATableau; AObjet itself when ATableau is nil.
  static TJson* AjouterTableau(TJson* AObjet, StringView ANom, std::unique_ptr<TValeurJson> ATableau);
  // A new object holding "G" = AGenre when not negative, "L" = ALibelle
  // (as SetString) when not empty, "P" = APosition when not negative.
  static std::unique_ptr<TValeurJson> CreerObjet(int32_t AGenre, StringView ALibelle, int32_t APosition);

  // ---- Reading ----
  // The path is walked through object members; nothing is created.
  // The member at the path when it is an object / an array.
  [[nodiscard]] static bool GetObjet(TJson* AObjet, StringView ANom, TJson*& AObjetTrouve);
  [[nodiscard]] static bool GetTableau(TJson* AObjet, StringView ANom, TJson*& ATableau);
  static TJson* GetTableau(TJson* AObjet, StringView ANom);
  // The items of the array that are objects, in order (none for nil).
  static std::vector<TJson*> GetItemsObject(TJson* ATableau);
  // One entry per number item, in order; 0 for a number that is not a
  // 32-bit integer.
  static TypeListe<int32_t> GetTableauListeInteger(const TJson* ATableau);
  // The text of each string item, in order.
  static TypeListe<String> GetTableauListeString(const TJson* ATableau);
  // The text of a string member; false and empty for any other kind.
  [[nodiscard]] static bool GetStringNative(const TJson* AObjet, StringView ANom, String& AValeur);
  // GetStringNative, then, unless ATailleMax is 0, cut to its first
  // ATailleMax characters once its line breaks are made LF (-1: 10000; any
  // other negative limit leaves nothing); its line breaks are made CR LF in
  // every case.
  [[nodiscard]] static bool GetString(const TJson* AObjet, StringView ANom, String& AValeur, int32_t ATailleMax);
  // A number member that is a 32-bit integer; false and 0 otherwise.
  [[nodiscard]] static bool GetInteger(const TJson* AObjet, StringView ANom, int32_t& AValeur);
  // A number member that is a 64-bit integer, not negative: its low 32
  // bits; false and 0 otherwise.
  [[nodiscard]] static bool GetCardinal(const TJson* AObjet, StringView ANom, uint32_t& AValeur);
  // A member true or false; false with false otherwise.
  [[nodiscard]] static bool GetBoolean(const TJson* AObjet, StringView ANom, bool& AValeur);
  // The same value alone (false when absent).
  static bool GetBoolean(const TJson* AObjet, StringView ANom);

  // ---- Typed variables {"_T": kind, "V": value} ----
  // The kind: "_T" read as GetCardinal, its low byte a TypeHttpVariable.
  [[nodiscard]] static bool GetTypeVariable(const TJson* AVariable, TypeHttpVariable& AType);
  // The member "V", nil when absent.
  static TJson* GetValueVariable(TJson* AVariable);
  // The variable is the object at the path (AObjet itself for an empty
  // ANom); true with its value when its kind is AType and it has one.
  [[nodiscard]] static bool GetVariable(TJson* AObjet, StringView ANom, TypeHttpVariable AType, TJson*& AValeur);
  // The same, true only for a value that is a string or a number (its JSON
  // text), whose text AValeur gets.
  [[nodiscard]] static bool GetVariable(TJson* AObjet, StringView ANom, TypeHttpVariable AType, String& AValeur);
  // True when the member at the path is an object; AValeur is then its
  // value as a TypeHttpChaineBrute variable, empty when of another kind.
  [[nodiscard]] static bool GetStringBrute(TJson* AObjet, StringView ANom, String& AValeur);
};

}  // namespace ql
